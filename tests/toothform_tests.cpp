// The tooth drawing against the tooth-root numbers: the critical chord is sFn
// long, the load line crosses the centre line hFe from it, the fillet's
// circle of curvature there has radius rhoF; the outline is made of the
// involute of the virtual base circle, the tip and root circles and the
// envelope of the rack's tip rounding, which the tests rebuild from the
// rolling rack on their own. And the SVG of a drawing, read back.

#include "gear/calculation.h"
#include "gear/limits.h"
#include "gear/toothform.h"
#include "gear/warnings.h"
#include "report/toothsvg.h"
#include "workedexamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <array>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using WorkedExamples::Gear;

// The worked examples' rack (mn = 2, alpha n = 20 degrees), the pair at zero
// normal base backlash.
TInputSet Pair(double betaDegrees, const TGearInput &pinion, const TGearInput &wheel)
{
    TInputSet input = WorkedExamples::Rack(betaDegrees);
    input.Pinion = pinion;
    input.Wheel = wheel;
    input.Arrangement = TEntered::Second;
    input.NormalBaseBacklash = 0;
    return input;
}

TInputSet UndercutPinion() { return Pair(0, Gear(8, 0, 20), Gear(40, 0, 20)); }
TInputSet LargeShift()
{
    TInputSet input = Pair(20, Gear(18, 0.8, 40), Gear(45, -0.8, 40));
    input.NormalModule = 5;
    for (TGearInput *g : {&input.Pinion, &input.Wheel}) {
        g->Addendum = 5;
        g->Deddendum = 6.25;
        g->RootFilletRadius = 1.9;
    }
    return input;
}
// Shifted so far that its flanks meet below the tip circle.
TInputSet PointedPinion() { return Pair(0, Gear(10, 1.0, 20), Gear(40, 0, 20)); }
TInputSet ResidualUndercut()
{
    TInputSet input = WorkedExamples::SpurCentreDistance();
    input.Pinion.ResidualFilletUndercut = 0.1;
    input.Wheel.ResidualFilletUndercut = 0.05;
    return input;
}
// A tip rounding larger than the rack's tip allows (E < 0).
TInputSet OverlappingRoundings()
{
    TInputSet input = WorkedExamples::SpurCentreDistance();
    input.Pinion.RootFilletRadius = 1.0;
    input.Wheel.RootFilletRadius = 1.0;
    return input;
}

struct TCase
{
    const char *Name;
    TInputSet Input;
    bool Wheel;
};

std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    const std::pair<const char *, TInputSet> inputs[] = {
        {"worked spur", WorkedExamples::SpurCentreDistance()},
        {"worked helical", WorkedExamples::HelicalBacklash()},
        {"worked shifted", WorkedExamples::ShiftedTransverseBacklash()},
        {"worked internal", WorkedExamples::InternalWheel()},
        {"undercut z = 8", UndercutPinion()},
        {"large shift x = +0.8/-0.8", LargeShift()},
        {"residual undercut", ResidualUndercut()},
        {"pointed z = 10, x = +1.0", PointedPinion()},
    };
    for (const auto &[name, input] : inputs)
        for (bool wheel : {false, true})
            cases.push_back({name, input, wheel});
    return cases;
}

std::string CaseName(const TCase &c) { return std::string(c.Name) + (c.Wheel ? ", wheel" : ", pinion"); }
void PrintTo(const TCase &c, std::ostream *os) { *os << CaseName(c); }

TPoint Minus(TPoint a, TPoint b) { return {a.X - b.X, a.Y - b.Y}; }
double Dot(TPoint a, TPoint b) { return a.X * b.X + a.Y * b.Y; }
double Cross(TPoint a, TPoint b) { return a.X * b.Y - a.Y * b.X; }
double Length(TPoint a) { return std::hypot(a.X, a.Y); }
double Involute(double a) { return std::tan(a) - a; }

// The basic rack rolling on the reference circle of the virtual gear, built
// here from the numbers of the result alone: the centre M of its tip rounding
// right of the tooth, at (pi mn / 2 - E, G mn) from the tooth centre line and
// the rolling line, traces a trochoid, and the fillet is where the rounding
// touches its envelope: rho from M, on the line through M and the pitch point.
struct TRack
{
    double Mn, An, Rho, R, Sigma, U, V, Dn;

    TRack(const TResultSet &result, const TGearResult &g)
    {
        Mn = result.BasicRack.NormalModule;
        An = result.BasicRack.NormalPressureAngle;
        Rho = g.ToothRoot.FilletRadius;
        R = g.VirtualNumberOfTeeth * Mn / 2; // negative inside an internal wheel
        Sigma = R < 0 ? -1 : 1;
        U = Pi / 2 * Mn - g.ToothRoot.AuxiliaryE;
        V = g.ToothRoot.AuxiliaryG * Mn;
        Dn = g.VirtualReferenceDiameter;
    }
    // The vector (a, b) of the rack after the gear turned by phi, y outward
    // (an internal wheel mirrored).
    TPoint Turned(double phi, double a, double b) const
    {
        const double c = std::cos(phi), s = std::sin(phi);
        return {a * c - b * s, Sigma * (a * s + b * c)};
    }
    TPoint InDrawing(TPoint fromCentre) const { return {fromCentre.X, fromCentre.Y - Dn / 2}; }
    // M with its first and second derivative.
    TPoint M(double phi) const { return InDrawing(Turned(phi, U + R * phi, R + V)); }
    TPoint M1(double phi) const { return Turned(phi, R - (R + V), U + R * phi); }
    TPoint M2(double phi) const { return Turned(phi, -(U + R * phi), 2 * R - (R + V)); }
    TPoint PitchPoint(double phi) const { return InDrawing(Turned(phi, 0, R)); }
    // Where the rounding touches the envelope: on its line through the pitch
    // point, on the side that faces the gear, towards the rack's tip line.
    TPoint Touching(double phi) const
    {
        const TPoint m = M(phi), line = Minus(m, PitchPoint(phi));
        const double k = (Dot(line, Turned(phi, 0, 1)) > 0 ? -Rho : Rho) / Length(line);
        return {m.X + k * line.X, m.Y + k * line.Y};
    }

