#include "main/toothpainter.h"

#include "main/numbertext.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Marks told apart by line style as well as by colour.
const QColor ChordColour(214, 39, 40);
const QColor LoadColour(31, 119, 180);
const QColor FilletColour(44, 160, 44);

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

TToothPicture ToothPictureOf(const std::optional<TResultSet> &result, bool wheel)
{
    TToothPicture picture;
    picture.Title = wheel ? QStringLiteral("Wheel") : QStringLiteral("Pinion");
    picture.Reason = QStringLiteral("No results: the tooth appears here after a successful run of Start Calculations.");
    if (!result)
        return picture;
    try {
        picture.Drawing = ToothDrawing(*result, wheel);
        const TGearResult &gear = wheel ? result->Wheel : result->Pinion;
        picture.ToothRootChord = gear.ToothRootChord;
        picture.BendingMomentArm = gear.BendingMomentArm;
        picture.CriticalFilletRadius = gear.CriticalFilletRadius;
        picture.LoadDirectionAngle = RadiansToDegrees(gear.ToothRoot.LoadDirectionAngle);
        picture.Reason.clear();
    } catch (const TCalculationError &error) {
        picture.Reason = QStringLiteral("No drawing: ") + QString::fromStdString(error.what());
    }
    return picture;
}

double ToothScale(const TToothDrawing &drawing, const QRectF &area, double lineHeight)
{
    const TBox box = BoxOf(drawing);
    const double textRoom = 3.2 * lineHeight;
    return std::min(area.width() / (box.X1 - box.X0), (area.height() - textRoom) / (box.Y1 - box.Y0));
}

