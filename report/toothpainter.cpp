#include "report/toothpainter.h"

#include "report/numbertext.h"
#include "report/toothlabels.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// Marks told apart by line style as well as by colour.
const QColor ChordColour(214, 39, 40);
const QColor LoadColour(31, 119, 180);
const QColor FilletColour(44, 160, 44);
// dNf and dFf come from the meshing and the cutting, not from the tooth's
// own circles: a colour of their own.
const QColor LimitColour(148, 103, 189);

struct TBox
{
    double X0 = INFINITY, Y0 = INFINITY, X1 = -INFINITY, Y1 = -INFINITY;
    void Take(TPoint p)
    {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return;
        X0 = std::min(X0, p.X);
        X1 = std::max(X1, p.X);
        Y0 = std::min(Y0, p.Y);
        Y1 = std::max(Y1, p.Y);
    }
};

// What the picture is scaled to fill: the drawn tooth from the middle of one
// of its spaces to the middle of the other, with its marks, in mm. Its
// neighbours are cut off by the panel's edges.
TBox FocusOf(const TToothDrawing &d)
{
    const auto angle = [&](TPoint p) { return std::atan2(p.X - d.Centre.X, p.Y - d.Centre.Y); };
    const double halfPitch = std::fabs(angle(d.Outline.front())) / 3;
    TBox box;
    for (const TPoint &p : d.Outline)
        if (std::fabs(angle(p)) <= halfPitch * (1 + 1e-9))
            box.Take(p);
    for (const TPoint &p : {d.LoadPoint, d.LoadLineOnCentreLine, d.StartOfActiveProfile, d.RootFormPoint})
        box.Take(p);
    box.Take({d.FilletCentre.X - d.FilletRadius, d.FilletCentre.Y - d.FilletRadius});
    box.Take({d.FilletCentre.X + d.FilletRadius, d.FilletCentre.Y + d.FilletRadius});
    const double margin = 0.07 * std::max(box.X1 - box.X0, box.Y1 - box.Y0);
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

struct TCircleLabel
{
    QString Text;
    double Radius;
    bool Limit; // dNf or dFf
};

// The circles with their symbols: the virtual gear's own circles by the
// names Details gives them, and dNf and dFf carried over from the real gear.
// No values: those of dNf and dFf belong to the real gear and would not
// match the size of their circles here.
std::vector<TCircleLabel> CircleLabels(const TToothDrawing &d)
{
    std::vector<TCircleLabel> labels;
    const auto add = [&](const char *symbol, double radius, bool limit) {
        if (std::isfinite(radius) && radius > 0)
            labels.push_back({QString::fromLatin1(symbol), radius, limit});
    };
    add("dan", d.TipRadius, false);
    add("den", d.LoadRadius, false);
    add("dn", d.ReferenceRadius, false);
    add("dbn", d.BaseRadius, false);
    add("dfn", d.RootRadius, false);
    add("dNf", d.StartOfActiveProfileRadius, true);
    add("dFf", d.RootFormRadius, true);
    return labels;
}

struct TLegendItem
{
    QPen Pen;
    QString Name;
};

// Shades between text and background, so that they show on a light and a
// dark palette; opaque, since a printer driver turns each dash of a
// translucent dashed line into a shape of its own.
QColor Shade(const TToothStyle &style, double share)
{
    const QColor &text = style.Text;
    return QColor::fromRgbF(text.redF() * share + style.Base.redF() * (1 - share),
                            text.greenF() * share + style.Base.greenF() * (1 - share),
                            text.blueF() * share + style.Base.blueF() * (1 - share));
}

QColor CircleColour(const TToothStyle &style) { return Shade(style, 120.0 / 255); }

QPen TangentPen(const TToothStyle &style) { return QPen(style.Tangent, 1.2 * style.Unit, Qt::DotLine); }

std::vector<TLegendItem> Legend(const TToothStyle &style, bool internal)
{
    const double u = style.Unit;
    return {{QPen(ChordColour, 2.5 * u), QStringLiteral("critical chord")},
            {TangentPen(style), internal ? QStringLiteral("60\u00B0 tangents") : QStringLiteral("30\u00B0 tangents")},
            {QPen(LoadColour, 2 * u, Qt::DashLine), QStringLiteral("load line")},
            {QPen(FilletColour, 1.8 * u, Qt::DashDotLine), QStringLiteral("\u03C1F")},
            {QPen(CircleColour(style), u, Qt::DashLine), QStringLiteral("circles")}};
}

constexpr double SwatchWidth = 22, SwatchGap = 6, ItemGap = 14;

// How the area is shared: title above, scale bar and legend below, the
// circles' labels in a column on the left, the tooth in the rest.
struct TFrame
{
    double Line = 0;
    std::vector<TCircleLabel> Circles;
    double LabelRight = 0; // where the circles' labels end
    QRectF Drawing;
    double Scale = 0;
    QPointF Origin;
    // Legend items by row, the first row lowest, each right to left.
    std::vector<std::vector<std::size_t>> Rows;
};

TFrame FrameOf(const TToothPicture &picture, const QRectF &area, const QFontMetricsF &metrics,
               const TToothStyle &style)
{
    const double u = style.Unit;
    TFrame f;
    f.Line = metrics.height();
    // The legend fills rows from the right, the two lowest beside the scale
    // bar and its length, those above it across the area.
    const std::vector<TLegendItem> legend = Legend(style, picture.Drawing->Internal);
    const auto room = [&] { return f.Rows.size() <= 2 ? 0.65 * area.width() - 16 * u : area.width() - 12 * u; };
    double used = 0;
    for (std::size_t i = legend.size(); i-- > 0;) {
        const double width = SwatchWidth * u + SwatchGap * u + metrics.horizontalAdvance(legend[i].Name);
        if (f.Rows.empty() || used + ItemGap * u + width > room()) {
            f.Rows.emplace_back();
            used = width;
        } else {
            used += ItemGap * u + width;
        }
        f.Rows.back().push_back(i);
    }
    const double below = std::max(2.8 * f.Line, (double(f.Rows.size()) + 0.7) * 1.3 * f.Line);
    const QRectF region(area.left(), area.top() + 1.4 * f.Line, area.width(), area.height() - 1.4 * f.Line - below);
    // The column as wide as its widest label and a leader.
    f.Circles = CircleLabels(*picture.Drawing);
    double widest = 0;
    for (const TCircleLabel &c : f.Circles)
        widest = std::max(widest, metrics.horizontalAdvance(c.Text));
    const double column = widest + 4 * u + 4 * u + 14 * u;
    f.LabelRight = region.left() + column - 14 * u;
    f.Drawing = region.adjusted(column, 0, -4 * u, 0);
    const TBox box = FocusOf(*picture.Drawing);
    f.Scale = std::min(f.Drawing.width() / (box.X1 - box.X0), f.Drawing.height() / (box.Y1 - box.Y0));
    if (style.Scale > 0)
        f.Scale = std::min(f.Scale, style.Scale);
    f.Origin = QPointF(f.Drawing.center().x() - f.Scale * (box.X0 + box.X1) / 2,
                       f.Drawing.center().y() + f.Scale * (box.Y0 + box.Y1) / 2);
    return f;
}

TPoint Plain(QPointF p) { return {p.x(), p.y()}; }
TLabelBox BoxOf(const QRectF &r) { return {r.left(), r.top(), r.right(), r.bottom()}; }
QRectF RectOf(const TLabelBox &b) { return QRectF(QPointF(b.Left, b.Top), QPointF(b.Right, b.Bottom)); }

// The point of r nearest to p.
QPointF Nearest(const QRectF &r, QPointF p)
{
    return {std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom())};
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

double ToothScale(const TToothPicture &picture, const QRectF &area, const QFont &font, const TToothStyle &style)
{
    return picture.Drawing ? FrameOf(picture, area, QFontMetricsF(font), style).Scale : 0;
}

TToothLayout PaintTooth(QPainter &painter, const QRectF &area, const TToothPicture &picture, const TToothStyle &style)
{
    TToothLayout layout;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double u = style.Unit;
    const QColor &text = style.Text;
    const QFont plainFont = painter.font();
    QFont boldFont = plainFont;
    boldFont.setBold(true);
    const QFontMetricsF metrics(plainFont, painter.device());
    const QFontMetricsF boldMetrics(boldFont, painter.device());
    painter.fillRect(area, style.Base);
    painter.setPen(text);
    const double line = metrics.height();
    const QRectF titleRoom(area.left() + 6 * u, area.top() + 2 * u, area.width() - 12 * u, line);
    painter.drawText(titleRoom, Qt::AlignLeft, picture.Title);
    layout.Texts.push_back({picture.Title, painter.boundingRect(titleRoom, Qt::AlignLeft, picture.Title)});
    if (!picture.Drawing) {
        const QRectF room = area.adjusted(12 * u, line + 8 * u, -12 * u, -12 * u);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        painter.drawText(room, flags, picture.Reason);
        layout.Texts.push_back({picture.Reason, painter.boundingRect(room, flags, picture.Reason)});
        painter.restore();
        return layout;
    }
    const TToothDrawing &d = *picture.Drawing;
    const TFrame frame = FrameOf(picture, area, metrics, style);
    const QRectF &view = frame.Drawing;
    layout.Scale = frame.Scale;
    layout.Origin = frame.Origin;
    layout.Drawing = view;
    const double scale = frame.Scale;
    const auto map = [&layout](TPoint p) { return layout.Map(p); };
    // Millimetres at the edges of the view.
    const double viewLeft = (view.left() - frame.Origin.x()) / scale;
    const double viewRight = (view.right() - frame.Origin.x()) / scale;
    const double viewTop = (frame.Origin.y() - view.top()) / scale;
    const double viewBottom = (frame.Origin.y() - view.bottom()) / scale;
    painter.setClipRect(view);

    const auto shade = [&](double share) { return Shade(style, share); };

    // The outline's points lie far closer than a screen or a printer can
    // show; those within half a pixel of the last one kept are left out, and
    // so are those far outside the view, so that a printed page does not
    // carry tens of thousands of them.
    const QRectF near = view.adjusted(-20 * u, -20 * u, 20 * u, 20 * u);
    const std::size_t count = d.Outline.size();
    std::vector<QPointF> points;
    std::vector<char> isNear;
    for (const TPoint &p : d.Outline) {
        points.push_back(map(p));
        isNear.push_back(near.contains(points.back()));
    }
    const auto kept = [&](std::size_t i) {
        return i < count && (isNear[i] || (i > 0 && isNear[i - 1]) || (i + 1 < count && isNear[i + 1]));
    };
    std::vector<QPolygonF> pieces;
    QPolygonF piece;
    QPolygonF body;
    for (std::size_t i = 0; i < count; ++i) {
        if (body.isEmpty() || i + 1 == count || QLineF(body.last(), points[i]).length() >= 0.5 * u)
            body << points[i];
        if (!kept(i)) {
            if (!piece.isEmpty())
                pieces.push_back(piece);
            piece.clear();
        } else if (piece.isEmpty() || !kept(i + 1) || QLineF(piece.last(), points[i]).length() >= 0.5 * u) {
            piece << points[i];
        }
    }
    if (!piece.isEmpty())
        pieces.push_back(piece);

    // The gear body: the outline closed away from the teeth, cut to the view.
    {
        const double far = d.Internal ? viewTop + 1 : viewBottom - 1;
        body << map({d.Outline.back().X, far}) << map({d.Outline.front().X, far});
        QPainterPath path;
        path.addPolygon(body);
        path.closeSubpath();
        QPainterPath window;
        window.addRect(near);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade(45.0 / 255));
        painter.drawPath(path.intersected(window));
    }

    // The circles, thin: only the arcs across the view, since a whole dashed
    // circle of a large gear would put thousands of dashes into a page.
    painter.setBrush(Qt::NoBrush);
    const QColor faint = CircleColour(style);
    const double halfWidth = std::max(std::fabs(viewLeft), std::fabs(viewRight));
    const double toward = std::atan2(-d.Centre.Y, -d.Centre.X);
    // Where each labelled circle leaves the view on the left, or nothing.
    std::vector<std::optional<QPointF>> ends;
    for (const TCircleLabel &c : frame.Circles) {
        painter.setPen(c.Limit ? QPen(LimitColour, 1.2 * u, Qt::DotLine) : QPen(faint, u, Qt::DashLine));
        const double r = c.Radius;
        const double half = r > halfWidth ? std::asin(halfWidth / r) : std::acos(-1.0);
        constexpr int Steps = 240;
        QPolygonF arc;
        for (int i = 0; i <= Steps; ++i) {
            const double angle = toward - half + 2 * half * i / Steps;
            arc << map({d.Centre.X + r * std::cos(angle), d.Centre.Y + r * std::sin(angle)});
        }
        painter.drawPolyline(arc);
        const std::optional<TPoint> end = CircleEntry(d.Centre, r, viewLeft, viewRight, viewBottom, viewTop);
        ends.push_back(end ? std::optional<QPointF>(map(*end)) : std::nullopt);
    }
    // The centre line.
    painter.setPen(QPen(faint, u, Qt::DashDotLine));
    painter.drawLine(QPointF(map({0, 0}).x(), view.top()), QPointF(map({0, 0}).x(), view.bottom()));

    // The outline.
    painter.setPen(QPen(text, 1.5 * u));
    for (const QPolygonF &p : pieces)
        painter.drawPolyline(p);

    // The critical section: chord and its tangents.
    const double depth = std::fabs(d.TipRadius - d.RootRadius);
    painter.setPen(TangentPen(style));
    for (const bool right : {false, true}) {
        const TSegment tangent = CriticalTangent(d, right, 0.7 * depth);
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

    // dNf and dFf where they lie on the flank.
    const struct
    {
        const char *Symbol;
        TPoint Point;
    } flankMarks[] = {{"dNf", d.StartOfActiveProfile}, {"dFf", d.RootFormPoint}};
    painter.setPen(QPen(text, 0.8 * u));
    painter.setBrush(LimitColour);
    for (const auto &m : flankMarks)
        if (std::isfinite(m.Point.X))
            painter.drawEllipse(map(m.Point), 3 * u, 3 * u);
    painter.setBrush(Qt::NoBrush);
    painter.setClipping(false);

    QColor back = style.Base;
    back.setAlpha(220);
    const auto drawText = [&](const QRectF &box, const QString &caption, bool bold, QPointF names) {
        painter.setFont(bold ? boldFont : plainFont);
        painter.fillRect(box, back);
        painter.setPen(text);
        painter.drawText(box, Qt::AlignCenter, caption);
        layout.Texts.push_back({caption, box, names});
    };

    // The circles' labels in their column, each joined to its circle.
    {
        std::vector<double> wanted;
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < frame.Circles.size(); ++i)
            if (ends[i]) {
                wanted.push_back(ends[i]->y());
                shown.push_back(i);
            }
        const std::vector<double> at = SpreadLabels(wanted, line, view.top(), view.bottom());
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const TCircleLabel &c = frame.Circles[shown[k]];
            const double width = metrics.horizontalAdvance(c.Text) + 4 * u;
            const QRectF box(frame.LabelRight - width, at[k] - line / 2, width, line);
            painter.setPen(QPen(c.Limit ? LimitColour : faint, 0.8 * u));
            painter.drawPolyline(QPolygonF{QPointF(box.right() + u, at[k]), QPointF(view.left() - 4 * u, at[k]),
                                           *ends[shown[k]]});
            drawText(box, c.Text, false, *ends[shown[k]]);
        }
    }

    // The values, beside what they belong to, clear of each other and of the marks.
    TLabelPlacer placer(BoxOf(view.adjusted(u, u, -u, -u)), 2 * u);
    placer.AvoidSegment(Plain(map(d.CriticalLeft)), Plain(map(d.CriticalRight)));
    placer.AvoidSegment(Plain(map(d.LoadPoint)), Plain(armTop));
    placer.AvoidSegment(Plain(armTop), Plain(armFoot));
    for (const QPointF &end : {armTop, armFoot})
        placer.AvoidSegment(Plain(end + QPointF(-5 * u, 0)), Plain(end + QPointF(5 * u, 0)));
    placer.AvoidSegment(Plain(map(d.FilletCentre)), Plain(map(d.CriticalRight)));
    placer.AvoidDisc(Plain(map(d.FilletCentre)), d.FilletRadius * scale);
    const auto dot = [&](TPoint p, double radius) {
        if (std::isfinite(p.X)) {
            const QPointF c = map(p);
            placer.AvoidBox({c.x() - radius, c.y() - radius, c.x() + radius, c.y() + radius});
        }
    };
    // The labels of points on the flank keep off the outline, and well away
    // from the load point, lest they seem to name it.
    for (const QPolygonF &p : pieces)
        for (qsizetype i = 1; i < p.size(); ++i)
            placer.AvoidOnRequest(Plain(p[i - 1]), Plain(p[i]));
    {
        const QPointF c = map(d.LoadPoint);
        const double r = 0.8 * line;
        const QPointF corners[] = {c + QPointF(-r, -r), c + QPointF(r, -r), c + QPointF(r, r), c + QPointF(-r, r)};
        for (int i = 0; i < 4; ++i)
            placer.AvoidOnRequest(Plain(corners[i]), Plain(corners[(i + 1) % 4]));
    }
    dot(d.LoadPoint, 4 * u);
    dot(d.CriticalLeft, 3 * u);
    dot(d.CriticalRight, 3 * u);
    for (const auto &m : flankMarks)
        dot(m.Point, 4 * u);
    const QLocale &locale = style.Locale;
    const bool inside = d.Internal;
    struct TMarkLabel
    {
        QString Caption;
        QPointF Anchor;
        std::vector<double> Directions;
        // The circle about the anchor the label names, 0 for a point.
        double Radius = 0;
    };
    std::vector<TMarkLabel> marks{
        {QStringLiteral("sFn = %1 mm").arg(FixedNumber(picture.ToothRootChord, 3, locale)),
         (map(d.CriticalLeft) + map(d.CriticalRight)) / 2, {inside ? -Pi / 2 : Pi / 2}},
        {QStringLiteral("hFe = %1 mm").arg(FixedNumber(picture.BendingMomentArm, 3, locale)), (armTop + armFoot) / 2,
         {Pi}},
        {QStringLiteral("\u03B1Fen = %1\u00B0").arg(FixedNumber(picture.LoadDirectionAngle, 2, locale)),
         map(d.LoadPoint), {-Pi / 4, 0, -Pi / 2}},
        {QStringLiteral("\u03C1F = %1 mm").arg(FixedNumber(picture.CriticalFilletRadius, 3, locale)),
         map(d.FilletCentre), {0, Pi / 4, -Pi / 4, Pi / 2}, d.FilletRadius * scale}};
    // Of the two points on the flank the upper one is labelled first.
    const bool activeFirst =
        std::isfinite(d.StartOfActiveProfile.Y) && !(map(d.RootFormPoint).y() < map(d.StartOfActiveProfile).y());
    for (const auto &m : marks) {
        if (!std::isfinite(m.Anchor.x()) || !std::isfinite(m.Anchor.y()))
            continue;
        const double width = boldMetrics.horizontalAdvance(m.Caption) + 4 * u;
        const std::optional<TLabelBox> found = placer.Place(Plain(m.Anchor), width, line, m.Directions);
        // Where there is no room anywhere, it goes where it belongs regardless.
        const double dx = std::cos(m.Directions.front()), dy = std::sin(m.Directions.front());
        const QRectF box = found ? RectOf(*found)
                                 : QRectF(m.Anchor.x() + dx * (2 * u + width / 2) - width / 2,
                                          m.Anchor.y() + dy * (2 * u + line / 2) - line / 2, width, line);
        // A leader where the label stands off, from the circle's line
        // towards it for a circle.
        const QPointF nearest = Nearest(box, m.Anchor);
        const QLineF toward(m.Anchor, nearest);
        if (toward.length() - m.Radius > 0.6 * line) {
            painter.setPen(QPen(faint, 0.8 * u));
            painter.drawLine(toward.pointAt(m.Radius / toward.length()), nearest);
        }
        drawText(box, m.Caption, true, m.Anchor);
    }
    std::optional<TLabelBox> firstFlank;
    for (const bool active : {activeFirst, !activeFirst}) {
        const QPointF at = map(active ? d.StartOfActiveProfile : d.RootFormPoint);
        if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
            continue;
        const QString caption = QString::fromLatin1(active ? "dNf" : "dFf");
        const TLabelBox found =
            placer.PlaceOnFlank(Plain(at), boldMetrics.horizontalAdvance(caption) + 4 * u, line, firstFlank);
        if (!firstFlank)
            firstFlank = found;
        const QRectF box = RectOf(found);
        const QPointF nearest = Nearest(box, at);
        if (QLineF(nearest, at).length() > 0.6 * line) {
            painter.setPen(QPen(LimitColour, 0.8 * u));
            painter.drawLine(at, nearest);
        }
        drawText(box, caption, true, at);
    }
    painter.setFont(plainFont);

    // Legend and scale bar along the bottom.
    const double bottom = area.bottom() - 0.6 * line;
    const double length = RoundLength(0.25 * view.width() / scale);
    const QPointF bar(area.left() + 10 * u, bottom);
    painter.setPen(QPen(text, 2 * u));
    painter.drawLine(bar, bar + QPointF(length * scale, 0));
    painter.drawLine(bar + QPointF(0, -4 * u), bar + QPointF(0, 4 * u));
    painter.drawLine(bar + QPointF(length * scale, -4 * u), bar + QPointF(length * scale, 4 * u));
    const QString barText = QStringLiteral("%1 mm").arg(FixedNumber(length, length < 1 ? 2 : 0, locale));
    const QRectF barRoom(bar.x(), bar.y() - 1.4 * line, length * scale + 80 * u, line);
    painter.setPen(text);
    painter.drawText(barRoom, Qt::AlignLeft, barText);
    layout.Texts.push_back({barText, painter.boundingRect(barRoom, Qt::AlignLeft, barText)});
    // Each mark by its colour and its line style, right-aligned.
    const std::vector<TLegendItem> legend = Legend(style, d.Internal);
    for (std::size_t row = 0; row < frame.Rows.size(); ++row) {
        const double y = bottom - 1.3 * line * double(row);
        double right = area.right() - 8 * u;
        for (const std::size_t i : frame.Rows[row]) {
            const double width = metrics.horizontalAdvance(legend[i].Name);
            const QRectF box(right - width, y - 0.5 * line, width, line);
            painter.setPen(text);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, legend[i].Name);
            layout.Texts.push_back({legend[i].Name, box});
            painter.setPen(legend[i].Pen);
            painter.drawLine(QPointF(right - width - (SwatchWidth + SwatchGap) * u, y),
                             QPointF(right - width - SwatchGap * u, y));
            right -= width + (SwatchWidth + SwatchGap + ItemGap) * u;
        }
    }
    painter.restore();
    return layout;
}
