#include "shell/formabout.h"

#include "main/formmain.h"
#include "report/programstrings.h"

#include <QAction>

#include <QPushButton>

TFormAbout *FormAbout = nullptr;

namespace {
constexpr int ClientWidth = 394;
constexpr int ClientHeight = 257;
}

TFormAbout::TFormAbout(QWidget *owner)
    // A top-level window of its own although the owner parents it: kept above
    // the owner and off the task bar, like the owner's other secondary windows.
    // The hints ask for the close button only; some window managers add
    // their own buttons whatever the hints say.
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Controls(this),
      ButtonOK(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromUtf8(ApplicationTitle)));
    // Each Help > About opens another window; a closed one is freed, so that
    // the program does not grow with every look at it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);

    TAboutControls::PrepareWindow(this, ClientWidth, ClientHeight);

    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(183, 216, 50, 25);
    // Outside a dialog a focused button ignores Enter unless it is auto-default.
    ButtonOK->setAutoDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormAbout::ButtonOKClick);

    Controls.SetProgramStrings();
}

TFormAbout::~TFormAbout()
{
    if (FormAbout == this)
        FormAbout = nullptr;
}

void TFormAbout::ButtonOKClick() { close(); }

TFormAbout *ShowAboutWindow(QWidget *owner)
{
    FormAbout = new TFormAbout(owner);
    FormAbout->show();
    FormAbout->repaint();
    return FormAbout;
}

void ConnectAboutWindow(TFormMain *form)
{
    QObject::connect(form->AboutAction(), &QAction::triggered, form, [form] { ShowAboutWindow(form); });
}
