#include "main/formtoothroot.h"

#include "main/messagebox.h"
#include "main/savefile.h"
#include "main/toothsvg.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Marks told apart by line style as well as by colour.
const QColor ChordColour(214, 39, 40);
const QColor LoadColour(31, 119, 180);
const QColor FilletColour(44, 160, 44);

QString Number(double value, int decimals = 3)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

struct TBox
{
    double X0, Y0, X1, Y1;
};

TBox BoxOf(const TToothDrawing &d)
{
    TBox box{d.Outline.front().X, d.Outline.front().Y, d.Outline.front().X, d.Outline.front().Y};
    const auto take = [&box](double x, double y) {
        box.X0 = std::min(box.X0, x);
        box.X1 = std::max(box.X1, x);
        box.Y0 = std::min(box.Y0, y);
        box.Y1 = std::max(box.Y1, y);
    };
    for (const TPoint &p : d.Outline)
        take(p.X, p.Y);
    take(d.LoadLineOnCentreLine.X, d.LoadLineOnCentreLine.Y);
    take(d.FilletCentre.X - d.FilletRadius, d.FilletCentre.Y - d.FilletRadius);
    take(d.FilletCentre.X + d.FilletRadius, d.FilletCentre.Y + d.FilletRadius);
    const double margin = 0.08 * std::max(box.X1 - box.X0, box.Y1 - box.Y0);
    return {box.X0 - margin, box.Y0 - margin, box.X1 + margin, box.Y1 + margin};
}

// A round length near `about` for the scale bar: 1, 2 or 5 times a power of ten.
double RoundLength(double about)
{
    const double power = std::pow(10.0, std::floor(std::log10(about)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= about)
            return step * power;
    return power;
}

} // namespace

TToothView::TToothView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(240, 280);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TToothView::ShowResult(const std::optional<TResultSet> &result, bool wheel)
{
    Title = wheel ? QStringLiteral("Wheel") : QStringLiteral("Pinion");
    Drawing.reset();
    Reason = QStringLiteral("No results: the tooth appears here after a successful run of Start Calculations.");
    if (result) {
        try {
            Drawing = ToothDrawing(*result, wheel);
            const TGearResult &gear = wheel ? result->Wheel : result->Pinion;
            ToothRootChord = gear.ToothRootChord;
            BendingMomentArm = gear.BendingMomentArm;
            CriticalFilletRadius = gear.CriticalFilletRadius;
            LoadDirectionAngle = RadiansToDegrees(gear.ToothRoot.LoadDirectionAngle);
            Reason.clear();
        } catch (const TCalculationError &error) {
            Reason = QStringLiteral("No drawing: ") + QString::fromStdString(error.what());
        }
    }
    setAccessibleName(Title + QStringLiteral(" tooth root"));
    setAccessibleDescription(Drawing ? QStringLiteral("sFn %1 mm, hFe %2 mm, rho F %3 mm, alpha Fen %4 degrees")
                                           .arg(Number(ToothRootChord), Number(BendingMomentArm),
                                                Number(CriticalFilletRadius), Number(LoadDirectionAngle, 2))
                                     : Reason);
    update();
}

double TToothView::Scale(const QRectF &area) const
{
    if (!Drawing)
        return 0;
    const TBox box = BoxOf(*Drawing);
    const double textRoom = 3.2 * fontMetrics().height();
    return std::min(area.width() / (box.X1 - box.X0), (area.height() - textRoom) / (box.Y1 - box.Y0));
}

