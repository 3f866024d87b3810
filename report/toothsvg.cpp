/*
 * Writes a tooth drawing as a standalone SVG document whose user unit is the millimetre: the gear
 * body filled behind the outline, the circles clipped to the drawing, the fillet circle, the
 * critical chord with its tangents, the load line and moment arm, then the labels and a caption
 * with sFn, hFe, ρF and αFen. The drawing sits in a group flipped by scale(1,-1), so tooth
 * coordinates (y up) are written unchanged, while labels stay outside it and negate y themselves.
 * Font sizes, line widths and dashes are fractions of the tooth depth. Circle labels are stacked
 * by SpreadLabels in a column left of the drawing, and flank labels are placed by a TLabelPlacer
 * clear of the marks.
 */
#include "report/toothsvg.h"

#include "report/toothlabels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

// Exact and Short call this, so a NaN or infinite coordinate stops the writing with
// invalid_argument instead of putting "nan" or "inf" into the file.
void Check(double v)
{
    if (!std::isfinite(v))
        throw std::invalid_argument("A tooth drawing holds a number that is not finite.");
}

// Shortest text that reads back as the same double.
std::string Exact(double v)
{
    Check(v);
    // The test is also true for -0.0, and the assignment turns it into +0.0, so to_chars writes
    // "0".
    if (v == 0)
        v = 0; // no "-0"
    char buffer[32];
    // Without a format, to_chars writes the shortest round-trip form, which always fits in 32
    // characters.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// Six decimals (a nanometre) for the many points of the outline, fewer for
// what is only filled.
std::string Short(double v, int decimals = 6)
{
    Check(v);
    char buffer[48];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    std::string s(buffer, r.ptr);
    // Trailing zeros are dropped, and then the point, so 1.250000 becomes "1.25" and 2.000000
    // becomes "2".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    // A tiny negative such as -0.0000001 at six decimals gives "-0.000000", which the trimming
    // leaves as "-0".
    if (s == "-0")
        s = "0";
    return s;
}

// Keeps all three decimals, so the caption values line up, for example 2.5 becomes "2.500".
std::string Fixed3(double v)
{
    char buffer[48];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    return std::string(buffer, r.ptr);
}

// Replaces the five XML special characters so that the title and label texts can go into element
// content.
std::string Escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Starts inverted (+∞ low, -∞ high) so that the first Add sets all four bounds.
struct TBox
{
    double X0 = INFINITY, Y0 = INFINITY, X1 = -INFINITY, Y1 = -INFINITY;
    void Add(TPoint p)
    {
        X0 = std::min(X0, p.X);
        X1 = std::max(X1, p.X);
        Y0 = std::min(Y0, p.Y);
        Y1 = std::max(Y1, p.Y);
    }
};

// The value goes in unescaped, so callers pass numbers and fixed strings only.
std::string Attr(const char *name, const std::string &value) { return std::string(" ") + name + "=\"" + value + "\""; }

std::string Circle(const char *id, TPoint c, double r, const std::string &style)
{
    return std::string("  <circle") + Attr("id", id) + Attr("cx", Exact(c.X)) + Attr("cy", Exact(c.Y)) +
           Attr("r", Exact(r)) + style + "/>\n";
}

std::string Line(const char *id, const char *cls, TPoint a, TPoint b, const std::string &style)
{
    std::string s = "  <line";
    if (id)
        s += Attr("id", id);
    if (cls)
        s += Attr("class", cls);
    return s + Attr("x1", Exact(a.X)) + Attr("y1", Exact(a.Y)) + Attr("x2", Exact(b.X)) + Attr("y2", Exact(b.Y)) +
           style + "/>\n";
}

// An unfilled, stroked shape; dashes is an SVG dash list, and an empty one gives a solid line.
std::string Stroke(const char *colour, double width, const std::string &dashes = {})
{
    std::string s = Attr("fill", "none") + Attr("stroke", colour) + Attr("stroke-width", Short(width));
    if (!dashes.empty())
        s += Attr("stroke-dasharray", dashes);
    return s;
}

// Width of a label in the font size, for placing it: sans-serif letters and
// digits are at most about 0.65 em wide.
double TextWidth(const std::string &text, double font)
{
    // Continuation bytes (10xxxxxx) are skipped, so each code point counts once; "dNf" at font 0.8
    // gives 3 × 0.65 × 0.8 = 1.56.
    std::size_t letters = 0;
    for (unsigned char c : text)
        letters += (c & 0xC0) != 0x80; // UTF-8: count the first byte of each letter
    return 0.65 * font * double(letters);
}

// x and y are in the unflipped SVG space, where y points down.
std::string Text(const char *cls, double x, double y, double font, const char *anchor, const std::string &text)
{
    return std::string("<text") + Attr("class", cls) + Attr("x", Short(x)) + Attr("y", Short(y)) +
           Attr("font-family", "sans-serif") + Attr("font-size", Short(font)) + Attr("text-anchor", anchor) +
           Attr("fill", "#1b2a3a") + ">" + Escaped(text) + "</text>\n";
}

} // namespace

