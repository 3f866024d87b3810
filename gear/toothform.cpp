#include "gear/toothform.h"

#include "gear/limits.h"
#include "gear/warnings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// The teeth are generated as the tooth-root calculation assumes: the basic
// rack rolls without slipping on the reference circle of the virtual gear,
// radius r = zn mn / 2 (negative for an internal wheel, whose rack rolls
// inside). Work is done in a frame with the gear centre at the origin and the
// rack's rolling line at y = r, where a rack point (u, v) - u along the
// rolling line from the tooth centre line, v from the rolling line towards
// the tooth tip - lies, after the gear turned by phi, at
//     Rot(phi) (u + r phi, r + v).
// The centre of the rack's tip rounding on the right of the tooth is
// (pi mn / 2 - E, G mn); the fillet is the envelope of that rounding, touched
// where its normal passes through the pitch point. Taking the angle between
// that normal, (-sin theta, -cos theta), and the rack's -v axis as the
// parameter theta (0 at the bottom of the rounding, pi/2 - alpha n where it
// meets the rack flank) gives
//     phi(theta) = (G mn tan theta - (pi mn / 2 - E)) / r,
//     P(theta) = Rot(phi) (G mn tan theta - rho sin theta, r + G mn - rho cos theta),
// with Rot(phi) turning counter-clockwise. The calculation's critical section
// is the point at its theta: there the fillet normal makes theta - phi = pi/3
// (pi/6 internal) with the centre line, the tangent 30 (60) degrees. An
// internal wheel is drawn mirrored in y, so that it too grows outward.

namespace {

double Involute(double a) { return std::tan(a) - a; }

struct TPolar
{
    double R, A; // radius, angle from the centre line towards +x
};

struct TForm
{
    double R, Sigma;         // signed rolling radius zn mn / 2, its sign
    double UM, VM, Rho;      // rack tip-rounding centre, its radius
    double Rb, Ra, Rf;       // base, tip, root radius
    double Psi0, InvAn;      // flank half angle at the reference circle, inv(alpha n)
    double HalfPitch;        // pi / |zn|

    double Phi(double theta) const { return (VM * std::tan(theta) - UM) / R; }