void TToothView::Paint(QPainter &painter, const QRectF &area) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colours = palette();
    const QColor text = colours.color(QPalette::Text);
    painter.fillRect(area, colours.color(QPalette::Base));
    painter.setPen(text);
    const double line = fontMetrics().height();
    painter.drawText(QRectF(area.left() + 6, area.top() + 2, area.width() - 12, line), Qt::AlignLeft, Title);
    if (!Drawing) {
        painter.drawText(area.adjusted(12, line + 8, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, Reason);
        painter.restore();
        return;
    }
    const TToothDrawing &d = *Drawing;
    const TBox box = BoxOf(d);
    const double scale = Scale(area);
    const QPointF middle(area.center().x(), area.top() + 1.6 * line + (area.height() - 3.2 * line) / 2);
    const double cx = (box.X0 + box.X1) / 2;
    const double cy = (box.Y0 + box.Y1) / 2;
    const auto map = [&](TPoint p) { return QPointF(middle.x() + scale * (p.X - cx), middle.y() - scale * (p.Y - cy)); };
    painter.setClipRect(QRectF(area.left(), area.top() + 1.4 * line, area.width(), area.height() - 2.8 * line));

    // The gear body: the outline closed away from the teeth.
    QPolygonF body;
    for (const TPoint &p : d.Outline)
        body << map(p);
    const double far = d.Internal ? box.Y1 : box.Y0;
    body << map({d.Outline.back().X, far}) << map({d.Outline.front().X, far});
    // Shades of the text colour, so that they show on a light and a dark palette.
    QColor fill = text;
    fill.setAlpha(45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(body);

    // The circles, thin.
    painter.setBrush(Qt::NoBrush);
    QColor faint = text;
    faint.setAlpha(120);
    QPen thin(faint, 1, Qt::DashLine);
    thin.setCosmetic(true);
    painter.setPen(thin);
    const QPointF centre = map(d.Centre);
    for (const double radius : {d.TipRadius, d.RootRadius, d.BaseRadius, d.ReferenceRadius, d.LoadRadius})
        painter.drawEllipse(centre, radius * scale, radius * scale);
    // The centre line.
    QPen centreLine(faint, 1, Qt::DashDotLine);
    painter.setPen(centreLine);
    painter.drawLine(map({0, box.Y0}), map({0, box.Y1}));

    // The outline.
    painter.setPen(QPen(text, 1.5));
    QPolygonF outline;
    for (const TPoint &p : d.Outline)
        outline << map(p);
    painter.drawPolyline(outline);

    // The critical section: chord and its tangents.
    painter.setPen(QPen(ChordColour, 1, Qt::DotLine));
    for (const bool right : {false, true}) {
        const TSegment tangent = CriticalTangent(d, right, 0.7 * (box.Y1 - box.Y0));
        painter.drawLine(map(tangent.From), map(tangent.To));
    }
    painter.setPen(QPen(ChordColour, 2.5));
    painter.drawLine(map(d.CriticalLeft), map(d.CriticalRight));

    // The load line from the load point to the centre line, with the load point,
    // and the moment arm hFe from there to the chord along the centre line.
    painter.setPen(QPen(LoadColour, 2, Qt::DashLine));
    painter.drawLine(map(d.LoadPoint), map(d.LoadLineOnCentreLine));
    const QPointF armTop = map(d.LoadLineOnCentreLine);
    const QPointF armFoot = map({0, (d.CriticalLeft.Y + d.CriticalRight.Y) / 2});
    painter.setPen(QPen(LoadColour, 1.2));
    painter.drawLine(armTop, armFoot);
    for (const QPointF &end : {armTop, armFoot})
        painter.drawLine(end + QPointF(-5, 0), end + QPointF(5, 0));
    painter.setBrush(LoadColour);
    painter.drawEllipse(map(d.LoadPoint), 3.5, 3.5);
    painter.setBrush(Qt::NoBrush);

    // The fillet radius at the critical point.
    painter.setPen(QPen(FilletColour, 1.8, Qt::DashDotLine));
    painter.drawEllipse(map(d.FilletCentre), d.FilletRadius * scale, d.FilletRadius * scale);
    painter.drawLine(map(d.FilletCentre), map(d.CriticalRight));

    // The values, beside what they belong to.
    painter.setClipping(false);
    const auto label = [&](const QColor &colour, QPointF at, const QString &caption, bool left) {
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        const QRectF room(left ? at.x() - 200 : at.x(), at.y() - line / 2, 200, line);
        QRectF box = painter.boundingRect(room, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, caption);
        box.moveLeft(std::clamp(box.left(), area.left() + 2, area.right() - box.width() - 2));
        QColor back = colours.color(QPalette::Base);
        back.setAlpha(220);
        painter.fillRect(box.adjusted(-2, 0, 2, 0), back);
        painter.setPen(colour);
        painter.drawText(box, Qt::AlignCenter, caption);
        font.setBold(false);
        painter.setFont(font);
    };
    const QPointF chordMiddle = (map(d.CriticalLeft) + map(d.CriticalRight)) / 2;
    label(text, chordMiddle + QPointF(0, d.Internal ? -line : line),
          QStringLiteral("sFn = %1 mm").arg(Number(ToothRootChord)), false);
    label(text, (armTop + armFoot) / 2 + QPointF(-8, 0), QStringLiteral("hFe = %1 mm").arg(Number(BendingMomentArm)),
          true);
    label(text, map(d.LoadPoint) + QPointF(8, -line * 0.8),
          QStringLiteral("\u03B1Fen = %1\u00B0").arg(Number(LoadDirectionAngle, 2)), false);
    label(text, map(d.FilletCentre) + QPointF(d.FilletRadius * scale + 6, 0),
          QStringLiteral("\u03C1F = %1 mm").arg(Number(CriticalFilletRadius)), false);

    // Legend and scale bar along the bottom.
    const double bottom = area.bottom() - 0.6 * line;
    const double length = RoundLength(0.3 * (box.X1 - box.X0));
    const QPointF bar(area.left() + 10, bottom);
    painter.setPen(QPen(text, 2));
    painter.drawLine(bar, bar + QPointF(length * scale, 0));
    painter.drawLine(bar + QPointF(0, -4), bar + QPointF(0, 4));
    painter.drawLine(bar + QPointF(length * scale, -4), bar + QPointF(length * scale, 4));
    painter.drawText(QRectF(bar.x(), bar.y() - 1.4 * line, length * scale + 80, line), Qt::AlignLeft,
                     QStringLiteral("%1 mm").arg(Number(length, length < 1 ? 2 : 0)));
    // Each mark by its colour and its line style, right-aligned.
    const struct
    {
        QPen Pen;
        QString Name;
    } legend[] = {{QPen(ChordColour, 2.5), QStringLiteral("critical chord")},
                  {QPen(LoadColour, 2, Qt::DashLine), QStringLiteral("load line")},
                  {QPen(FilletColour, 1.8, Qt::DashDotLine), QStringLiteral("\u03C1F")}};
    double right = area.right() - 8;
    for (auto it = std::rbegin(legend); it != std::rend(legend); ++it) {
        const double width = fontMetrics().horizontalAdvance(it->Name);
        painter.setPen(text);
        painter.drawText(QRectF(right - width, bottom - 0.5 * line, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                         it->Name);
        painter.setPen(it->Pen);
        painter.drawLine(QPointF(right - width - 26, bottom), QPointF(right - width - 6, bottom));
        right -= width + 40;
    }
    painter.restore();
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
      ButtonPngWheel(new QPushButton(QStringLiteral("Save as PNG..."), this))
{
    setObjectName(QStringLiteral("FormToothRoot"));
    setWindowTitle(QStringLiteral("Tooth Root"));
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
        connect(b.Button, &QPushButton::clicked, this, [this, view = b.View, svg = b.Svg] { Export(*view, svg); });
    }
    auto *layout = new QHBoxLayout(this);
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
}

bool TFormToothRoot::SaveSvg(const TToothView &view, const QString &path, QString &error)
{
    try {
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
    image.setDevicePixelRatio(2);
    {
        QPainter painter(&image);
        view.Paint(painter, QRectF(QPointF(0, 0), QSizeF(view.size())));
    }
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
    QFileDialog dialog(this);
    dialog.setObjectName(svg ? QStringLiteral("SaveSvgDialog") : QStringLiteral("SavePngDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(svg ? QStringLiteral("svg") : QStringLiteral("png"));
    dialog.setNameFilters({svg ? QStringLiteral("SVG drawings (*.svg)") : QStringLiteral("PNG pictures (*.png)"),
                           QStringLiteral("All Files (*)")});
    dialog.selectFile(view.GetTitle().toLower() + (svg ? QStringLiteral(".svg") : QStringLiteral(".png")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QString error;
    if (!(svg ? SaveSvg(view, path, error) : SavePng(view, path, error)))
        TMessageBox::Error(this, QStringLiteral("Kelvo Calculator"),
                           QStringLiteral("The file %1 could not be saved: %2.").arg(QDir::toNativeSeparators(path), error));
}