std::string ToothSvg(const TToothDrawing &d, const std::string &title)
{
    // The body path and the angles use the outline's first and last points.
    if (d.Outline.size() < 2)
        throw std::invalid_argument("A tooth drawing without outline cannot be written.");
    const TPoint c = d.Centre;
    const double depth = std::fabs(d.TipRadius - d.RootRadius);
    Check(depth);
    // With zero depth every size derived below would be zero.
    if (!(depth > 0))
        throw std::invalid_argument("A tooth drawing without tooth depth cannot be written.");

    // The body of the gear behind the teeth, closed along a circle on the
    // body's side of the root circle: inside for an external gear, outside
    // for an internal wheel.
    const double bodyRadius = d.RootRadius + (d.Internal ? 0.6 : -0.6) * depth;
    // The angle is measured from the +y axis through the centre, positive towards +x, and onBody
    // inverts it at bodyRadius; with root radius 40 and tip radius 45 an external gear gets
    // bodyRadius 37.
    const auto angleOf = [&](TPoint p) { return std::atan2(p.X - c.X, p.Y - c.Y); };
    const auto onBody = [&](double a) {
        return TPoint{c.X + bodyRadius * std::sin(a), c.Y + bodyRadius * std::cos(a)};
    };
    const double first = angleOf(d.Outline.front());
    const double last = angleOf(d.Outline.back());
    std::string body = "M";
    for (TPoint p : d.Outline)
        body += " " + Short(p.X, 4) + "," + Short(p.Y, 4);
    constexpr int BodySteps = 48;
    // After the outline, the path returns along the body circle from the last point's angle to the
    // first point's angle in 48 steps (49 points, both ends included), closing the region behind
    // the tooth.
    for (int i = 0; i <= BodySteps; ++i) {
        const TPoint p = onBody(last + (first - last) * i / BodySteps);
        body += " " + Short(p.X, 4) + "," + Short(p.Y, 4);
    }
    body += " Z";

    // The box covers what the flipped group draws: the outline, the body arc's ends and its point
    // on the centre line (angle 0), the marks, and the fillet circle's bounding square.
    TBox box;
    for (TPoint p : d.Outline)
        box.Add(p);
    box.Add(onBody(first));
    box.Add(onBody(last));
    box.Add(onBody(0));
    for (TPoint p : {d.CriticalLeft, d.CriticalRight, d.LoadPoint, d.LoadLineOnCentreLine})
        box.Add(p);
    box.Add({d.FilletCentre.X - d.FilletRadius, d.FilletCentre.Y - d.FilletRadius});
    box.Add({d.FilletCentre.X + d.FilletRadius, d.FilletCentre.Y + d.FilletRadius});
    // These points are NaN when unknown and are then left out of the box.
    for (TPoint p : {d.StartOfActiveProfile, d.RootFormPoint})
        if (std::isfinite(p.X) && std::isfinite(p.Y))
            box.Add(p);
    // The margin is 6 % of the box's larger side.
    const double margin = 0.06 * std::max(box.X1 - box.X0, box.Y1 - box.Y0);
    const double font = 0.09 * depth;
    const double captionHeight = 2.8 * font;
    // The drawing, y up, and left of it the column of the circles' labels.
    const double left = box.X0 - margin, right = box.X1 + margin;
    const double low = box.Y0 - margin, high = box.Y1 + margin;
    const double labelFont = 0.08 * depth;
    const double labelLine = 1.25 * labelFont;
    const double leader = 1.2 * labelFont;
    const struct
    {
        const char *Symbol;
        double Radius;
        bool Limit;
    } circles[] = {{"dan", d.TipRadius, false},          {"den", d.LoadRadius, false},
                   {"dn", d.ReferenceRadius, false},     {"dbn", d.BaseRadius, false},
                   {"dfn", d.RootRadius, false},         {"dNf", d.StartOfActiveProfileRadius, true},
                   {"dFf", d.RootFormRadius, true}};
    double widest = 0;
    for (const auto &circle : circles)
        widest = std::max(widest, TextWidth(circle.Symbol, labelFont));
    // For example, "dan" at label font 0.4 is 0.78 wide, and with a 0.48 leader and a 0.2 gap the
    // column is 1.46 wide.
    const double column = widest + leader + 0.5 * labelFont;
    const double x0 = left - column;
    const double width = right - x0;
    // SVG's y points down: the top of the view is -(highest y).
    const double top = -high - captionHeight;
    // The height includes the caption band above the drawing, where the title and values go.
    const double height = high - low + captionHeight;

    // Line widths follow the tooth, so that the drawing looks alike for any module.
    const double thick = 0.012 * depth;
    const double thin = 0.005 * depth;
    const std::string dash = Short(4 * thin) + " " + Short(3 * thin);
    const std::string dashDot =
        Short(12 * thin) + " " + Short(3 * thin) + " " + Short(2 * thin) + " " + Short(3 * thin);
    const std::string dots = Short(thin) + " " + Short(2 * thin);

    // Tangents at the critical points, along the fillet from below the chord to above it.
    const auto [tr0, tr1] = CriticalTangent(d, true, 0.7 * depth);
    const auto [tl0, tl1] = CriticalTangent(d, false, 0.7 * depth);

    // sFn is the distance between the critical points; hFe is the vertical distance from where the
    // load line meets the centre line down to the chord's height.
    const double chord = std::hypot(d.CriticalRight.X - d.CriticalLeft.X, d.CriticalRight.Y - d.CriticalLeft.Y);
    const double arm = std::fabs(d.LoadLineOnCentreLine.Y - d.CriticalRight.Y);
    // atan(|tan|) folds the direction into 0..90° whatever its sign or quadrant: 110° gives tan =
    // -2.747 and so 70°.
    const double loadAngle = std::atan(std::fabs(std::tan(d.LoadDirection))) * 180 / Pi;
    const std::string values = "sFn " + Fixed3(chord) + " mm, hFe " + Fixed3(arm) + " mm, \u03c1F " +
                               Fixed3(d.FilletRadius) + " mm, \u03b1Fen " + Fixed3(loadAngle) + "\u00b0";
    // The foot is on the centre line at the chord's height, so the moment-arm line is vertical.
    const TPoint armFoot{0, d.CriticalRight.Y};
    const auto known = [](double v) { return std::isfinite(v) && v > 0; };
    const auto onTooth = [](TPoint p) { return std::isfinite(p.X) && std::isfinite(p.Y); };

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Because width and height are in mm and the viewBox is in drawing units, one unit prints as
    // one millimetre.
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"" + Attr("width", Short(width) + "mm") +
         Attr("height", Short(height) + "mm") +
         Attr("viewBox", Exact(x0) + " " + Exact(top) + " " + Exact(width) + " " + Exact(height)) + ">\n";
    s += "<title>" + Escaped(title) + "</title>\n";
    s += "<rect" + Attr("x", Exact(x0)) + Attr("y", Exact(top)) + Attr("width", Exact(width)) +
         Attr("height", Exact(height)) + Attr("fill", "white") + "/>\n";
    // The clip rectangle defined inside the group uses the same flipped tooth coordinates as the
    // circles it clips.
    s += "<g id=\"drawing\" transform=\"scale(1,-1)\">\n";
    // The circles end where the column of their labels begins.
    s += "  <clipPath id=\"view\"><rect" + Attr("x", Exact(left)) + Attr("y", Exact(low)) +
         Attr("width", Exact(right - left)) + Attr("height", Exact(high - low)) + "/></clipPath>\n";
    // The body is painted first, so the circles and the outline draw over it.
    s += "  <path" + Attr("d", body) + Attr("fill", "#cfdae6") + Attr("stroke", "none") + "/>\n";
    s += "  <g clip-path=\"url(#view)\">\n";
    s += Circle("root-circle", c, d.RootRadius, Stroke("#6b7785", thin));
    s += Circle("tip-circle", c, d.TipRadius, Stroke("#6b7785", thin));
    s += Circle("reference-circle", c, d.ReferenceRadius, Stroke("#6b7785", thin, dashDot));
    s += Circle("base-circle", c, d.BaseRadius, Stroke("#6b7785", thin, dash));
    s += Circle("load-circle", c, d.LoadRadius, Stroke("#2e6f40", thin, dash));
    // The start of active profile and root form circles are drawn only for a finite, positive
    // radius.
    if (known(d.StartOfActiveProfileRadius))
        s += Circle("active-profile-start", c, d.StartOfActiveProfileRadius, Stroke("#7b4fa6", thin, dots));
    if (known(d.RootFormRadius))
        s += Circle("form-circle", c, d.RootFormRadius, Stroke("#7b4fa6", thin, dots));
    s += "  </g>\n";
    // The tooth's centre line is x = 0, the same axis the moment-arm foot uses.
    s += Line("centre-line", nullptr, {0, low}, {0, high}, Stroke("#6b7785", thin, dashDot));
    std::string outline;
    // The outline keeps six decimals, while the filled body path uses four.
    for (TPoint p : d.Outline)
        outline += (outline.empty() ? "" : " ") + Short(p.X) + "," + Short(p.Y);
    s += "  <polyline" + Attr("id", "outline") + Attr("points", outline) + Stroke("#1b2a3a", thick) +
         Attr("stroke-linejoin", "round") + "/>\n";
    s += Line(nullptr, "tangent", tl0, tl1, Stroke("#b03a2e", thin));
    s += Line(nullptr, "tangent", tr0, tr1, Stroke("#b03a2e", thin));
    s += Circle("fillet-circle", d.FilletCentre, d.FilletRadius, Stroke("#c25e00", 1.4 * thin));
    s += Line("critical-chord", nullptr, d.CriticalLeft, d.CriticalRight, Stroke("#b03a2e", thick));
    s += Line("load-line", nullptr, d.LoadPoint, d.LoadLineOnCentreLine, Stroke("#2e6f40", thick));
    s += Line("moment-arm", nullptr, d.LoadLineOnCentreLine, armFoot, Stroke("#2e6f40", 0.6 * thick));
    s += Circle("load-point", d.LoadPoint, 2.5 * thick, Attr("fill", "#2e6f40"));
    const struct
    {
        const char *Id, *Symbol;
        TPoint Point;
    } flankMarks[] = {{"active-profile-start-point", "dNf", d.StartOfActiveProfile},
                      {"form-point", "dFf", d.RootFormPoint}};
    // A mark is drawn only where its point has finite coordinates.
    for (const auto &m : flankMarks)
        if (onTooth(m.Point))
            s += "  <circle" + Attr("id", m.Id) + Attr("class", "flank-mark") + Attr("cx", Exact(m.Point.X)) +
                 Attr("cy", Exact(m.Point.Y)) + Attr("r", Short(2 * thick)) + Attr("fill", "#7b4fa6") + "/>\n";
    s += "</g>\n";

    // Labels, outside the flipped group so that they read upright: y = -Y.
    const double shift = 0.35 * labelFont; // from the middle of a line to its baseline
    {
        // Only circles that enter the drawing area get a label; wanted holds each entry point's y
        // in SVG space.
        std::vector<TPoint> ends;
        std::vector<std::size_t> shown;
        std::vector<double> wanted;
        for (std::size_t i = 0; i < std::size(circles); ++i) {
            if (!known(circles[i].Radius))
                continue;
            if (const std::optional<TPoint> end = CircleEntry(c, circles[i].Radius, left, right, low, high)) {
                shown.push_back(i);
                ends.push_back(*end);
                wanted.push_back(-end->Y);
            }
        }
        // Positions come back one per wanted entry and in the same order, so at[k] belongs to
        // shown[k].
        const std::vector<double> at = SpreadLabels(wanted, labelLine, -high, -low);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const auto &circle = circles[shown[k]];
            const double textRight = left - leader;
            // The leader runs from just right of the text, horizontally to just before the
            // drawing's edge, then to the circle's entry point; the limit circles take the purple
            // of their dotted circles.
            s += "<polyline" + Attr("class", "circle-leader") +
                 Attr("points", Short(textRight + 0.2 * labelFont) + "," + Short(at[k]) + " " +
                                    Short(left - 0.3 * labelFont) + "," + Short(at[k]) + " " + Short(ends[k].X) +
                                    "," + Short(-ends[k].Y)) +
                 Stroke(circle.Limit ? "#7b4fa6" : "#6b7785", 0.6 * thin) + "/>\n";
            s += Text("circle-label", textRight, at[k] + shift, labelFont, "end", circle.Symbol);
        }
    }
    {
        // Near their points on the flank, clear of the marks and of the outline.
        const auto flip = [](TPoint p) { return TPoint{p.X, -p.Y}; };
        // The area is the drawing in SVG space: left, -high, right, -low.
        TLabelPlacer placer({left, -high, right, -low}, 0.15 * labelFont);
        placer.AvoidSegment(flip(d.CriticalLeft), flip(d.CriticalRight));
        placer.AvoidSegment(flip(d.LoadPoint), flip(d.LoadLineOnCentreLine));
        placer.AvoidSegment(flip(d.LoadLineOnCentreLine), flip(armFoot));
        placer.AvoidDisc(flip(d.FilletCentre), d.FilletRadius);
        // Off the outline, and well away from the load point, lest a label
        // seem to name it.
        for (std::size_t i = 1; i < d.Outline.size(); ++i)
            placer.AvoidOnRequest(flip(d.Outline[i - 1]), flip(d.Outline[i]));
        // Four edges of a square 2 × labelLine wide, centred on the load point.
        const TPoint load = flip(d.LoadPoint);
        const double wide = labelLine;
        const TPoint corners[] = {{load.X - wide, load.Y - wide},
                                  {load.X + wide, load.Y - wide},
                                  {load.X + wide, load.Y + wide},
                                  {load.X - wide, load.Y + wide}};
        for (int i = 0; i < 4; ++i)
            placer.AvoidOnRequest(corners[i], corners[(i + 1) % 4]);
        // Each box is 3 × thick on every side, larger than the marks drawn with radius 2 × thick
        // and 2.5 × thick.
        const double dot = 3 * thick;
        for (TPoint p : {d.LoadPoint, d.StartOfActiveProfile, d.RootFormPoint})
            if (onTooth(p))
                placer.AvoidBox({p.X - dot, -p.Y - dot, p.X + dot, -p.Y + dot});
        // The upper one first.
        const bool activeFirst = onTooth(d.StartOfActiveProfile) && !(d.RootFormPoint.Y > d.StartOfActiveProfile.Y);
        std::optional<TLabelBox> first;
        for (const bool active : {activeFirst, !activeFirst}) {
            const auto &m = flankMarks[active ? 0 : 1];
            if (!onTooth(m.Point))
                continue;
            const TPoint anchor = flip(m.Point);
            // The first box placed is passed to the second placement so that the two labels can be
            // kept apart.
            const TLabelBox box = placer.PlaceOnFlank(anchor, TextWidth(m.Symbol, labelFont), labelLine, first);
            if (!first)
                first = box;
            // The point of the box nearest the anchor; a leader is drawn only when it lies more
            // than half a font away.
            const TPoint near{std::clamp(anchor.X, box.Left, box.Right), std::clamp(anchor.Y, box.Top, box.Bottom)};
            if (std::hypot(near.X - anchor.X, near.Y - anchor.Y) > 0.5 * labelFont)
                s += Line(nullptr, "flank-leader", anchor, near, Stroke("#7b4fa6", 0.6 * thin));
            // The baseline sits shift below the box's vertical middle, as for the circle labels.
            s += Text("flank-label", box.Left, (box.Top + box.Bottom) / 2 + shift, labelFont, "start", m.Symbol);
        }
    }
    // The title's baseline is 1.1 font below the top and the values' baseline is 2.3 font below
    // it, both within the 2.8-font caption band.
    s += "<text" + Attr("x", Exact(left)) + Attr("y", Exact(top + 1.1 * font)) + Attr("font-family", "sans-serif") +
         Attr("font-size", Short(font)) + Attr("fill", "#1b2a3a") + ">" + Escaped(title) + "</text>\n";
    s += "<text id=\"values\"" + Attr("x", Exact(left)) + Attr("y", Exact(top + 2.3 * font)) +
         Attr("font-family", "sans-serif") + Attr("font-size", Short(0.8 * font)) + Attr("fill", "#1b2a3a") + ">" +
         Escaped(values) + "</text>\n";
    s += "</svg>\n";
    return s;
}