    // The turns at which p lies on a normal of the trochoid, (p - M) . M' = 0:
    // a scan over two pitches each way, refined by Newton.
    std::vector<double> Normals(TPoint p) const
    {
        constexpr int Steps = 2000;
        const double range = 2 * 2 * Pi / std::fabs(2 * R / Mn); // two pitches
        const auto g = [&](double phi) { return Dot(Minus(p, M(phi)), M1(phi)); };
        std::vector<double> found;
        double a = -range, ga = g(a);
        for (int i = 1; i <= Steps; ++i) {
            const double b = range * (2.0 * i / Steps - 1), gb = g(b);
            if ((ga > 0) != (gb > 0)) {
                double phi = 0.5 * (a + b);
                for (int k = 0; k < 60; ++k) {
                    const double step = g(phi) / (Dot(Minus(p, M(phi)), M2(phi)) - Dot(M1(phi), M1(phi)));
                    phi -= step;
                    if (std::fabs(step) < 1e-16)
                        break;
                }
                found.push_back(phi);
            }
            a = b;
            ga = gb;
        }
        return found;
    }
    // Nearest the rounding's centre comes to p while the rack rolls by.
    double Clearance(TPoint p) const
    {
        double least = INFINITY;
        for (double phi : Normals(p))
            least = std::min(least, Length(Minus(p, M(phi))));
        return least;
    }
    // How deep p lies in the straight part of the rack flank that meets the
    // rounding, at the deepest turn of a scan over two pitches each way.
    double FlankPenetration(TPoint p) const
    {
        const double kU = U - Rho * std::cos(An), kV = V - Rho * std::sin(An); // where flank and rounding meet
        const double x = p.X, y = Sigma * (p.Y + Dn / 2);
        double deepest = -INFINITY;
        constexpr int Steps = 4000;
        const double range = 2 * 2 * Pi / std::fabs(2 * R / Mn);
        for (int i = 0; i <= Steps; ++i) {
            const double phi = range * (2.0 * i / Steps - 1), c = std::cos(phi), s = std::sin(phi);
            const double u = x * c + y * s - R * phi, v = -x * s + y * c - R;
            if (v >= kV && u <= Pi / 2 * Mn)
                deepest = std::max(deepest, (u - kU) * std::cos(An) + (v - kV) * std::sin(An));
        }
        return deepest;
    }
    // The turn at which the rounding touches nearest to p.
    double Generating(TPoint p) const
    {
        double best = NAN, bestDistance = INFINITY;
        for (double phi : Normals(p)) {
            const double d = Length(Minus(p, Touching(phi)));
            if (d < bestDistance) {
                bestDistance = d;
                best = phi;
            }
        }
        return best;
    }
    double OffFillet(TPoint p) const { return Length(Minus(p, M(Generating(p)))) - Rho; }
    // Centre of curvature of the trochoid, which an offset curve shares.
    TPoint CurvatureCentre(double phi) const
    {
        const TPoint d1 = M1(phi), d2 = M2(phi);
        const double k = Dot(d1, d1) / Cross(d1, d2);
        const TPoint m = M(phi);
        return {m.X - k * d1.Y, m.Y + k * d1.X};
    }
};

// A point of the right half as radius and angle from the centre line.
struct TPolar
{
    double R, A;
};
TPolar Polar(const TToothDrawing &d, TPoint p)
{
    const TPoint v = Minus(p, d.Centre);
    return {Length(v), std::atan2(v.X, v.Y)};
}

// How far p lies off the involute flank of the base circle whose tooth is, at
// the reference circle, as thick as the rack's space there: (pi/2 + 2 x tan
// alpha n) / |zn| is the half angle. The involute's normal touches the base
// circle, so an angle off it is rb times that angle away from it.
double OffFlank(const TToothDrawing &d, const TResultSet &r, const TGearResult &g, TPoint p)
{
    const double an = r.BasicRack.NormalPressureAngle;
    const double sigma = d.Internal ? -1 : 1;
    const double psi0 = (Pi / 2 + 2 * g.RackShiftCoefficient * std::tan(an)) / std::fabs(g.VirtualNumberOfTeeth);
    const TPolar q = Polar(d, p);
    const double rb = g.VirtualBaseDiameter / 2;
    const double expected = psi0 + sigma * (Involute(an) - Involute(std::acos(rb / q.R)));
    return rb * (std::fabs(q.A) - expected);
}

class ToothDrawingCase : public testing::TestWithParam<TCase>
{
protected:
    void SetUp() override
    {
        Result = Calculate(GetParam().Input);
        G = GetParam().Wheel ? &Result.Wheel : &Result.Pinion;
        Drawing = ToothDrawing(Result, GetParam().Wheel);
        Mn = Result.BasicRack.NormalModule;
        HalfPitch = Pi / std::fabs(G->VirtualNumberOfTeeth);
    }
    // Points of the drawn tooth (not its neighbours) right of its centre line.
    std::vector<std::size_t> RightHalf() const
    {
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < Drawing.Outline.size(); ++i) {
            const TPolar p = Polar(Drawing, Drawing.Outline[i]);
            if (p.A >= 0 && p.A <= HalfPitch * (1 + 1e-12))
                indices.push_back(i);
        }
        return indices;
    }
    // The gear's tip is thinner than nothing.
    bool Pointed() const { return G->TipToothThickness <= 0; }
    bool IsVertex(TPoint p) const
    {
        for (TPoint q : Drawing.Outline)
            if (q.X == p.X && q.Y == p.Y)
                return true;
        return false;
    }

    TResultSet Result;
    const TGearResult *G = nullptr;
    TToothDrawing Drawing;
    double Mn = 0, HalfPitch = 0;
};

TEST_P(ToothDrawingCase, CriticalChordIsSFnLongAndTouchesTheFilletsAtTheTangentAngle)
{
    const TToothDrawing &d = Drawing;
    EXPECT_NEAR(Length(Minus(d.CriticalRight, d.CriticalLeft)), G->ToothRootChord, 1e-9 * Mn);
    EXPECT_EQ(d.CriticalLeft.X, -d.CriticalRight.X);
    EXPECT_EQ(d.CriticalLeft.Y, d.CriticalRight.Y);
    EXPECT_TRUE(IsVertex(d.CriticalRight));
    EXPECT_TRUE(IsVertex(d.CriticalLeft));

    // On the envelope of the tip rounding, where its tangent is inclined at
    // 30 degrees to the centre line (60 degrees inside an internal wheel).
    const TRack rack(Result, *G);
    const double phi = rack.Generating(d.CriticalRight);
    EXPECT_NEAR(Length(Minus(d.CriticalRight, rack.Touching(phi))), 0, 1e-9 * Mn);
    const TPoint tangent = rack.M1(phi);
    const double inclination = std::atan2(std::fabs(tangent.X), std::fabs(tangent.Y));
    EXPECT_NEAR(inclination, d.Internal ? Pi / 3 : Pi / 6, 1e-9);
    // The tooth widens towards its root across the chord.
    EXPECT_EQ(tangent.X * tangent.Y < 0, !d.Internal) << "tangent " << tangent.X << ", " << tangent.Y;
}