void PaintTooth(QPainter &painter, const QRectF &area, const TToothPicture &picture, const TToothStyle &style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double u = style.Unit;
    const QColor &text = style.Text;
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.fillRect(area, style.Base);
    painter.setPen(text);
    const double line = metrics.height();
    painter.drawText(QRectF(area.left() + 6 * u, area.top() + 2 * u, area.width() - 12 * u, line), Qt::AlignLeft,
                     picture.Title);
    if (!picture.Drawing) {
        painter.drawText(area.adjusted(12 * u, line + 8 * u, -12 * u, -12 * u), Qt::AlignCenter | Qt::TextWordWrap,
                         picture.Reason);
        painter.restore();
        return;
    }
    const TToothDrawing &d = *picture.Drawing;
    const TBox box = BoxOf(d);
    const double scale = ToothScale(d, area, line);
    const QPointF middle(area.center().x(), area.top() + 1.6 * line + (area.height() - 3.2 * line) / 2);
    const double cx = (box.X0 + box.X1) / 2;
    const double cy = (box.Y0 + box.Y1) / 2;
    const auto map = [&](TPoint p) { return QPointF(middle.x() + scale * (p.X - cx), middle.y() - scale * (p.Y - cy)); };
    painter.setClipRect(QRectF(area.left(), area.top() + 1.4 * line, area.width(), area.height() - 2.8 * line));

    // The gear body: the outline closed away from the teeth.
    // The outline's points lie far closer than a screen or a printer can
    // show; those within half a pixel of the last one kept are left out, so
    // that a printed page does not carry tens of thousands of them.
    QPolygonF outline;
    for (const TPoint &p : d.Outline) {
        const QPointF point = map(p);
        if (outline.isEmpty() || QLineF(outline.last(), point).length() >= 0.5 * u)
            outline << point;
    }
    if (outline.last() != map(d.Outline.back()))
        outline << map(d.Outline.back());
    QPolygonF body = outline;
    const double far = d.Internal ? box.Y1 : box.Y0;
    body << map({d.Outline.back().X, far}) << map({d.Outline.front().X, far});
    // Shades between text and background, so that they show on a light and a
    // dark palette; opaque, since a printer driver turns each dash of a
    // translucent dashed line into a shape of its own.
    const auto shade = [&](double share) {
        return QColor::fromRgbF(text.redF() * share + style.Base.redF() * (1 - share),
                                text.greenF() * share + style.Base.greenF() * (1 - share),
                                text.blueF() * share + style.Base.blueF() * (1 - share));
    };
    const QColor fill = shade(45.0 / 255);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(body);

    // The circles, thin.
    painter.setBrush(Qt::NoBrush);
    const QColor faint = shade(120.0 / 255);
    painter.setPen(QPen(faint, u, Qt::DashLine));
    // Only the arc across the drawing: a whole dashed circle of a large gear
    // would put thousands of dashes outside it into a printed page.
    const double halfWidth = std::max(std::fabs(box.X0), std::fabs(box.X1));
    const double toward = std::atan2(-d.Centre.Y, -d.Centre.X);
    for (const double radius : {d.TipRadius, d.RootRadius, d.BaseRadius, d.ReferenceRadius, d.LoadRadius}) {
        const double half = radius > halfWidth ? std::asin(halfWidth / radius) : std::acos(-1.0);
        constexpr int Steps = 240;
        QPolygonF arc;
        for (int i = 0; i <= Steps; ++i) {
            const double angle = toward - half + 2 * half * i / Steps;
            arc << map({d.Centre.X + radius * std::cos(angle), d.Centre.Y + radius * std::sin(angle)});
        }
        painter.drawPolyline(arc);
    }
    // The centre line.
    painter.setPen(QPen(faint, u, Qt::DashDotLine));
    painter.drawLine(map({0, box.Y0}), map({0, box.Y1}));

    // The outline.
    painter.setPen(QPen(text, 1.5 * u));
    painter.drawPolyline(outline);

    // The critical section: chord and its tangents.
    painter.setPen(QPen(ChordColour, u, Qt::DotLine));
    for (const bool right : {false, true}) {
        const TSegment tangent = CriticalTangent(d, right, 0.7 * (box.Y1 - box.Y0));
        painter.drawLine(map(tangent.From), map(tangent.To));
    }
    painter.setPen(QPen(ChordColour, 2.5 * u));
    painter.drawLine(map(d.CriticalLeft), map(d.CriticalRight));

    // The load line from the load point to the centre line, with the load point,
    // and the moment arm hFe from there to the chord along the centre line.
    painter.setPen(QPen(LoadColour, 2 * u, Qt::DashLine));
    painter.drawLine(map(d.LoadPoint), map(d.LoadLineOnCentreLine));
    const QPointF armTop = map(d.LoadLineOnCentreLine);
    const QPointF armFoot = map({0, (d.CriticalLeft.Y + d.CriticalRight.Y) / 2});
    painter.setPen(QPen(LoadColour, 1.2 * u));
    painter.drawLine(armTop, armFoot);
    for (const QPointF &end : {armTop, armFoot})
        painter.drawLine(end + QPointF(-5 * u, 0), end + QPointF(5 * u, 0));
    painter.setBrush(LoadColour);
    painter.drawEllipse(map(d.LoadPoint), 3.5 * u, 3.5 * u);
    painter.setBrush(Qt::NoBrush);

    // The fillet radius at the critical point.
    painter.setPen(QPen(FilletColour, 1.8 * u, Qt::DashDotLine));
    painter.drawEllipse(map(d.FilletCentre), d.FilletRadius * scale, d.FilletRadius * scale);
    painter.drawLine(map(d.FilletCentre), map(d.CriticalRight));

    // The values, beside what they belong to.
    painter.setClipping(false);
    const auto label = [&](const QColor &colour, QPointF at, const QString &caption, bool left) {
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        const QRectF room(left ? at.x() - 200 * u : at.x(), at.y() - line / 2, 200 * u, line);
        QRectF box = painter.boundingRect(room, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, caption);
        box.moveLeft(std::clamp(box.left(), area.left() + 2 * u, area.right() - box.width() - 2 * u));
        QColor back = style.Base;
        back.setAlpha(220);
        painter.fillRect(box.adjusted(-2 * u, 0, 2 * u, 0), back);
        painter.setPen(colour);
        painter.drawText(box, Qt::AlignCenter, caption);
        font.setBold(false);
        painter.setFont(font);
    };
    const QLocale &locale = style.Locale;
    const QPointF chordMiddle = (map(d.CriticalLeft) + map(d.CriticalRight)) / 2;
    label(text, chordMiddle + QPointF(0, d.Internal ? -line : line),
          QStringLiteral("sFn = %1 mm").arg(FixedNumber(picture.ToothRootChord, 3, locale)), false);
    label(text, (armTop + armFoot) / 2 + QPointF(-8 * u, 0),
          QStringLiteral("hFe = %1 mm").arg(FixedNumber(picture.BendingMomentArm, 3, locale)), true);
    label(text, map(d.LoadPoint) + QPointF(8 * u, -line * 0.8),
          QStringLiteral("\u03B1Fen = %1\u00B0").arg(FixedNumber(picture.LoadDirectionAngle, 2, locale)), false);
    label(text, map(d.FilletCentre) + QPointF(d.FilletRadius * scale + 6 * u, 0),
          QStringLiteral("\u03C1F = %1 mm").arg(FixedNumber(picture.CriticalFilletRadius, 3, locale)), false);

    // Legend and scale bar along the bottom.
    const double bottom = area.bottom() - 0.6 * line;
    const double length = RoundLength(0.3 * (box.X1 - box.X0));
    const QPointF bar(area.left() + 10 * u, bottom);
    painter.setPen(QPen(text, 2 * u));
    painter.drawLine(bar, bar + QPointF(length * scale, 0));
    painter.drawLine(bar + QPointF(0, -4 * u), bar + QPointF(0, 4 * u));
    painter.drawLine(bar + QPointF(length * scale, -4 * u), bar + QPointF(length * scale, 4 * u));
    painter.drawText(QRectF(bar.x(), bar.y() - 1.4 * line, length * scale + 80 * u, line), Qt::AlignLeft,
                     QStringLiteral("%1 mm").arg(FixedNumber(length, length < 1 ? 2 : 0, locale)));
    // Each mark by its colour and its line style, right-aligned.
    const struct
    {
        QPen Pen;
        QString Name;
    } legend[] = {{QPen(ChordColour, 2.5 * u), QStringLiteral("critical chord")},
                  {QPen(LoadColour, 2 * u, Qt::DashLine), QStringLiteral("load line")},
                  {QPen(FilletColour, 1.8 * u, Qt::DashDotLine), QStringLiteral("\u03C1F")}};
    double right = area.right() - 8 * u;
    for (auto it = std::rbegin(legend); it != std::rend(legend); ++it) {
        const double width = metrics.horizontalAdvance(it->Name);
        painter.setPen(text);
        painter.drawText(QRectF(right - width, bottom - 0.5 * line, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                         it->Name);
        painter.setPen(it->Pen);
        painter.drawLine(QPointF(right - width - 26 * u, bottom), QPointF(right - width - 6 * u, bottom));
        right -= width + 40 * u;
    }
    painter.restore();
}