    // Point of the right fillet relative to the centre, y outward.
    TPoint Fillet(double theta) const
    {
        const double phi = Phi(theta);
        const double qx = VM * std::tan(theta) - Rho * std::sin(theta);
        const double qy = R + VM - Rho * std::cos(theta);
        const double c = std::cos(phi), s = std::sin(phi);
        return {qx * c - qy * s, Sigma * (qx * s + qy * c)};
    }
    // Unit normal of the right fillet pointing into the tooth, y outward.
    TPoint FilletNormal(double theta) const
    {
        const double b = theta - Phi(theta);
        return {-std::sin(b), -Sigma * std::cos(b)};
    }
    // Half angle of the tooth at radius r >= Rb on its involute flank.
    double FlankAngle(double r) const { return Psi0 + Sigma * (InvAn - Involute(std::acos(Rb / r))); }
    // Point of the right flank at roll parameter t = tan(alpha), radius Rb sqrt(1 + t^2).
    TPoint Flank(double t) const
    {
        const double r = Rb * std::sqrt(1 + t * t);
        const double a = Psi0 + Sigma * (InvAn - (t - std::atan(t)));
        return {r * std::sin(a), r * std::cos(a)};
    }
    double RollOf(double r) const { return std::sqrt(r * r - Rb * Rb) / Rb; }
};

TPolar Polar(TPoint p) { return {std::hypot(p.X, p.Y), std::atan2(p.X, p.Y)}; }

double Distance(TPoint a, TPoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// Appends the points of curve(t) for t in (t0, t1], bisecting until the curve
// leaves no chord by more than tolerance; first is curve(t0), already taken.
template <class Curve> class TSampler
{
public:
    TSampler(const Curve &curve, double tolerance, std::vector<TPoint> &out) : C(curve), Tol(tolerance), Out(out) {}

    void Run(double t0, double t1, TPoint first)
    {
        // Some pieces first, so that an S-bend cannot hide behind its chord.
        constexpr int Pieces = 8;
        double a = t0;
        TPoint pa = first;
        for (int i = 1; i <= Pieces; ++i) {
            const double b = i == Pieces ? t1 : t0 + (t1 - t0) * i / Pieces;
            const TPoint pb = C(b);
            Split(a, pa, b, pb, 0);
            a = b;
            pa = pb;
        }
    }

private:
    void Split(double a, TPoint pa, double b, TPoint pb, int depth)
    {
        const double m = 0.5 * (a + b);
        const TPoint pm = C(m);
        const double chord = Distance(pa, pb);
        const double deviation =
            chord == 0 ? Distance(pa, pm)
                       : std::fabs((pb.X - pa.X) * (pm.Y - pa.Y) - (pb.Y - pa.Y) * (pm.X - pa.X)) / chord;
        if (deviation > Tol && depth < 16) {
            Split(a, pa, m, pm, depth + 1);
            Split(m, pm, b, pb, depth + 1);
        } else {
            Out.push_back(pb);
        }
    }

    const Curve &C;
    double Tol;
    std::vector<TPoint> &Out;
};

template <class Curve>
void Sample(const Curve &curve, double t0, double t1, double tolerance, std::vector<TPoint> &out)
{
    TSampler<Curve>(curve, tolerance, out).Run(t0, t1, curve(t0));
}

// The half of the outline right of the centre line, from the tip (or the
// point of a pointed tooth) down to the middle of the tooth space, relative to
// the gear centre.
struct THalf
{
    std::vector<TPoint> Points;
    std::vector<TOutlinePart> Part;
    void Add(TPoint p, TOutlinePart part)
    {
        Points.push_back(p);
        Part.push_back(part);
    }
    void AddAll(const std::vector<TPoint> &points, TOutlinePart part)
    {
        for (TPoint p : points)
            Add(p, part);
    }
};

// Bisects between a, where inside(a) holds, and b, where it does not, to the
// last bit or until done(a, b); returns the last point found where it holds.
template <class Inside, class Done> double Bisect(Inside inside, double a, double b, Done done)
{
    for (int i = 0; i < 200 && !done(a, b); ++i) {
        const double m = 0.5 * (a + b);
        if (m == a || m == b)
            break;
        (inside(m) ? a : b) = m;
    }
    return a;
}

template <class Inside> double Bisect(Inside inside, double a, double b)
{
    return Bisect(inside, a, b, [](double, double) { return false; });
}

} // namespace

namespace {

// What the form radius is asked for: to be compared with Radius only, so
// that a bound on the same side of it, farther than Margin, will do.
struct TFormComparison
{
    double Radius = std::numeric_limits<double>::quiet_NaN();
    double Margin = 0;
};

// The drawing; with formRadiusOnly, only the radius where the generated
// fillet meets the flank, stored there, and an empty drawing; with a
// comparison too, that radius or a bound of it as the comparison allows.
TToothDrawing Draw(const TResultSet &result, bool wheel, double *formRadiusOnly, TFormComparison comparison = {})
{
    const TGearResult &gear = wheel ? result.Wheel : result.Pinion;
    const std::string role = wheel ? "wheel" : "pinion";
    const auto fail = [&](const std::string &why) {
        return TCalculationError("The tooth of the " + role + " cannot be drawn: " + why);
    };
    const auto need = [&](double v, const char *what) {
        if (v == UnsetValue || !std::isfinite(v))
            throw fail(std::string(what) + " has not been computed.");
        return v;
    };
    const TToothRootValues &root = gear.ToothRoot;
    const double mn = need(result.BasicRack.NormalModule, "the normal module");
    const double an = need(result.BasicRack.NormalPressureAngle, "the normal pressure angle");
    const double x = need(gear.RackShiftCoefficient, "its rack shift coefficient");
    const double hfP = need(gear.Deddendum, "its dedendum");
    const double zn = need(gear.VirtualNumberOfTeeth, "its virtual number of teeth");
    const double dn = need(gear.VirtualReferenceDiameter, "its virtual reference diameter");
    const double dbn = need(gear.VirtualBaseDiameter, "its virtual base diameter");
    const double dan = need(gear.VirtualTipDiameter, "its virtual tip diameter");
    const double den = need(root.LoadPointDiameter, "its load point diameter");
    const double aFen = need(root.LoadDirectionAngle, "its load direction angle");
    const double rho = need(root.FilletRadius, "its fillet radius");
    const double E = need(root.AuxiliaryE, "its auxiliary value E");
    const double G = need(root.AuxiliaryG, "its auxiliary value G");
    const double theta = need(root.CriticalSectionAngle, "its critical section angle");
    const double rhoF = need(gear.CriticalFilletRadius, "its critical fillet radius");
    need(gear.ToothRootChord, "its tooth root chord");
    need(gear.BendingMomentArm, "its bending moment arm");
    // Internal exactly as the tooth-root calculation decides it.
    const bool internal = !(gear.NumberOfTeeth > 0);
    if (mn <= 0)
        throw fail("the normal module is not positive.");
    if (zn == 0 || (zn < 0) != internal)
        throw fail("its virtual number of teeth does not fit its number of teeth.");
    if (!(dbn > 0) || !(dan > dbn) || !(den >= dbn))
        throw fail("its virtual tip circle or load point lies inside its virtual base circle.");

    TForm f{};
    f.R = zn * mn / 2;
    f.Sigma = internal ? -1 : 1;
    f.UM = Pi / 2 * mn - E;
    f.VM = G * mn;
    f.Rho = rho;
    f.Rb = dbn / 2;
    f.Ra = dan / 2;
    f.Rf = dn / 2 + f.Sigma * (x * mn - hfP);
    f.Psi0 = (Pi / 2 + 2 * x * std::tan(an)) / std::fabs(zn);
    f.InvAn = Involute(an);
    f.HalfPitch = Pi / std::fabs(zn);
    // Half the promised chord error: the bisection judges a chord by its middle only.
    const double tolerance = 0.5e-5 * mn;
    if (!(f.Rf > 0))
        throw fail("its root circle has no positive radius.");
    // E is how far the centre of a tip rounding lies from the middle of the
    // rack tooth. Below 0, a rounding touching one flank would reach through
    // the other: the fillet radius is larger than the rack's tip allows.
    if (E < 0) {
        // The warning's message asks the limits, which ask for this radius.
        if (formRadiusOnly != nullptr)
            throw TCalculationError("no tooth");
        throw fail(RackTipRadiusMessage(result, wheel));
    }

    // The rack flank generates the involute down to where its straight part
    // ends above the tip rounding, at depth vK below the rolling line: there
    // it touches the line of action t = -vK / sin(alpha n) from the pitch
    // point. Past the base circle's point of tangency (an undercut flank) it
    // generates the involute down to the base circle.
    const double significant = 1e-9 * mn;
    const double alongFromBase = f.R * std::sin(an) + (f.VM - rho * std::sin(an)) / std::sin(an);
    const double flankEnd = !internal && alongFromBase <= 0 ? f.Rb : std::hypot(f.Rb, alongFromBase);
    // Signed distance of a fillet point outside the flank (positive: in the
    // tooth space) where the two lie at one radius; elsewhere the fillet
    // cuts no flank.
    const auto outside = [&](double t) {
        const TPolar p = Polar(f.Fillet(t));
        if (p.R < f.Rb || (internal ? p.R > flankEnd + significant : p.R < flankEnd - significant))
            return -std::numeric_limits<double>::infinity();
        return p.R * (p.A - f.FlankAngle(p.R));
    };
    // The fillet ends at the flank: where the straight part of the rack flank
    // meets its tip rounding (the fillet then touches the flank), or higher
    // up the fillet where it crosses the flank. That happens when the
    // rounding undercuts the flank of a small pinion, and inside an internal
    // wheel, where the rack rolling along the curved pitch circle lets the
    // fillet fold back across the flank just below its end. Scanning down
    // from that end, the first change of side is the crossing.
    const double thetaMax = Pi / 2 - an;
    double thetaJoin = thetaMax;
    // A bound of the form radius that settled a comparison.
    double settledRadius = TToothDrawing::NotANumber;
    {
        constexpr int Steps = 400;
        double previous = outside(thetaMax);
        double previousTheta = thetaMax;
        for (int i = 1; i <= Steps; ++i) {
            const double t = thetaMax * (1 - double(i) / Steps);
            const double v = outside(t);
            if (std::fabs(v) <= significant)
                continue;
            if (std::fabs(previous) > significant && (v > 0) != (previous > 0)) {
                const auto inside = [&](double s) { return (outside(s) > 0) == (v > 0); };
                // The fillet's radius grows with theta while the rounding's
                // centre lies inside the rolling circle (VM < 0: r^2 then has
                // a positive derivative on 0 < theta < pi/2 as long as the
                // root circle is positive), so the crossing's radius lies
                // between the radii at the ends of each bracket: a
                // comparison may stop the bisection once they are both
                // clearly on one side of the radius compared with.
                const bool comparing = formRadiusOnly != nullptr && !std::isnan(comparison.Radius) && !internal &&
                                       f.VM < 0 && f.Rho >= 0;
                const auto radius = [&](double s) { return std::max(Polar(f.Fillet(s)).R, f.Rb); };
                double low = TToothDrawing::NotANumber, lowRadius = 0, high = TToothDrawing::NotANumber, highRadius = 0;
                const auto onOneSide = [&](double a, double b) {
                    if (!comparing)
                        return false;
                    if (a != low)
                        low = a, lowRadius = radius(a);
                    if (b != high)
                        high = b, highRadius = radius(b);
                    if (lowRadius > comparison.Radius + comparison.Margin)
                        settledRadius = lowRadius;
                    else if (highRadius < comparison.Radius - comparison.Margin)
                        settledRadius = highRadius;
                    return !std::isnan(settledRadius);
                };
                thetaJoin = Bisect(inside, t, previousTheta, onOneSide);
                break;
            }
            previous = v;
            previousTheta = t;
        }
    }
    if (!std::isnan(settledRadius)) {
        *formRadiusOnly = settledRadius;
        return {};
    }
    const TPoint filletTop = f.Fillet(thetaJoin);
    const double formRadius = std::max(Polar(filletTop).R, f.Rb);
    if (formRadiusOnly != nullptr) {
        *formRadiusOnly = formRadius;
        return {};
    }

    // Tip: a pointed tooth ends where its flanks meet on the centre line.
    double tipRadius = f.Ra;
    const bool pointed = f.FlankAngle(f.Ra) < 0;
    if (pointed) {
        if (f.FlankAngle(formRadius) <= 0)
            throw fail("its flanks meet below the root form circle.");
        tipRadius = Bisect([&](double r) { return f.FlankAngle(r) > 0; }, formRadius, f.Ra);
    }
    if (internal ? !(formRadius > f.Ra) : !(formRadius < f.Ra))
        throw fail("its root fillet reaches the tip circle, no flank remains.");

    THalf half;
    std::vector<TPoint> points;
    // Tip arc.
    if (!pointed) {
        const double psiA = f.FlankAngle(f.Ra);
        const auto arc = [&](double a) { return TPoint{f.Ra * std::sin(a), f.Ra * std::cos(a)}; };
        half.Add(arc(0), TOutlinePart::Tip);
        Sample(arc, 0, psiA, tolerance, points);
        half.AddAll(points, TOutlinePart::Tip);
    } else {
        half.Add(TPoint{0, tipRadius}, TOutlinePart::Flank);
    }
    // Flank, split at the load point so that it is a point of the outline.
    const auto flank = [&](double t) { return f.Flank(t); };
    const double tTop = f.RollOf(tipRadius);
    const double tForm = f.RollOf(formRadius);
    const double tLoad = f.RollOf(den / 2);
    points.clear();
    if ((tLoad - tTop) * (tForm - tLoad) > 0) {
        Sample(flank, tTop, tLoad, tolerance, points);
        Sample(flank, tLoad, tForm, tolerance, points);
    } else {
        Sample(flank, tTop, tForm, tolerance, points);
    }
    half.AddAll(points, TOutlinePart::Flank);
    // Fillet, split at the critical section.
    const auto fillet = [&](double t) { return f.Fillet(t); };
    points.clear();
    if (Distance(filletTop, half.Points.back()) > 1e-12 * mn)
        points.push_back(filletTop);
    if (theta > 0 && theta < thetaJoin) {
        Sample(fillet, thetaJoin, theta, tolerance, points);
        Sample(fillet, theta, 0, tolerance, points);
    } else {
        Sample(fillet, thetaJoin, 0, tolerance, points);
    }
    half.AddAll(points, TOutlinePart::Fillet);
    // Root circle to the middle of the space.
    const double bottom = Polar(half.Points.back()).A;
    const auto rootArc = [&](double a) { return TPoint{f.Rf * std::sin(a), f.Rf * std::cos(a)}; };
    points.clear();
    Sample(rootArc, bottom, f.HalfPitch, tolerance, points);
    half.AddAll(points, TOutlinePart::Root);

    // One tooth from the middle of the space on its left to the one on its
    // right, then its neighbours turned by one pitch each way.
    std::vector<TPoint> tooth;
    std::vector<TOutlinePart> parts;
    for (std::size_t i = half.Points.size(); i-- > 1;) {
        tooth.push_back({-half.Points[i].X, half.Points[i].Y});
        parts.push_back(half.Part[i]);
    }
    tooth.insert(tooth.end(), half.Points.begin(), half.Points.end());
    parts.insert(parts.end(), half.Part.begin(), half.Part.end());

    TToothDrawing d;
    d.Internal = internal;
    d.Centre = {0, -dn / 2};
    const auto place = [&](TPoint p, double turn) {
        // Turning by +turn moves a point towards +x.
        const double c = std::cos(turn), s = std::sin(turn);
        return TPoint{p.X * c + p.Y * s, d.Centre.Y + p.Y * c - p.X * s};
    };
    for (int k = -1; k <= 1; ++k) {
        const double turn = 2 * f.HalfPitch * k;
        for (std::size_t i = k == -1 ? 0 : 1; i < tooth.size(); ++i) {
            d.Outline.push_back(k == 0 ? place(tooth[i], 0) : place(tooth[i], turn));
            d.Part.push_back(parts[i]);
        }
    }

    const TPoint critical = place(f.Fillet(theta), 0);
    d.CriticalRight = critical;
    d.CriticalLeft = {-critical.X, critical.Y};
    d.LoadRadius = den / 2;
    d.LoadPoint = place(f.Flank(tLoad), 0); // as the outline has it
    d.LoadDirection = internal ? Pi - aFen : Pi + aFen;
    d.LoadLineOnCentreLine = {0, d.LoadPoint.Y - d.LoadPoint.X * std::tan(d.LoadDirection)};
    const TPoint normal = f.FilletNormal(theta);
    d.FilletCentre = {critical.X - rhoF * normal.X, critical.Y - rhoF * normal.Y};
    d.FilletRadius = rhoF;
    d.TipRadius = f.Ra;
    d.RootRadius = f.Rf;
    d.BaseRadius = f.Rb;
    d.ReferenceRadius = dn / 2;
    d.FormRadius = formRadius;

    // dNf and dFf at their height on the virtual gear, as the tip is carried
    // over; their points on the right flank, which the load acts on.
    const TGearLimits limits = wheel ? LimitsOf(result).Wheel : LimitsOf(result).Pinion;
    const double reference = gear.ReferenceDiameter;
    const auto carried = [&](double diameter) {
        return reference == UnsetValue || diameter == UnsetValue ? TToothDrawing::NotANumber
                                                                 : (dn + diameter - reference) / 2;
    };
    const auto onTooth = [&](double r) {
        const TPoint none{TToothDrawing::NotANumber, TToothDrawing::NotANumber};
        if (!std::isfinite(r))
            return none;
        if (r >= std::min(formRadius, tipRadius) && r <= std::max(formRadius, tipRadius))
            return place(f.Flank(f.RollOf(r)), 0);
        // Off the involute: where the outline of the right half crosses the
        // circle, between two of its points and then onto the circle.
        for (std::size_t i = 1; i < half.Points.size(); ++i) {
            const TPoint a = half.Points[i - 1], b = half.Points[i];
            const double ra = Polar(a).R, rb = Polar(b).R;
            if (ra == rb || (ra - r) * (rb - r) > 0)
                continue;
            const double share = (ra - r) / (ra - rb);
            const TPoint p{a.X + share * (b.X - a.X), a.Y + share * (b.Y - a.Y)};
            const double k = r / Polar(p).R;
            return place({p.X * k, p.Y * k}, 0);
        }
        return none;
    };
    d.StartOfActiveProfileRadius = carried(limits.StartOfActiveProfileDiameter);
    d.RootFormRadius = carried(limits.RootFormDiameter);
    d.StartOfActiveProfile = onTooth(d.StartOfActiveProfileRadius);
    d.RootFormPoint = onTooth(d.RootFormRadius);
    return d;
}

} // namespace

TToothDrawing ToothDrawing(const TResultSet &result, bool wheel) { return Draw(result, wheel, nullptr); }

double GeneratedFormRadius(const TResultSet &result, bool wheel, double comparedWith, double margin)
{
    double radius = std::numeric_limits<double>::quiet_NaN();
    try {
        Draw(result, wheel, &radius, {comparedWith, margin});
    } catch (const TCalculationError &) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return radius;
}

TSegment CriticalTangent(const TToothDrawing &drawing, bool right, double length)
{
    const TPoint p = right ? drawing.CriticalRight : drawing.CriticalLeft;
    const double slant = drawing.Internal ? Pi / 3 : Pi / 6; // from the centre line
    // Wider towards the root: downward outside, upward inside an internal wheel.
    const double dx = (right ? 1 : -1) * std::sin(slant) * length / 2;
    const double dy = (drawing.Internal ? 1 : -1) * std::cos(slant) * length / 2;
    return {{p.X + dx, p.Y + dy}, {p.X - dx, p.Y - dy}};
}
