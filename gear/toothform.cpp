#include "gear/toothform.h"

#include "gear/limits.h"
#include "gear/warnings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

// The tooth is the one GeneratedTooth describes, sampled into an outline of
// three teeth with the calculation's points marked on it. An internal wheel
// is drawn mirrored in y, so that it too grows outward.

namespace {

using GeneratedTooth::Polar;
using GeneratedTooth::TTooth;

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

TCalculationError Refused(bool wheel, const std::string &why)
{
    return TCalculationError(std::string("The tooth of the ") + (wheel ? "wheel" : "pinion") + " cannot be drawn: " + why);
}

} // namespace

TToothDrawing ToothDrawing(const TResultSet &result, bool wheel)
{
    const std::variant<TTooth, GeneratedTooth::TNoTooth> generated = GeneratedTooth::Generate(result, wheel);
    if (const auto *none = std::get_if<GeneratedTooth::TNoTooth>(&generated))
        throw Refused(wheel, none->RackTipRoundingsOverlap ? RackTipRadiusMessage(result, wheel) : none->Why);
    const TTooth &f = std::get<TTooth>(generated);
    const bool internal = f.Internal;
    const double mn = f.Mn, dn = f.Dn, den = f.Den, aFen = f.AFen, theta = f.Theta, rhoF = f.RhoF;
    // Half the promised chord error: the bisection judges a chord by its middle only.
    const double tolerance = 0.5e-5 * mn;

    const GeneratedTooth::TFormJoin join = GeneratedTooth::FormJoin(f);
    const double thetaJoin = join.Theta;
    const TPoint filletTop = join.FilletTop;
    const double formRadius = join.Radius;

    // Tip: a pointed tooth ends where its flanks meet on the centre line.
    double tipRadius = f.Ra;
    const bool pointed = f.FlankAngle(f.Ra) < 0;
    if (pointed) {
        if (f.FlankAngle(formRadius) <= 0)
            throw Refused(wheel, "its flanks meet below the root form circle.");
        tipRadius = GeneratedTooth::PointRadius(f, formRadius);
    }
    if (internal ? !(formRadius > f.Ra) : !(formRadius < f.Ra))
        throw Refused(wheel, "its root fillet reaches the tip circle, no flank remains.");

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
    const TGearResult &gear = wheel ? result.Wheel : result.Pinion;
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

TSegment CriticalTangent(const TToothDrawing &drawing, bool right, double length)
{
    const TPoint p = right ? drawing.CriticalRight : drawing.CriticalLeft;
    const double slant = drawing.Internal ? Pi / 3 : Pi / 6; // from the centre line
    // Wider towards the root: downward outside, upward inside an internal wheel.
    const double dx = (right ? 1 : -1) * std::sin(slant) * length / 2;
    const double dy = (drawing.Internal ? 1 : -1) * std::cos(slant) * length / 2;
    return {{p.X + dx, p.Y + dy}, {p.X - dx, p.Y - dy}};
}