TEST_P(ToothDrawingCase, LoadLineMeetsTheCentreLineHFeFromTheChordAlongTheLineOfAction)
{
    const TToothDrawing &d = Drawing;
    const TPoint direction{std::cos(d.LoadDirection), std::sin(d.LoadDirection)};
    const TPoint crossing = d.LoadLineOnCentreLine;
    EXPECT_EQ(crossing.X, 0);
    EXPECT_NEAR(Cross(Minus(crossing, d.LoadPoint), direction), 0, 1e-12 * Mn);
    EXPECT_GT(Dot(Minus(crossing, d.LoadPoint), direction), 0);
    EXPECT_NEAR(std::fabs(crossing.Y - d.CriticalRight.Y), G->BendingMomentArm, 1e-9 * Mn);
    // The load point: on the circle den, on the flank, and a point of the outline.
    EXPECT_NEAR(Length(Minus(d.LoadPoint, d.Centre)), G->ToothRoot.LoadPointDiameter / 2, 1e-9 * Mn);
    EXPECT_NEAR(OffFlank(d, Result, *G, d.LoadPoint), 0, 1e-9 * Mn);
    EXPECT_TRUE(IsVertex(d.LoadPoint));
    // Along the flank normal, which touches the base circle.
    EXPECT_NEAR(std::fabs(Cross(Minus(d.Centre, d.LoadPoint), direction)), G->VirtualBaseDiameter / 2, 1e-9 * Mn);
    // The angle to the normal of the centre line is alpha Fen.
    EXPECT_NEAR(std::atan(std::fabs(direction.Y / direction.X)), G->ToothRoot.LoadDirectionAngle, 1e-12);
}

TEST_P(ToothDrawingCase, FilletCurvatureAtTheCriticalPointIsRhoF)
{
    const TToothDrawing &d = Drawing;
    const TRack rack(Result, *G);
    const TPoint centre = rack.CurvatureCentre(rack.Generating(d.CriticalRight));
    EXPECT_NEAR(Length(Minus(centre, d.CriticalRight)), G->CriticalFilletRadius, 1e-9 * Mn);
    EXPECT_NEAR(d.FilletCentre.X, centre.X, 1e-9 * Mn);
    EXPECT_NEAR(d.FilletCentre.Y, centre.Y, 1e-9 * Mn);
    EXPECT_EQ(d.FilletRadius, G->CriticalFilletRadius);
}

