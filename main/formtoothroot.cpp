/*
 * Draws the pinion and wheel teeth of a calculation result in two side-by-side views, and saves
 * either one as SVG or PNG. Each TToothView turns the result into a picture of one gear. Its Style
 * joins the palette colours with a scale that TFormToothRoot sets. When the same-scale box is
 * ticked and both teeth have drawings, the window gives both views the smaller of their fill
 * scales; otherwise it gives 0, so each tooth fills its own panel. That scale is worked out again
 * after each new result, each resize of either view and each toggle of the box.
 */
#include "main/formtoothroot.h"

#include "main/exportdialog.h"
#include "report/numbertext.h"
#include "main/savefile.h"
#include "report/toothsvg.h"

#include "main/fieldstates.h"

#include <QBuffer>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TToothView::TToothView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(240, 280);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TToothView::ShowResult(const std::optional<TResultSet> &result, bool wheel)
{
    // The title, reason and optional drawing come from ToothPictureOf; the accessible texts are
    // built from them, giving the four dimensions when there is a drawing and the reason when
    // there is none.
    Picture = ToothPictureOf(result, wheel);
    setAccessibleName(Picture.Title + QStringLiteral(" tooth root"));
    setAccessibleDescription(HasDrawing() ? QStringLiteral("sFn %1 mm, hFe %2 mm, rho F %3 mm, alpha Fen %4 degrees")
                                                .arg(FixedNumber(Picture.ToothRootChord, 3, QLocale()),
                                                     FixedNumber(Picture.BendingMomentArm, 3, QLocale()),
                                                     FixedNumber(Picture.CriticalFilletRadius, 3, QLocale()),
                                                     FixedNumber(Picture.LoadDirectionAngle, 2, QLocale()))
                                          : Picture.Reason);
    update();
}

double TToothView::Scale(const QRectF &area) const
{
    return ToothScale(Picture, area, font(), Style());
}

double TToothView::FillScale(const QRectF &area) const
{
    TToothStyle style = Style();
    // A scale of 0 means fill, so the common scale is ignored here; otherwise UpdateScale would
    // only get back the common scale it set last time.
    style.Scale = 0;
    return ToothScale(Picture, area, font(), style);
}

void TToothView::SetCommonScale(double pixelsPerMillimetre)
{
    // Resizes call this often with the same value, so the repaint is skipped when nothing changed.
    if (CommonScale == pixelsPerMillimetre)
        return;
    CommonScale = pixelsPerMillimetre;
    update();
}

TToothStyle TToothView::Style() const
{
    TToothStyle style;
    style.Text = palette().color(QPalette::Text);
    style.Base = palette().color(QPalette::Base);
    style.Scale = CommonScale;
    // A dotted line one pixel wide shows less of its colour than a solid one
    // or a letter: it gets the contrast of text, 4.5 : 1, where graphics
    // would need 3 : 1. On a dark background the red goes towards the text
    // colour until it has it (the red of a light palette has it already).
    const QColor red = style.Tangent;
    // Each step blends the original red with the text colour by a further tenth, not the last
    // blend. Step 3 gives 70 % red and 30 % text; by step 10 it is the text colour itself.
    for (int step = 1; step <= 10 && ContrastRatio(style.Tangent, style.Base) < 4.5; ++step) {
        const double t = 0.1 * step;
        style.Tangent = QColor::fromRgbF(red.redF() * (1 - t) + style.Text.redF() * t,
                                         red.greenF() * (1 - t) + style.Text.greenF() * t,
                                         red.blueF() * (1 - t) + style.Text.blueF() * t);
    }
    return style;
}

TToothLayout TToothView::Paint(QPainter &painter, const QRectF &area) const
{
    // The font is set on the caller's painter, so it is saved and restored; SavePng's painter
    // would otherwise keep it.
    painter.save();
    painter.setFont(font());
    TToothLayout layout = PaintTooth(painter, area, Picture, Style());
    painter.restore();
    return layout;
}

void TToothView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter, rect());
}

