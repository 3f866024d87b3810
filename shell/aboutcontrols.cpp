#include "shell/aboutcontrols.h"

#include "report/programstrings.h"
#include "shell/logo.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QLabel>
#include <QPalette>
#include <QString>

namespace {
const QColor Olive(128, 128, 0);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);

QLabel *MakeLabel(QWidget *parent, const char *name, int left, int top, const char *family, int pixelSize,
                  const QColor &colour, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    label->setFont(font);
    // Active and Inactive only, so a disabled label keeps the grey of the style.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(left, top);
    label->adjustSize();
    return label;
}
}

TAboutControls::TAboutControls(QWidget *parent)
    : ImageVoskLogo(new QLabel(parent)),
      LabelProgramName(MakeLabel(parent, "LabelProgramName", 136, 24, "Arial", 21, Olive,
                                 QStringLiteral("Program Name"))),
      LabelVersion(MakeLabel(parent, "LabelVersion", 168, 56, "Arial", 16, Olive, QStringLiteral("Version"))),
      LabelRights(MakeLabel(parent, "LabelRights", 160, 88, "Arial", 13, Red,
                            QStringLiteral("Free for engineering use"))),
      LabelVoskName(MakeLabel(parent, "LabelVoskName", 56, 135, "Tahoma", 19, Green,
                              QStringLiteral("Gear Strength Laboratory"))),
      LabelZeltName(MakeLabel(parent, "LabelZeltName", 104, 176, "Tahoma", 16, Green,
                              QStringLiteral("Institute of Machine Elements")))
{
    ImageVoskLogo->setObjectName(QStringLiteral("ImageVoskLogo"));
    ImageVoskLogo->setGeometry(16, 16, 100, 100);
    ImageVoskLogo->setScaledContents(true);
    ImageVoskLogo->setPixmap(TLogo::Picture(parent->devicePixelRatio()));
}

void TAboutControls::SetProgramStrings()
{
    LabelProgramName->setText(QString::fromUtf8(ProgramName));
    LabelProgramName->adjustSize();
    LabelVersion->setText(QString::fromUtf8(ProgramVersion));
    LabelVersion->adjustSize();
}

void TAboutControls::PrepareWindow(QWidget *window, int clientWidth, int clientHeight)
{
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    window->setPalette(colours);
    window->setAutoFillBackground(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    window->setFont(font);

    window->setFixedSize(clientWidth, clientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), screen->geometry()));
}