TEST_P(ToothDrawingCase, OutlineLiesOnItsCurvesWithinTheChordTolerance)
{
    const TToothDrawing &d = Drawing;
    const TRack rack(Result, *G);
    const double tipRadius = G->VirtualTipDiameter / 2;
    // The virtual gear's root circle, as its tip circle: dn + df - d.
    const double rootRadius = (G->VirtualReferenceDiameter + G->RootDiameter - G->ReferenceDiameter) / 2;
    EXPECT_NEAR(d.RootRadius, rootRadius, 1e-12 * Mn);
    EXPECT_NEAR(d.TipRadius, (G->VirtualReferenceDiameter + G->TipDiameter - G->ReferenceDiameter) / 2, 1e-12 * Mn);
    ASSERT_EQ(d.Part.size(), d.Outline.size());

    int counts[4] = {};
    const std::vector<std::size_t> half = RightHalf();
    for (std::size_t i : half) {
        const TPoint p = d.Outline[i];
        const TOutlinePart part = d.Part[i];
        ++counts[static_cast<int>(part)];
        const double radius = Polar(d, p).R;
        switch (part) {
        case TOutlinePart::Tip: EXPECT_NEAR(radius, tipRadius, 1e-9 * Mn) << i; break;
        case TOutlinePart::Root: EXPECT_NEAR(radius, rootRadius, 1e-9 * Mn) << i; break;
        case TOutlinePart::Flank: EXPECT_NEAR(OffFlank(d, Result, *G, p), 0, 1e-9 * Mn) << i; break;
        case TOutlinePart::Fillet:
            EXPECT_NEAR(Length(Minus(p, rack.Touching(rack.Generating(p)))), 0, 1e-9 * Mn) << i;
            break;
        }
        // The rack never cuts into the tooth it leaves. Not so for the rack
        // that the calculation lets roll inside an internal wheel, which
        // would cut the wheel's teeth away from the pitch point; and a
        // residual undercut is left by a rack flank that lies further in
        // than the finished involute.
        if (!d.Internal) {
            if (part != TOutlinePart::Flank || G->ResidualFilletUndercut <= 0) {
                EXPECT_GE(rack.Clearance(p), rack.Rho - 1e-9 * Mn) << i;
            }
            if (G->ResidualFilletUndercut == 0) {
                EXPECT_LE(rack.FlankPenetration(p), 1e-9 * Mn) << i;
            }
        }
    }
    EXPECT_GT(counts[static_cast<int>(TOutlinePart::Fillet)], 10);
    EXPECT_GT(counts[static_cast<int>(TOutlinePart::Flank)], 10);
    if (!Pointed()) {
        EXPECT_GT(counts[static_cast<int>(TOutlinePart::Tip)], 1);
    }

    // Between two points of one curve, the chord stays close to the curve.
    for (std::size_t k = 0; k + 1 < half.size(); ++k) {
        const std::size_t i = half[k];
        if (half[k + 1] != i + 1 || d.Part[i] != d.Part[i + 1])
            continue;
        const TPoint a = d.Outline[i], b = d.Outline[i + 1];
        const TPoint m{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
        if (d.Part[i] == TOutlinePart::Fillet) {
            EXPECT_LE(std::fabs(rack.OffFillet(m)), 1e-5 * Mn) << i;
        } else if (d.Part[i] == TOutlinePart::Flank) {
            EXPECT_LE(std::fabs(OffFlank(d, Result, *G, m)), 1e-5 * Mn) << i;
        }
    }
}

TEST_P(ToothDrawingCase, RootAndTipBoundTheOutline)
{
    const TToothDrawing &d = Drawing;
    double lowest = INFINITY, highest = -INFINITY; // radii, outward for an internal wheel too
    for (TPoint p : d.Outline) {
        const double r = Polar(d, p).R;
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    const double tip = d.Internal ? lowest : highest;
    const double root = d.Internal ? highest : lowest;
    if (!Pointed()) {
        EXPECT_NEAR(tip, d.TipRadius, 1e-9 * Mn);
    } else {
        // The flanks meet on the centre line, short of the tip circle.
        EXPECT_EQ(std::count(d.Part.begin(), d.Part.end(), TOutlinePart::Tip), 0);
        EXPECT_LT(tip, d.TipRadius - 0.01 * Mn);
        const TPoint top = d.Outline[d.Outline.size() / 2];
        EXPECT_EQ(top.X, 0);
        EXPECT_NEAR(Polar(d, top).R, tip, 1e-12 * Mn);
        EXPECT_NEAR(OffFlank(d, Result, *G, top), 0, 1e-9 * Mn);
    }
    EXPECT_NEAR(root, d.RootRadius, 1e-9 * Mn);
    // The fillet runs down to the root circle.
    for (std::size_t i = 1; i < d.Outline.size(); ++i) {
        if (d.Part[i - 1] == TOutlinePart::Fillet && d.Part[i] == TOutlinePart::Root) {
            EXPECT_NEAR(Polar(d, d.Outline[i - 1]).R, d.RootRadius, 1e-9 * Mn) << i;
        }
    }
    // Form circle between root and tip; the flank starts there.
    EXPECT_GT((d.FormRadius - d.RootRadius) * (d.TipRadius - d.FormRadius), 0);
}

TEST_P(ToothDrawingCase, OutlineIsThreeTeethSymmetricAndSimple)
{
    const TToothDrawing &d = Drawing;
    const std::vector<TPoint> &o = d.Outline;
    ASSERT_GT(o.size(), 100u);
    // From the middle of one space to the middle of another, three pitches apart.
    EXPECT_NEAR(Polar(d, o.front()).A, -3 * HalfPitch, 1e-12);
    EXPECT_NEAR(Polar(d, o.back()).A, 3 * HalfPitch, 1e-12);
    for (std::size_t i = 0; i < o.size(); ++i) {
        const TPoint m = o[o.size() - 1 - i];
        EXPECT_NEAR(o[i].X, -m.X, 1e-12 * Mn) << i;
        EXPECT_NEAR(o[i].Y, m.Y, 1e-12 * Mn) << i;
        if (HasFailure())
            break;
    }
    // No segment crosses another, and none has length 0.
    for (std::size_t i = 0; i + 1 < o.size(); ++i) {
        ASSERT_GT(Length(Minus(o[i + 1], o[i])), 0) << i;
        for (std::size_t j = i + 2; j + 1 < o.size(); ++j) {
            const TPoint a = o[i], b = o[i + 1], c = o[j], e = o[j + 1];
            if (std::max(a.X, b.X) < std::min(c.X, e.X) || std::max(c.X, e.X) < std::min(a.X, b.X) ||
                std::max(a.Y, b.Y) < std::min(c.Y, e.Y) || std::max(c.Y, e.Y) < std::min(a.Y, b.Y))
                continue;
            const double d1 = Cross(Minus(b, a), Minus(c, a)), d2 = Cross(Minus(b, a), Minus(e, a));
            const double d3 = Cross(Minus(e, c), Minus(a, c)), d4 = Cross(Minus(e, c), Minus(b, c));
            ASSERT_FALSE(d1 * d2 < 0 && d3 * d4 < 0) << "segments " << i << " and " << j << " cross";
        }
    }
}

// The distance from p to the nearest segment of the outline.
double OffOutline(const TToothDrawing &d, TPoint p)
{
    double least = INFINITY;
    for (std::size_t i = 1; i < d.Outline.size(); ++i) {
        const TPoint a = d.Outline[i - 1], b = d.Outline[i];
        const TPoint ab = Minus(b, a);
        const double t = std::clamp(Dot(Minus(p, a), ab) / Dot(ab, ab), 0.0, 1.0);
        least = std::min(least, Length(Minus(p, {a.X + t * ab.X, a.Y + t * ab.Y})));
    }
    return least;
}

TEST_P(ToothDrawingCase, StartOfActiveProfileAndRootFormLieOnTheRightFlankAtTheirHeight)
{
    const TToothDrawing &d = Drawing;
    const TGearLimits limits = GetParam().Wheel ? LimitsOf(Result).Wheel : LimitsOf(Result).Pinion;
    // How far up the flank the involute reaches: the tip, or where the
    // flanks of a pointed tooth meet.
    double flankTop = d.Internal ? INFINITY : -INFINITY;
    for (std::size_t i : RightHalf())
        if (d.Part[i] == TOutlinePart::Flank)
            flankTop = d.Internal ? std::min(flankTop, Polar(d, d.Outline[i]).R)
                                  : std::max(flankTop, Polar(d, d.Outline[i]).R);
    const struct
    {
        const char *Name;
        double Diameter, Radius;
        TPoint Point;
    } marks[] = {{"dNf", limits.StartOfActiveProfileDiameter, d.StartOfActiveProfileRadius, d.StartOfActiveProfile},
                 {"dFf", limits.RootFormDiameter, d.RootFormRadius, d.RootFormPoint}};
    for (const auto &m : marks) {
        SCOPED_TRACE(m.Name);
        if (std::isnan(m.Diameter)) {
            EXPECT_TRUE(std::isnan(m.Radius));
            EXPECT_TRUE(std::isnan(m.Point.X) && std::isnan(m.Point.Y));
            continue;
        }
        // As high above the virtual reference circle as above the real one.
        EXPECT_NEAR(m.Radius - G->VirtualReferenceDiameter / 2, (m.Diameter - G->ReferenceDiameter) / 2, 1e-12 * Mn);
        ASSERT_TRUE(std::isfinite(m.Point.X) && std::isfinite(m.Point.Y));
        EXPECT_NEAR(Polar(d, m.Point).R, m.Radius, 1e-9 * Mn);
        EXPECT_GT(m.Point.X, 0) << "on the right flank, where the load acts";
        EXPECT_GT(Polar(d, m.Point).A, 0);
        EXPECT_LT(Polar(d, m.Point).A, HalfPitch);
        // A point of the outline; on the involute wherever it reaches the circle.
        EXPECT_LE(OffOutline(d, m.Point), 1e-5 * Mn);
        if ((m.Radius - d.FormRadius) * (flankTop - m.Radius) >= 0) {
            EXPECT_NEAR(OffFlank(d, Result, *G, m.Point), 0, 1e-9 * Mn);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToothDrawingCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase> &info) {
                             std::string name = CaseName(info.param);
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// For an external spur gear cut by the rack without undercut or residual
// undercut, the calculation's dFf is where the straight flank of the rack
// leaves its tip rounding; the drawing finds the same circle on its own, as
// the point where the generated fillet meets the involute.
TEST(ToothDrawing, RootFormDiameterIsWhereTheGeneratedFilletMeetsTheFlank)
{
    TInputSet shifted = Pair(0, Gear(17, 0.4, 20), Gear(31, -0.1, 20));
    for (TGearInput *g : {&shifted.Pinion, &shifted.Wheel}) {
        g->Deddendum = 2.6;
        g->RootFilletRadius = 0.3;
    }
    TInputSet module5 = Pair(0, Gear(24, 0, 40), Gear(67, 0.3, 40));
    module5.NormalModule = 5;
    for (TGearInput *g : {&module5.Pinion, &module5.Wheel}) {
        g->Addendum = 5;
        g->Deddendum = 6.25;
        g->RootFilletRadius = 1.9;
    }
    const std::pair<const char *, TInputSet> cases[] = {
        {"worked spur", WorkedExamples::SpurCentreDistance()},
        {"shifted, small tip radius", shifted},
        {"module 5", module5},
        {"internal wheel's pinion", WorkedExamples::InternalWheel()},
    };
    for (const auto &[name, input] : cases) {
        const TResultSet r = Calculate(input);
        const TLimits limits = LimitsOf(r);
        for (const bool wheel : {false, true}) {
            const TGearResult &g = wheel ? r.Wheel : r.Pinion;
            if (g.NumberOfTeeth < 0)
                continue;
            SCOPED_TRACE(std::string(name) + (wheel ? ", wheel" : ", pinion"));
            ASSERT_EQ(g.ResidualFilletUndercut, 0);
            for (const TWarning &w : CheckValidity(r))
                ASSERT_FALSE(w.Code == "undercut" && w.Gear == (wheel ? "wheel" : "pinion"));
            const TToothDrawing d = ToothDrawing(r, wheel);
            const double dFf = (wheel ? limits.Wheel : limits.Pinion).RootFormDiameter;
            EXPECT_NEAR(dFf / 2, d.FormRadius, 1e-9);
            EXPECT_NEAR(d.RootFormRadius, d.FormRadius, 1e-9);
            // Its point is the last one of the right flank going down.
            bool found = false;
            for (std::size_t i = d.Outline.size() / 2; i + 1 < d.Outline.size(); ++i) {
                if (d.Part[i] == TOutlinePart::Flank && d.Part[i + 1] == TOutlinePart::Fillet) {
                    EXPECT_NEAR(Length(Minus(d.RootFormPoint, d.Outline[i])), 0, 1e-9);
                    found = true;
                    break;
                }
            }
            EXPECT_TRUE(found);
        }
    }
}

TEST(ToothDrawing, InternalWheelWithoutCutterHasNoRootFormCircle)
{
    TInputSet input = WorkedExamples::InternalWheel();
    input.Wheel.NumberOfTeethCutter = UnsetValue;
    input.Wheel.RackShiftCoefficientCutter = UnsetValue;
    const TResultSet r = Calculate(input);
    ASSERT_TRUE(std::isnan(LimitsOf(r).Wheel.RootFormDiameter));
    const TToothDrawing d = ToothDrawing(r, true);
    EXPECT_TRUE(std::isnan(d.RootFormRadius));
    EXPECT_TRUE(std::isnan(d.RootFormPoint.X));
    EXPECT_TRUE(std::isfinite(d.StartOfActiveProfileRadius));
    EXPECT_TRUE(std::isfinite(d.StartOfActiveProfile.X));
    // The SVG leaves out what it cannot draw and keeps the rest.
    const std::string svg = ToothSvg(d, "wheel");
    EXPECT_EQ(svg.find("id=\"form-circle\""), std::string::npos);
    EXPECT_EQ(svg.find("id=\"form-point\""), std::string::npos);
    EXPECT_EQ(svg.find(">dFf<"), std::string::npos);
    EXPECT_NE(svg.find("id=\"active-profile-start\""), std::string::npos);
}

// A check that only compares an undercut gear's form radius with another
// radius may take a bound of it, found sooner: it must lie between the two,
// and be the form radius itself where they are too close to tell apart.
TEST(ToothDrawing, FormRadiusForAComparisonLiesBetweenItAndTheRadiusComparedWith)
{
    constexpr double Margin = 1e-9;
    for (const double betaDegrees : {0.0, 15.0, 30.0}) {
        for (const double x : {-0.4, -0.1, 0.1}) {
            SCOPED_TRACE(testing::Message() << "beta " << betaDegrees << ", x " << x);
            const TResultSet r = Calculate(Pair(betaDegrees, Gear(8, x, 20), Gear(40, -x, 20)));
            const double exact = GeneratedFormRadius(r, false);
            ASSERT_GT(exact, r.Pinion.VirtualBaseDiameter / 2 + 1e-3); // undercut
            for (const double offset : {-0.1, -1e-4, -1e-8, -1e-10, 0.0, 1e-10, 1e-8, 1e-4, 0.1}) {
                SCOPED_TRACE(offset);
                const double compared = exact + offset;
                const double bound = GeneratedFormRadius(r, false, compared, Margin);
                if (std::fabs(offset) <= Margin) {
                    EXPECT_EQ(bound, exact);
                } else if (offset > 0) {
                    EXPECT_GE(bound, exact);
                    EXPECT_LT(bound, compared);
                } else {
                    EXPECT_LE(bound, exact);
                    EXPECT_GT(bound, compared);
                }
            }
            // Far from it, the bisection stops early.
            EXPECT_NE(GeneratedFormRadius(r, false, exact + 0.1, Margin), exact);
        }
    }
}

// Below the form circle of a rack-cut gear, or past T, the mate's tip is
// judged on the fillet; whether it reaches below compares dNf with such a
// bound, which must decide as the form circle itself does, also within a
// hair of it. The wheel's addendum moves the pinion's dNf across its
// undercut form circle: there the tip meets the involute where the fillet
// crosses it, the undercut fillet lies inside the involute's continuation,
// and the corner clears it by a hair on both sides - no jump in the verdict.
TEST(Validity, InterferenceBelowAnUndercutFormCircleDecidesAsTheCircleItself)
{
    for (const double betaDegrees : {0.0, 15.0}) {
        SCOPED_TRACE(testing::Message() << "beta " << betaDegrees);
        const auto at = [&](double addendum) {
            TInputSet input = Pair(betaDegrees, Gear(9, 0.1, 20), Gear(40, -0.1, 20));
            input.Wheel.Addendum = addendum;
            return Calculate(input);
        };
        const auto below = [&](const TResultSet &r) {
            const TGearLimits l = LimitsOf(r).Pinion;
            return l.StartOfActiveProfileDiameter < l.RootFormDiameter;
        };
        double low = 0.5, high = 1.2;
        ASSERT_FALSE(below(at(low)));
        ASSERT_TRUE(below(at(high)));
        while (high - low > 1e-13) {
            const double middle = 0.5 * (low + high);
            (below(at(middle)) ? high : low) = middle;
        }
        for (const double addendum : {low - 1e-6, low - 1e-9, low, high, high + 1e-9, high + 1e-6}) {
            SCOPED_TRACE(addendum);
            const TResultSet r = at(addendum);
            const TGearLimits l = LimitsOf(r).Pinion;
            ASSERT_LT(l.MateTipPastTangentPoint, 0); // short of T: the form circle decides whether to judge
            bool flagged = false, undercut = false;
            for (const TWarningCode &w : ValidityCodes(r)) {
                flagged = flagged || (std::string(w.Code) == "interference" && std::string(w.Gear) == "pinion");
                undercut = undercut || (std::string(w.Code) == "undercut" && std::string(w.Gear) == "pinion");
            }
            ASSERT_TRUE(undercut);
            EXPECT_FALSE(flagged);
            const double depth = l.MateTipDepthInFillet;
            const double meshing = LimitsOf(r, TLimitsScope::Meshing).Pinion.MateTipDepthInFillet;
            if (below(r)) {
                EXPECT_LT(depth, 1e-12); // rounding, far below a micrometre
                EXPECT_GT(depth, -1e-4);
                EXPECT_EQ(meshing, depth);
            } else {
                EXPECT_TRUE(std::isnan(depth)) << depth;
                EXPECT_TRUE(std::isnan(meshing)) << meshing;
            }
        }
    }
}

// ------------------------------------------------------------ SVG

// The value of attribute name in the element with the given id.
std::string Attribute(const std::string &svg, const std::string &id, const std::string &name)
{
    const std::size_t at = svg.find("id=\"" + id + "\"");
    if (at == std::string::npos)
        return {};
    const std::size_t start = svg.rfind('<', at);
    const std::size_t end = svg.find('>', at);
    const std::string element = svg.substr(start, end - start);
    const std::size_t a = element.find(" " + name + "=\"");
    if (a == std::string::npos)
        return {};
    const std::size_t from = a + name.size() + 3;
    return element.substr(from, element.find('"', from) - from);
}

double Number(const std::string &text)
{
    double v = NAN;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return v;
}

std::size_t Count(const std::string &text, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ToothSvg, NamedElementsCarryTheDrawingsNumbers)
{
    for (const auto &[input, wheel] :
         {std::pair{WorkedExamples::SpurCentreDistance(), false}, std::pair{WorkedExamples::InternalWheel(), true}}) {
        const TResultSet r = Calculate(input);
        const TGearResult &g = wheel ? r.Wheel : r.Pinion;
        const TToothDrawing d = ToothDrawing(r, wheel);
        const std::string svg = ToothSvg(d, "Example <1> & \"more\"");
        const double mn = r.BasicRack.NormalModule;

        for (const char *id : {"outline", "critical-chord", "load-line", "fillet-circle", "tip-circle", "root-circle",
                               "moment-arm", "form-circle", "active-profile-start"})
            EXPECT_EQ(Count(svg, std::string("id=\"") + id + "\""), 1u) << id;
        const TPoint a{Number(Attribute(svg, "critical-chord", "x1")), Number(Attribute(svg, "critical-chord", "y1"))};
        const TPoint b{Number(Attribute(svg, "critical-chord", "x2")), Number(Attribute(svg, "critical-chord", "y2"))};
        EXPECT_NEAR(Length(Minus(a, b)), g.ToothRootChord, 1e-9 * mn);
        EXPECT_EQ(a.X, d.CriticalLeft.X);
        EXPECT_EQ(b.Y, d.CriticalRight.Y);
        EXPECT_EQ(Number(Attribute(svg, "fillet-circle", "r")), g.CriticalFilletRadius);
        EXPECT_EQ(Number(Attribute(svg, "fillet-circle", "cx")), d.FilletCentre.X);
        EXPECT_EQ(Number(Attribute(svg, "tip-circle", "r")), g.VirtualTipDiameter / 2);
        EXPECT_EQ(Number(Attribute(svg, "tip-circle", "cy")), -g.VirtualReferenceDiameter / 2);
        EXPECT_EQ(Number(Attribute(svg, "root-circle", "r")), d.RootRadius);
        // Every circle about the gear centre, each by its own radius.
        const std::pair<const char *, double> circles[] = {
            {"tip-circle", g.VirtualTipDiameter / 2},
            {"root-circle", d.RootRadius},
            {"base-circle", g.VirtualBaseDiameter / 2},
            {"reference-circle", g.VirtualReferenceDiameter / 2},
            {"load-circle", g.ToothRoot.LoadPointDiameter / 2},
            {"form-circle", d.RootFormRadius},
            {"active-profile-start", d.StartOfActiveProfileRadius}};
        for (const auto &[id, radius] : circles) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Count(svg, std::string("id=\"") + id + "\""), 1u);
            EXPECT_NEAR(Number(Attribute(svg, id, "r")), radius, 1e-12 * mn);
            EXPECT_EQ(Number(Attribute(svg, id, "cx")), 0);
            EXPECT_EQ(Number(Attribute(svg, id, "cy")), d.Centre.Y);
        }
        // dNf and dFf on the flank, where the drawing has them.
        for (const auto &[id, p] : {std::pair{"active-profile-start-point", d.StartOfActiveProfile},
                                    std::pair{"form-point", d.RootFormPoint}}) {
            EXPECT_EQ(Number(Attribute(svg, id, "cx")), p.X) << id;
            EXPECT_EQ(Number(Attribute(svg, id, "cy")), p.Y) << id;
        }
        // The moment arm along the centre line, hFe long, from the load line to the chord.
        EXPECT_EQ(Number(Attribute(svg, "moment-arm", "x1")), 0);
        EXPECT_EQ(Number(Attribute(svg, "moment-arm", "x2")), 0);
        EXPECT_EQ(Number(Attribute(svg, "moment-arm", "y1")), Number(Attribute(svg, "load-line", "y2")));
        EXPECT_EQ(Number(Attribute(svg, "moment-arm", "y2")), a.Y);
        EXPECT_NEAR(std::fabs(Number(Attribute(svg, "moment-arm", "y1")) - Number(Attribute(svg, "moment-arm", "y2"))),
                    g.BendingMomentArm, 1e-9 * mn);
        // The load line runs from the load point to the centre line, hFe from the chord.
        EXPECT_EQ(Number(Attribute(svg, "load-line", "x1")), d.LoadPoint.X);
        EXPECT_EQ(Number(Attribute(svg, "load-line", "x2")), 0);
        EXPECT_NEAR(std::fabs(Number(Attribute(svg, "load-line", "y2")) - a.Y), g.BendingMomentArm, 1e-9 * mn);

        // The outline's points, to a nanometre.
        std::istringstream points(Attribute(svg, "outline", "points"));
        std::string pair;
        std::size_t n = 0;
        while (points >> pair) {
            const std::size_t comma = pair.find(',');
            ASSERT_NE(comma, std::string::npos) << pair;
            ASSERT_LT(n, d.Outline.size());
            EXPECT_NEAR(Number(pair.substr(0, comma)), d.Outline[n].X, 5e-7) << n;
            EXPECT_NEAR(Number(pair.substr(comma + 1)), d.Outline[n].Y, 5e-7) << n;
            ++n;
        }
        EXPECT_EQ(n, d.Outline.size());

        // Millimetres, y up inside the drawing's group; the title escaped.
        EXPECT_EQ(Attribute(svg, "drawing", "transform"), "scale(1,-1)");
        EXPECT_NE(svg.find("<title>Example &lt;1&gt; &amp; &quot;more&quot;</title>"), std::string::npos);
        const std::size_t svgTag = svg.find("<svg");
        const std::string head = svg.substr(svgTag, svg.find('>', svgTag) - svgTag);
        const auto attribute = [&](const char *name) {
            const std::size_t at = head.find(std::string(" ") + name + "=\"") + std::string(name).size() + 3;
            return head.substr(at, head.find('"', at) - at);
        };
        std::istringstream viewBox(attribute("viewBox"));
        double vx, vy, vw, vh;
        ASSERT_TRUE(viewBox >> vx >> vy >> vw >> vh);
        EXPECT_EQ(attribute("width"), attribute("width").substr(0, attribute("width").size() - 2) + "mm");
        EXPECT_NEAR(Number(attribute("width").substr(0, attribute("width").size() - 2)), vw, 1e-6);
        EXPECT_NEAR(Number(attribute("height").substr(0, attribute("height").size() - 2)), vh, 1e-6);
        // Every point of the outline is in view (y flipped by the group).
        for (TPoint p : d.Outline) {
            EXPECT_GE(p.X, vx);
            EXPECT_LE(p.X, vx + vw);
            EXPECT_GE(-p.Y, vy);
            EXPECT_LE(-p.Y, vy + vh);
        }
    }
}

// The elements of a class, each as its attributes and its text.
struct TElement
{
    std::map<std::string, std::string> Attributes;
    std::string Text;
    double operator[](const std::string &name) const { return Number(Attributes.at(name)); }
};

std::vector<TElement> OfClass(const std::string &svg, const std::string &cls)
{
    std::vector<TElement> found;
    for (std::size_t at = svg.find("class=\"" + cls + "\""); at != std::string::npos;
         at = svg.find("class=\"" + cls + "\"", at + 1)) {
        const std::size_t start = svg.rfind('<', at), end = svg.find('>', at);
        const std::string tag = svg.substr(start, end - start);
        TElement e;
        for (std::size_t a = tag.find("=\""); a != std::string::npos; a = tag.find("=\"", a + 1)) {
            const std::size_t nameStart = tag.rfind(' ', a) + 1;
            const std::size_t valueEnd = tag.find('"', a + 2);
            e.Attributes[tag.substr(nameStart, a - nameStart)] = tag.substr(a + 2, valueEnd - a - 2);
        }
        if (tag.rfind("<text", 0) == 0)
            e.Text = svg.substr(end + 1, svg.find('<', end) - end - 1);
        found.push_back(e);
    }
    return found;
}

// The circles are named beside the drawing, each joined to its own circle,
// and dNf and dFf once more beside their points on the flank; no label
// covers another.
TEST(ToothSvg, LabelsNameTheirCirclesAndDoNotOverlap)
{
    TInputSet undercut = Pair(0, Gear(9, 0, 20), Gear(30, 0, 20));
    const std::pair<const char *, TInputSet> cases[] = {
        {"worked spur", WorkedExamples::SpurCentreDistance()},
        {"worked helical", WorkedExamples::HelicalBacklash()},
        {"worked internal", WorkedExamples::InternalWheel()},
        {"undercut z = 9", undercut},
    };
    for (const auto &[name, input] : cases) {
        const TResultSet r = Calculate(input);
        for (const bool wheel : {false, true}) {
            SCOPED_TRACE(std::string(name) + (wheel ? ", wheel" : ", pinion"));
            const TToothDrawing d = ToothDrawing(r, wheel);
            const std::string svg = ToothSvg(d, "tooth");
            const std::map<std::string, double> radii{{"dan", d.TipRadius},     {"den", d.LoadRadius},
                                                      {"dn", d.ReferenceRadius}, {"dbn", d.BaseRadius},
                                                      {"dfn", d.RootRadius},    {"dNf", d.StartOfActiveProfileRadius},
                                                      {"dFf", d.RootFormRadius}};
            const std::vector<TElement> labels = OfClass(svg, "circle-label");
            const std::vector<TElement> leaders = OfClass(svg, "circle-leader");
            ASSERT_EQ(leaders.size(), labels.size());
            std::set<std::string> named;
            for (const TElement &label : labels)
                named.insert(label.Text);
            EXPECT_EQ(named.size(), labels.size());
            // No dNf where the mate's tip passes T (the internal wheel's and
            // the wheel of z = 9's pass the pinion's T1).
            const TGearLimits limits = wheel ? LimitsOf(r).Wheel : LimitsOf(r).Pinion;
            const bool active = !(limits.MateTipPastTangentPoint > 0);
            EXPECT_EQ(std::isfinite(d.StartOfActiveProfileRadius), active);
            std::set<std::string> expected{"dan", "den", "dn", "dbn", "dfn", "dFf"};
            if (active)
                expected.insert("dNf");
            EXPECT_EQ(named, expected);
            // Each label's leader, beside it, ends on its circle (y flipped
            // outside the drawing's group).
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const TElement &label = labels[i];
                SCOPED_TRACE(label.Text);
                const auto leader = leaders.begin() + std::ptrdiff_t(i);
                std::istringstream points(leader->Attributes.at("points"));
                std::string point, last;
                points >> point;
                EXPECT_GT(Number(point.substr(0, point.find(','))), label["x"]);
                EXPECT_NEAR(Number(point.substr(point.find(',') + 1)), label["y"] - 0.35 * label["font-size"],
                            0.5 * label["font-size"]);
                for (last = point; points >> point;)
                    last = point;
                const TPoint end{Number(last.substr(0, last.find(','))), -Number(last.substr(last.find(',') + 1))};
                EXPECT_NEAR(Length(Minus(end, d.Centre)), radii.at(label.Text), 1e-5 * r.BasicRack.NormalModule);
                // All in one column, a line apart at least.
                EXPECT_EQ(label.Attributes.at("text-anchor"), "end");
                EXPECT_EQ(label["x"], labels.front()["x"]);
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_GE(std::fabs(label["y"] - labels[j]["y"]), label["font-size"]) << labels[j].Text;
            }
            // Beside the flank, clear of the column and of each other; boxes
            // at least 0.5 em a letter wide and 0.8 em high.
            const std::vector<TElement> flank = OfClass(svg, "flank-label");
            ASSERT_EQ(flank.size(), active ? 2u : 1u);
            const auto box = [](const TElement &e) {
                const double em = e["font-size"];
                return std::array<double, 4>{e["x"], e["y"] - 0.8 * em, e["x"] + 0.5 * em * double(e.Text.size()),
                                             e["y"]};
            };
            if (flank.size() == 2) {
                const auto a = box(flank[0]), b = box(flank[1]);
                EXPECT_FALSE(a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]);
            }
            // Each near its own point.
            const std::map<std::string, TPoint> points{{"dNf", d.StartOfActiveProfile}, {"dFf", d.RootFormPoint}};
            for (const TElement &f : flank) {
                EXPECT_GT(f["x"], labels.front()["x"]) << f.Text;
                const auto [x0, y0, x1, y1] = box(f);
                const TPoint p{points.at(f.Text).X, -points.at(f.Text).Y};
                EXPECT_LT(std::hypot(p.X - std::clamp(p.X, x0, x1), p.Y - std::clamp(p.Y, y0, y1)), 4 * f["font-size"])
                    << f.Text;
            }
        }
    }
}

// A decimal comma in the program's locale must not reach the file.
struct TCommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

TEST(ToothSvg, NumbersIgnoreTheLocale)
{
    const TResultSet r = Calculate(WorkedExamples::HelicalBacklash());
    const TToothDrawing d = ToothDrawing(r, false);
    const std::string plain = ToothSvg(d, "pinion");
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new TCommaPunct));
    const std::string comma = ToothSvg(d, "pinion");
    std::locale::global(previous);
    EXPECT_EQ(plain, comma);
    EXPECT_EQ(Number(Attribute(comma, "fillet-circle", "r")), r.Pinion.CriticalFilletRadius);
}