TFormToothRoot::TFormToothRoot(QWidget *owner)
    : QWidget(owner, Qt::Window), ViewPinion(new TToothView(this)), ViewWheel(new TToothView(this)),
      ButtonSvgPinion(new QPushButton(QStringLiteral("Save as SVG..."), this)),
      ButtonPngPinion(new QPushButton(QStringLiteral("Save as PNG..."), this)),
      ButtonSvgWheel(new QPushButton(QStringLiteral("Save as SVG..."), this)),
      ButtonPngWheel(new QPushButton(QStringLiteral("Save as PNG..."), this)),
      CheckSameScale(new QCheckBox(QStringLiteral("Same scale for both"), this))
{
    setObjectName(QStringLiteral("FormToothRoot"));
    setWindowTitle(QStringLiteral("Tooth Root"));
    // Closing this window on its own, even as the last one left open, does not quit the
    // application.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(780, 560);
    ViewPinion->setObjectName(QStringLiteral("ViewPinion"));
    ViewWheel->setObjectName(QStringLiteral("ViewWheel"));
    const struct
    {
        QPushButton *Button;
        const char *Name;
        TToothView *View;
        bool Svg;
    } buttons[] = {{ButtonSvgPinion, "ButtonSvgPinion", ViewPinion, true},
                   {ButtonPngPinion, "ButtonPngPinion", ViewPinion, false},
                   {ButtonSvgWheel, "ButtonSvgWheel", ViewWheel, true},
                   {ButtonPngWheel, "ButtonPngWheel", ViewWheel, false}};
    for (const auto &b : buttons) {
        b.Button->setObjectName(QString::fromLatin1(b.Name));
        // Each button keeps its own view and format, so the four buttons share one Export.
        connect(b.Button, &QPushButton::clicked, this, [this, view = b.View, svg = b.Svg] { Export(*view, svg); });
    }
    CheckSameScale->setObjectName(QStringLiteral("CheckSameScale"));
    CheckSameScale->setChecked(true);
    CheckSameScale->setToolTip(QStringLiteral("Draw pinion and wheel at one scale, so that their teeth compare by eye; "
                                              "unticked, each tooth fills its panel."));
    connect(CheckSameScale, &QCheckBox::toggled, this, &TFormToothRoot::UpdateScale);
    // The views do not report their own resizes, so the window watches them to keep the common
    // scale fitting both panels.
    ViewPinion->installEventFilter(this);
    ViewWheel->installEventFilter(this);
    auto *outer = new QVBoxLayout(this);
    auto *layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    outer->addWidget(CheckSameScale);
    for (const auto &[view, svg, png] :
         {std::tuple{ViewPinion, ButtonSvgPinion, ButtonPngPinion}, std::tuple{ViewWheel, ButtonSvgWheel, ButtonPngWheel}}) {
        auto *column = new QVBoxLayout;
        column->addWidget(view, 1);
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(svg);
        row->addWidget(png);
        column->addLayout(row);
        layout->addLayout(column, 1);
    }
    // Starts with no drawing: both pairs of buttons are disabled and the scale is 0.
    ShowResult(std::nullopt);
}

void TFormToothRoot::ShowResult(const std::optional<TResultSet> &result)
{
    ViewPinion->ShowResult(result, false);
    ViewWheel->ShowResult(result, true);
    for (auto [view, svg, png] : {std::tuple{ViewPinion, ButtonSvgPinion, ButtonPngPinion},
                                  std::tuple{ViewWheel, ButtonSvgWheel, ButtonPngWheel}}) {
        svg->setEnabled(view->HasDrawing());
        png->setEnabled(view->HasDrawing());
    }
    // Fill scales depend on the new drawings, so the scale can only be set after both views have
    // their pictures.
    UpdateScale();
}

bool TFormToothRoot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == ViewPinion || watched == ViewWheel))
        UpdateScale();
    // The resize is only watched, not consumed; the views still get it.
    return QWidget::eventFilter(watched, event);
}

void TFormToothRoot::UpdateScale()
{
    double common = 0;
    // With fill scales of 12 and 9 pixels per millimetre, both teeth are drawn at 9, the largest
    // scale that fits both panels.
    if (CheckSameScale->isChecked() && ViewPinion->HasDrawing() && ViewWheel->HasDrawing())
        common = std::min(ViewPinion->FillScale(ViewPinion->rect()), ViewWheel->FillScale(ViewWheel->rect()));
    ViewPinion->SetCommonScale(common);
    ViewWheel->SetCommonScale(common);
}

bool TFormToothRoot::SaveSvg(const TToothView &view, const QString &path, QString &error)
{
    try {
        // Any std::exception raised while building or writing the SVG becomes the error text, so
        // the caller only ever sees false.
        return SaveText(path, ToothSvg(view.GetDrawing(), view.GetTitle().toStdString()), error);
    } catch (const std::exception &failure) {
        error = QString::fromStdString(failure.what());
        return false;
    }
}

bool TFormToothRoot::SavePng(const TToothView &view, const QString &path, QString &error)
{
    // Twice the size on the screen, for print.
    QImage image(view.size() * 2, QImage::Format_ARGB32);
    // The image has twice the pixels, but painting works in the view's logical size: a 360 by 420
    // view gives a 720 by 840 image.
    image.setDevicePixelRatio(2);
    {
        QPainter painter(&image);
        view.Paint(painter, QRectF(QPointF(0, 0), QSizeF(view.size())));
    }
    // The PNG is encoded in memory and then written through the same SaveText as the SVG.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = QStringLiteral("the picture could not be made");
        return false;
    }
    return SaveText(path, bytes.toStdString(), error);
}

void TFormToothRoot::Export(const TToothView &view, bool svg)
{
    const QString suffix = svg ? QStringLiteral("svg") : QStringLiteral("png");
    // The suggested file name is the view's title in lower case plus the suffix; a title of Wheel
    // would give wheel.svg.
    ExportThroughDialog(this, svg ? QStringLiteral("SaveSvgDialog") : QStringLiteral("SavePngDialog"), suffix,
                        svg ? QStringLiteral("SVG drawings (*.svg)") : QStringLiteral("PNG pictures (*.png)"),
                        view.GetTitle().toLower() + QLatin1Char('.') + suffix,
                        [&view, svg](const QString &path, QString &error) {
                            return svg ? SaveSvg(view, path, error) : SavePng(view, path, error);
                        });
}
