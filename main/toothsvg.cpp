#include "main/toothsvg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

void Check(double v)
{
    if (!std::isfinite(v))
        throw std::invalid_argument("A tooth drawing holds a number that is not finite.");
}

// Shortest text that reads back as the same double.
std::string Exact(double v)
{
    Check(v);
    if (v == 0)
        v = 0; // no "-0"
    char buffer[32];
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
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

std::string Fixed3(double v)
{
    char buffer[48];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    return std::string(buffer, r.ptr);
}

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

std::string Stroke(const char *colour, double width, const std::string &dashes = {})
{
    std::string s = Attr("fill", "none") + Attr("stroke", colour) + Attr("stroke-width", Short(width));
    if (!dashes.empty())
        s += Attr("stroke-dasharray", dashes);
    return s;
}

} // namespace

std::string ToothSvg(const TToothDrawing &d, const std::string &title)
{
    if (d.Outline.size() < 2)
        throw std::invalid_argument("A tooth drawing without outline cannot be written.");
    const TPoint c = d.Centre;
    const double depth = std::fabs(d.TipRadius - d.RootRadius);
    Check(depth);
    if (!(depth > 0))
        throw std::invalid_argument("A tooth drawing without tooth depth cannot be written.");

    // The body of the gear behind the teeth, closed along a circle on the
    // body's side of the root circle: inside for an external gear, outside
    // for an internal wheel.
    const double bodyRadius = d.RootRadius + (d.Internal ? 0.6 : -0.6) * depth;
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
    for (int i = 0; i <= BodySteps; ++i) {
        const TPoint p = onBody(last + (first - last) * i / BodySteps);
        body += " " + Short(p.X, 4) + "," + Short(p.Y, 4);
    }
    body += " Z";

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
    const double margin = 0.06 * std::max(box.X1 - box.X0, box.Y1 - box.Y0);
    const double font = 0.09 * depth;
    const double captionHeight = 2.8 * font;
    const double x0 = box.X0 - margin;
    const double width = box.X1 - box.X0 + 2 * margin;
    // SVG's y points down: the top of the view is -(highest y).
    const double top = -(box.Y1 + margin) - captionHeight;
    const double height = box.Y1 - box.Y0 + 2 * margin + captionHeight;

    // Line widths follow the tooth, so that the drawing looks alike for any module.
    const double thick = 0.012 * depth;
    const double thin = 0.005 * depth;
    const std::string dash = Short(4 * thin) + " " + Short(3 * thin);
    const std::string dashDot =
        Short(12 * thin) + " " + Short(3 * thin) + " " + Short(2 * thin) + " " + Short(3 * thin);

    // Tangents at the critical points, along the fillet from below the chord to above it.
    const auto [tr0, tr1] = CriticalTangent(d, true, 0.7 * depth);
    const auto [tl0, tl1] = CriticalTangent(d, false, 0.7 * depth);

    const double chord = std::hypot(d.CriticalRight.X - d.CriticalLeft.X, d.CriticalRight.Y - d.CriticalLeft.Y);
    const double arm = std::fabs(d.LoadLineOnCentreLine.Y - d.CriticalRight.Y);
    const double loadAngle = std::atan(std::fabs(std::tan(d.LoadDirection))) * 180 / Pi;
    const std::string values = "sFn " + Fixed3(chord) + " mm   hFe " + Fixed3(arm) + " mm   \u03c1F " +
                               Fixed3(d.FilletRadius) + " mm   \u03b1Fen " + Fixed3(loadAngle) + "\u00b0";

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"" + Attr("width", Short(width) + "mm") +
         Attr("height", Short(height) + "mm") +
         Attr("viewBox", Exact(x0) + " " + Exact(top) + " " + Exact(width) + " " + Exact(height)) + ">\n";
    s += "<title>" + Escaped(title) + "</title>\n";
    s += "<rect" + Attr("x", Exact(x0)) + Attr("y", Exact(top)) + Attr("width", Exact(width)) +
         Attr("height", Exact(height)) + Attr("fill", "white") + "/>\n";
    s += "<g id=\"drawing\" transform=\"scale(1,-1)\">\n";
    s += "  <path" + Attr("d", body) + Attr("fill", "#cfdae6") + Attr("stroke", "none") + "/>\n";
    s += Circle("root-circle", c, d.RootRadius, Stroke("#6b7785", thin));
    s += Circle("tip-circle", c, d.TipRadius, Stroke("#6b7785", thin));
    s += Circle("reference-circle", c, d.ReferenceRadius, Stroke("#6b7785", thin, dashDot));
    s += Circle("base-circle", c, d.BaseRadius, Stroke("#6b7785", thin, dash));
    s += Circle("load-circle", c, d.LoadRadius, Stroke("#2e6f40", thin, dash));
    s += Line("centre-line", nullptr, {0, box.Y0 - margin}, {0, box.Y1 + margin}, Stroke("#6b7785", thin, dashDot));
    std::string outline;
    for (TPoint p : d.Outline)
        outline += (outline.empty() ? "" : " ") + Short(p.X) + "," + Short(p.Y);
    s += "  <polyline" + Attr("id", "outline") + Attr("points", outline) + Stroke("#1b2a3a", thick) +
         Attr("stroke-linejoin", "round") + "/>\n";
    s += Line(nullptr, "tangent", tl0, tl1, Stroke("#b03a2e", thin));
    s += Line(nullptr, "tangent", tr0, tr1, Stroke("#b03a2e", thin));
    s += Circle("fillet-circle", d.FilletCentre, d.FilletRadius, Stroke("#c25e00", 1.4 * thin));
    s += Line("critical-chord", nullptr, d.CriticalLeft, d.CriticalRight, Stroke("#b03a2e", thick));
    s += Line("load-line", nullptr, d.LoadPoint, d.LoadLineOnCentreLine, Stroke("#2e6f40", thick));
    s += Circle("load-point", d.LoadPoint, 2.5 * thick, Attr("fill", "#2e6f40"));
    s += "</g>\n";
    s += "<text" + Attr("x", Exact(x0 + margin)) + Attr("y", Exact(top + 1.1 * font)) +
         Attr("font-family", "sans-serif") + Attr("font-size", Short(font)) + Attr("fill", "#1b2a3a") + ">" +
         Escaped(title) + "</text>\n";
    s += "<text id=\"values\"" + Attr("x", Exact(x0 + margin)) + Attr("y", Exact(top + 2.3 * font)) +
         Attr("font-family", "sans-serif") + Attr("font-size", Short(0.8 * font)) + Attr("fill", "#1b2a3a") + ">" +
         Escaped(values) + "</text>\n";
    s += "</svg>\n";
    return s;
}