TEST(ToothSvg, RefusesAnEmptyDrawing) { EXPECT_THROW(ToothSvg(TToothDrawing{}, "x"), std::invalid_argument); }

// ------------------------------------------------------------ no drawing

TEST(ToothDrawing, NeedsTheToothRootValuesOfItsGear)
{
    EXPECT_THROW(ToothDrawing(TResultSet{}, false), TCalculationError);
    // A run that ended in the wheel's tooth root (a cutter whose fillet
    // correction does not exist): the pinion can be drawn, the wheel not.
    TInputSet input = WorkedExamples::InternalWheel();
    input.Wheel.RackShiftCoefficientCutter = -1;
    try {
        Calculate(input);
        FAIL() << "the calculation should fail";
    } catch (const TCalculationFailure &failure) {
        ASSERT_EQ(failure.Stage, TCalculationStage::WheelToothRoot);
        EXPECT_THROW(ToothDrawing(failure.Partial, true), TCalculationError);
        EXPECT_NO_THROW(ToothDrawing(failure.Partial, false));
    }
}

TEST(ToothDrawing, RefusesARackWhoseTipRoundingsOverlap)
{
    // The calculation gives numbers for it; no rack tooth has this form.
    // The reason given is the warning's, word for word.
    const TResultSet r = Calculate(OverlappingRoundings());
    ASSERT_LT(r.Pinion.ToothRoot.AuxiliaryE, 0);
    const std::vector<TWarning> warnings = CheckValidity(r);
    const auto warning = std::find_if(warnings.begin(), warnings.end(), [](const TWarning &w) {
        return w.Code == "rack-tip-radius" && w.Gear == "pinion";
    });
    ASSERT_NE(warning, warnings.end());
    try {
        ToothDrawing(r, false);
        FAIL() << "the drawing should be refused";
    } catch (const TCalculationError &error) {
        EXPECT_NE(std::string(error.what()).find(warning->Message), std::string::npos) << error.what();
    }
}

} // namespace
