// Validity warnings at both sides of each limit, and the details list: every
// value it shows is the result set's, in the unit it names.

#include "gear/details.h"
#include "gear/limits.h"
#include "gear/profileshift.h"
#include "gear/warnings.h"
#include "gear/toothform.h"
#include "tests/workedexamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>
#include <limits>
#include <set>
#include <string>

namespace {

using namespace WorkedExamples;

std::set<std::string> Codes(const std::vector<TWarning> &warnings)
{
    std::set<std::string> codes;
    for (const TWarning &w : warnings)
        codes.insert(w.Code + "/" + w.Gear);
    return codes;
}

const TWarning *Find(const std::vector<TWarning> &warnings, const std::string &code)
{
    for (const TWarning &w : warnings)
        if (w.Code == code)
            return &w;
    return nullptr;
}
// A pointer into a list that is gone at the end of the statement.
const TWarning *Find(std::vector<TWarning> &&warnings, const std::string &code) = delete;

// The smallest rack shift without undercut worked out on the virtual spur
// gear of the normal section, not in the transverse section as the program
// does: the rack's form line, hfP - rhofP (1 - sin an) below its datum line,
// reaches the point of tangency T of the virtual gear, zn mn / 2 sin^2 an
// below the pitch line, with zn = z / (cos^2 bb cos b).
double SmallestShiftOfTheVirtualGear(double z, double mn, double alphaN, double beta, double hfP, double rhofP)
{
    const double alphaT = std::atan(std::tan(alphaN) / std::cos(beta));
    const double betaB = std::atan(std::tan(beta) * std::cos(alphaT));
    const double zn = z / (std::cos(betaB) * std::cos(betaB) * std::cos(beta));
    return (hfP - rhofP * (1 - std::sin(alphaN))) / mn - zn * std::sin(alphaN) * std::sin(alphaN) / 2;
}

double Inv(double a) { return std::tan(a) - a; }

// The angle whose involute function is value, by bisection.
double InvInverse(double value)
{
    double lo = 0, hi = 1.5;
    for (int i = 0; i < 200; ++i)
        (Inv((lo + hi) / 2) < value ? lo : hi) = (lo + hi) / 2;
    return (lo + hi) / 2;
}

struct TVector
{
    double X, Y;
};
TVector operator-(TVector a, TVector b) { return {a.X - b.X, a.Y - b.Y}; }
double Dot(TVector a, TVector b) { return a.X * b.X + a.Y * b.Y; }
double Cross(TVector a, TVector b) { return a.X * b.Y - a.Y * b.X; }
double Length(TVector a) { return std::hypot(a.X, a.Y); }
TVector Rotated(TVector a, double phi)
{
    return {a.X * std::cos(phi) - a.Y * std::sin(phi), a.X * std::sin(phi) + a.Y * std::cos(phi)};
}

// The point of an involute unwound counter-clockwise from (rb, 0), at roll u.
TVector InvolutePoint(double rb, double u)
{
    const double t = u / rb;
    return {rb * (std::cos(t) + t * std::sin(t)), rb * (std::sin(t) - t * std::cos(t))};
}

// The tip of a spur pinion-type cutter, built point by point: the rounding
// of radius rho is the circle whose centre lies rho inside the tip circle
// (so that it touches the tip circle) and whose nearest point of the
// involute flank is rho away (so that it touches the flank). The tooth lies
// on the side of growing polar angle. Found by searching, not from a formula
// of the touching point.
struct TCutterTip
{
    TVector Junction; // where the rounding meets the involute
    TVector Normal;   // the outward normal there, away from the rounding's centre
};

TCutterTip CutterTip(double rb0, double ra0, double rho)
{
    const double uTip = std::sqrt(ra0 * ra0 - rb0 * rb0);
    // The nearest involute point of c: a scan, then a bisection on where
    // c - I(u) is square to the involute's tangent (cos t, sin t).
    const auto nearest = [&](TVector c) {
        const auto distance = [&](double u) { return Length(InvolutePoint(rb0, u) - c); };
        const auto along = [&](double u) {
            return Dot(InvolutePoint(rb0, u) - c, {std::cos(u / rb0), std::sin(u / rb0)});
        };
        const int n = 2000;
        double best = 0;
        for (int i = 0; i <= n; ++i)
            if (distance(uTip * i / n) < distance(best))
                best = uTip * i / n;
        double lo = std::max(0.0, best - uTip / n), hi = std::min(uTip, best + uTip / n);
        if (along(lo) * along(hi) > 0)
            return best;
        for (int i = 0; i < 200; ++i)
            (along(lo) * along((lo + hi) / 2) <= 0 ? hi : lo) = (lo + hi) / 2;
        return (lo + hi) / 2;
    };
    const double rc = ra0 - rho;
    const TVector onFlank = InvolutePoint(rb0, std::sqrt(rc * rc - rb0 * rb0));
    const double flankAngle = std::atan2(onFlank.Y, onFlank.X);
    const auto centre = [&](double angle) { return TVector{rc * std::cos(angle), rc * std::sin(angle)}; };
    double lo = flankAngle, hi = flankAngle + 0.5;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        const TVector c = centre(mid);
        (Length(InvolutePoint(rb0, nearest(c)) - c) < rho ? lo : hi) = mid;
    }
    const TVector c = centre((lo + hi) / 2);
    const TVector p = InvolutePoint(rb0, nearest(c));
    const TVector n = p - c;
    return {p, {n.X / Length(n), n.Y / Length(n)}};
}

// dFf of a spur internal wheel (z2 < 0, shift x2, dedendum of its basic rack
// hfP, tip radius rho) cut by a spur cutter of z0 teeth and shift x0 at
// module m and pressure angle alpha: the cutter rolls with the wheel without
// backlash, and the junction of its tip is carried into the wheel at the
// turn where the junction's normal passes through the pitch point (the law
// of gearing). The last point of the wheel's involute is that image.
double InternalFormDiameterByRolling(double m, double alpha, double z2, double x2, double hfP, double rho,
                                     double z0, double x0)
{
    const double rb0 = z0 * m / 2 * std::cos(alpha), ra0 = z0 * m / 2 + x0 * m + hfP;
    const TCutterTip tip = CutterTip(rb0, ra0, rho);
    const double alphaW = InvInverse(Inv(alpha) + 2 * std::tan(alpha) * (x0 + x2) / (z0 + z2));
    const double a0 = std::fabs(z0 + z2) * m / 2 * std::cos(alpha) / std::cos(alphaW);
    // Cutter's axis at the origin, the wheel's at (0, -a0); the pitch point
    // beyond the cutter's axis, where the pitch circles' ratio is z0 : |z2|.
    const TVector wheelAxis{0, -a0}, pitch{0, a0 * z0 / (-z2 - z0)};
    const auto miss = [&](double phi) {
        return Cross(Rotated(tip.Normal, phi), pitch - Rotated(tip.Junction, phi));
    };
    // Of the turns at which the normal's line passes through the pitch
    // point, the one where the pitch point lies ahead along the normal
    // (the cutter's flank faces the wheel's space there).
    double best = std::numeric_limits<double>::quiet_NaN(), bestAhead = -std::numeric_limits<double>::infinity();
    const int steps = 3600;
    for (int i = 0; i < steps; ++i) {
        double lo = 2 * Pi * i / steps, hi = 2 * Pi * (i + 1) / steps;
        if (miss(lo) * miss(hi) > 0)
            continue;
        for (int k = 0; k < 100; ++k)
            (miss(lo) * miss((lo + hi) / 2) <= 0 ? hi : lo) = (lo + hi) / 2;
        const double phi = (lo + hi) / 2;
        const double ahead = Dot(pitch - Rotated(tip.Junction, phi), Rotated(tip.Normal, phi));
        if (ahead > bestAhead) {
            bestAhead = ahead;
            best = phi;
        }
    }
    return 2 * Length(Rotated(tip.Junction, best) - wheelAxis);
}

// The spur internal pair of the given numbers of teeth, shift of the wheel
// and cutter, module 2, 20 degrees, at zero backlash.
TInputSet InternalPair(double z1, double z2, double x2, double z0, double x0)
{
    TInputSet input = InternalWheel();
    input.Pinion.NumberOfTeeth = z1;
    input.Wheel.NumberOfTeeth = z2;
    input.Wheel.RackShiftCoefficient = x2;
    input.Wheel.NumberOfTeethCutter = z0;
    input.Wheel.RackShiftCoefficientCutter = x0;
    return input;
}

} // namespace

TEST(Validity, WarningsOfTheWorkedExamples)
{
    for (const auto &[name, input] : {std::pair{"spur", SpurCentreDistance()}, std::pair{"helical", HelicalBacklash()},
                                      std::pair{"shifted", ShiftedTransverseBacklash()}}) {
        const std::vector<TWarning> warnings = CheckValidity(Calculate(input));
        std::string codes;
        for (const TWarning &w : warnings)
            codes += w.Code + "/" + w.Gear + ": " + w.Message + "\n";
        EXPECT_TRUE(warnings.empty()) << name << "\n" << codes;
    }
    // The internal wheel (z -60, addendum 2 mm, a = 40 mm, alpha wt = 20
    // degrees) has its tip circle da2 = 116 mm inside the circle through the
    // pinion's point of tangency T1: 2 sqrt((60 cos 20)^2 + (40 sin 20)^2) =
    // 116.036 mm, so its tip passes T1 by 40 sin 20 - sqrt(58^2 - (60 cos
    // 20)^2) = 0.0749 mm along the line of action.
    // Inside an internal wheel passing T stays interference; the pinion's
    // contact runs from its form circle (the drawn tooth's) to its tip only.
    const TResultSet internalResult = Calculate(InternalWheel());
    const std::vector<TWarning> internal = CheckValidity(internalResult);
    EXPECT_EQ(Codes(internal), (std::set<std::string>{"interference/pinion", "reduced-contact/pair"}));
    ASSERT_EQ(internal.size(), 2u);
    const double rb1 = internalResult.Pinion.BaseDiameter / 2, ra1 = internalResult.Pinion.TipDiameter / 2;
    const double rFf1 = ToothDrawing(internalResult, false).FormRadius;
    EXPECT_NEAR(LimitsOf(internalResult).GearPair.UsableTransverseContactRatio,
                (std::sqrt(ra1 * ra1 - rb1 * rb1) - std::sqrt(rFf1 * rFf1 - rb1 * rb1)) /
                    (2 * Pi * std::cos(DegreesToRadians(20))),
                1e-6);
    EXPECT_NE(internal[0].Message.find("passes the point of tangency T1"), std::string::npos) << internal[0].Message;
    EXPECT_NE(internal[0].Message.find("0.075 mm"), std::string::npos) << internal[0].Message;
}

// Each limit from both sides: one step inside gives no warning of that code,
// one step outside gives exactly it, for the gear it concerns.
TEST(Validity, EachWarningAtBothSidesOfItsLimit)
{
    const TResultSet spur = Calculate(SpurCentreDistance());
    const double mn = spur.BasicRack.NormalModule;
    const double eps = 1e-9;
    // The shift at which the rack starts to undercut, from the inputs (see
    // SmallestShiftOfTheVirtualGear).
    const auto undercutLimit = [&](const TGearResult &g) {
        return SmallestShiftOfTheVirtualGear(g.NumberOfTeeth, mn, spur.BasicRack.NormalPressureAngle,
                                             spur.BasicRack.HelixAngle, g.Deddendum, g.RootFilletRadius);
    };
    const double a = spur.GearPair.CenterDistance;
    struct TCase
    {
        const char *Code;
        const char *Gear;
        std::function<void(TResultSet &, double side)> Move; // side -1: inside, +1: outside
    };
    const TCase cases[] = {
        {"contact-ratio", "pair", [&](TResultSet &r, double s) { r.GearPair.TransverseContactRatio = 1 - (s > 0 ? eps : 0); }},
        {"pointed-tip", "wheel",
         [&](TResultSet &r, double s) { r.Wheel.TipToothThickness = 0.2 * mn - s * eps; }},
        {"undercut", "pinion",
         [&](TResultSet &r, double s) { r.Pinion.RackShiftCoefficient = undercutLimit(r.Pinion) - s * eps; }},
        {"undercut", "wheel",
         [&](TResultSet &r, double s) { r.Wheel.RackShiftCoefficient = undercutLimit(r.Wheel) - s * eps; }},
        {"stress-correction-range", "pinion",
         [&](TResultSet &r, double s) { r.Pinion.ToothRoot.NotchParameter = s > 0 ? 1 - eps : 1; }},
        {"stress-correction-range", "wheel",
         [&](TResultSet &r, double s) { r.Wheel.ToothRoot.NotchParameter = s > 0 ? 8 : 8 - eps; }},
        {"helix-angle-range", "pair",
         [&](TResultSet &r, double s) { r.BasicRack.HelixAngle = DegreesToRadians(30) + s * eps; }},
        {"helix-angle-range", "pair",
         [&](TResultSet &r, double s) { r.BasicRack.HelixAngle = -DegreesToRadians(30) - s * eps; }},
        // Tip diameters at which a tip clearance is 0.1 mn.
        {"tip-clearance", "pinion",
         [&](TResultSet &r, double s) {
             r.Pinion.TipDiameter = 2 * (a - r.Wheel.RootDiameter / 2 - 0.1 * mn + s * eps);
         }},
        {"tip-clearance", "wheel",
         [&](TResultSet &r, double s) {
             r.Wheel.TipDiameter = 2 * (a - r.Pinion.RootDiameter / 2 - 0.1 * mn + s * eps);
         }},
        {"virtual-contact-ratio", "pair",
         [&](TResultSet &r, double s) { r.GearPair.VirtualContactRatio = s > 0 ? 2 : 2 - eps; }},
    };
    for (const TCase &c : cases) {
        for (const double side : {-1.0, 1.0}) {
            TResultSet r = spur;
            c.Move(r, side);
            const std::vector<TWarning> warnings = CheckValidity(r);
            const std::set<std::string> expected =
                side > 0 ? std::set<std::string>{std::string(c.Code) + "/" + c.Gear} : std::set<std::string>{};
            EXPECT_EQ(Codes(warnings), expected) << c.Code << " " << c.Gear << (side > 0 ? " outside" : " inside");
        }
    }
}

// The internal wheel's clearances are measured inside its root and tip circles.
TEST(Validity, TipClearanceOfAnInternalWheel)
{
    const TResultSet internal = Calculate(InternalWheel());
    const double mn = internal.BasicRack.NormalModule;
    const double ra1 = internal.Pinion.TipDiameter / 2, rf2 = internal.Wheel.RootDiameter / 2;
    for (const double side : {-1.0, 1.0}) {
        TResultSet r = internal;
        // rf2 - a - ra1 = 0.1 mn at the limit.
        r.GearPair.CenterDistance = rf2 - ra1 - 0.1 * mn + side * 1e-9;
        EXPECT_EQ(Codes(CheckValidity(r)).count("tip-clearance/pinion"), side > 0 ? 1u : 0u) << side;
    }
}

TEST(Validity, MessagesNameTheQuantityTheValueAndTheLimit)
{
    TResultSet r = Calculate(SpurCentreDistance());
    r.Pinion.TipToothThickness = -0.1;
    r.GearPair.CenterDistance = r.Pinion.TipDiameter / 2 + r.Wheel.RootDiameter / 2 - 0.05;
    r.GearPair.TransverseContactRatio = 0.95;
    const std::vector<TWarning> warnings = CheckValidity(r);
    const TWarning *pointed = Find(warnings, "pointed-tip");
    ASSERT_NE(pointed, nullptr);
    EXPECT_NE(pointed->Message.find("pointed"), std::string::npos) << pointed->Message;
    EXPECT_NE(pointed->Message.find("-0.100 mm"), std::string::npos) << pointed->Message;
    const TWarning *touch = Find(warnings, "tip-clearance");
    ASSERT_NE(touch, nullptr);
    EXPECT_NE(touch->Message.find("touches the root of the wheel"), std::string::npos) << touch->Message;
    const TWarning *contact = Find(warnings, "contact-ratio");
    ASSERT_NE(contact, nullptr);
    EXPECT_NE(contact->Message.find("0.950"), std::string::npos) << contact->Message;
    EXPECT_NE(contact->Message.find("below 1"), std::string::npos) << contact->Message;
}

// A small pinion of a real pair: the rack undercuts it and its teeth become
// nearly pointed with a large shift.
TEST(Validity, RealGearsThatLeaveTheRange)
{
    TInputSet small = SpurCentreDistance();
    small.Pinion.NumberOfTeeth = 9;
    small.Arrangement = TEntered::Second;
    small.NormalBaseBacklash = 0.1;
    EXPECT_EQ(Codes(CheckValidity(Calculate(small))).count("undercut/pinion"), 1u);

    TInputSet shifted = SpurCentreDistance();
    shifted.Pinion.NumberOfTeeth = 12;
    shifted.Pinion.RackShiftCoefficient = 0.9;
    shifted.Arrangement = TEntered::Second;
    shifted.NormalBaseBacklash = 0.1;
    EXPECT_EQ(Codes(CheckValidity(Calculate(shifted))).count("pointed-tip/pinion"), 1u);
}

TEST(Details, EveryValueIsTheResultSetsInItsUnit)
{
    const TResultSet r = Calculate(HelicalBacklash());
    const std::vector<TDetailGroup> groups = DetailsOf(r);
    // Six groups of the calculation, then the ISO 6336-3 comparison of each
    // gear, which the report leaves out for a table of its own.
    ASSERT_EQ(groups.size(), 8u);
    EXPECT_EQ(groups[6].Title, "ISO 6336-3 comparison, pinion");
    EXPECT_EQ(groups[7].Title, "ISO 6336-3 comparison, wheel");
    const std::vector<TDetailGroup> withoutComparison = DetailsOf(r, TIso6336Groups::Omitted);
    ASSERT_EQ(withoutComparison.size(), 6u);
    EXPECT_EQ(withoutComparison.back().Title, "Tooth root of the wheel");
    const auto value = [&](const std::string &group, const std::string &symbol, int nth = 0) {
        for (const TDetailGroup &g : groups)
            if (g.Title == group)
                for (const TDetailRow &row : g.Rows)
                    if (row.Symbol == symbol && nth-- == 0)
                        return row.Value;
        ADD_FAILURE() << group << " " << symbol;
        return 0.0;
    };
    EXPECT_EQ(value("Basic rack", "mt"), r.BasicRack.TransverseModule);
    EXPECT_EQ(value("Basic rack", "αt"), RadiansToDegrees(r.BasicRack.TransversePressureAngle));
    EXPECT_EQ(value("Wheel", "da"), r.Wheel.TipDiameter);
    EXPECT_EQ(value("Pinion", "hf"), r.Pinion.Deddendum);
    EXPECT_EQ(value("Gear pair", "αwt"), RadiansToDegrees(r.GearPair.WorkingPressureAngle));
    EXPECT_EQ(value("Gear pair", "εαn"), r.GearPair.VirtualContactRatio);
    EXPECT_EQ(value("Tooth root of the wheel", "sFn"), r.Wheel.ToothRootChord);
    EXPECT_EQ(value("Tooth root of the pinion", "θ"), RadiansToDegrees(r.Pinion.ToothRoot.CriticalSectionAngle));
    EXPECT_EQ(value("Tooth root of the pinion", "YF", 0), r.Pinion.ToothFormFactorISO);
    EXPECT_EQ(value("Tooth root of the pinion", "YF", 1), r.Pinion.ToothFormFactorJIS);
    // The normal tip thickness of a helical gear is thinner than the transverse one.
    const double san = value("Pinion", "san");
    const double betaA = std::atan(std::tan(r.BasicRack.HelixAngle) * r.Pinion.TipDiameter / r.Pinion.ReferenceDiameter);
    EXPECT_DOUBLE_EQ(san, r.Pinion.TipToothThickness * std::cos(betaA));
    EXPECT_LT(san, r.Pinion.TipToothThickness);
    // Every row has a symbol and a name, angles are in degrees.
    for (const TDetailGroup &g : groups)
        for (const TDetailRow &row : g.Rows) {
            EXPECT_TRUE(std::string(row.Symbol).size() > 0 && std::string(row.Name).size() > 0) << g.Title;
            EXPECT_TRUE(std::isfinite(row.Value)) << g.Title << " " << row.Symbol;
        }
}

namespace {

// Which codes the outside case gives that the inside case does not.
std::set<std::string> Added(const TInputSet &inside, const TInputSet &outside)
{
    const std::set<std::string> before = Codes(CheckValidity(Calculate(inside)));
    std::set<std::string> added;
    for (const std::string &code : Codes(CheckValidity(Calculate(outside))))
        if (before.count(code) == 0)
            added.insert(code);
    return added;
}

bool Has(const TInputSet &input, const std::string &code) { return Codes(CheckValidity(Calculate(input))).count(code) > 0; }

TInputSet WithTip(TInputSet input, bool wheel, double diameter)
{
    TGearInput &gear = wheel ? input.Wheel : input.Pinion;
    gear.Tip = TEntered::First;
    gear.TipDiameter = diameter;
    return input;
}

// The form circle of a gear as the rolling rack generates it: where the
// drawn fillet meets the involute flank. Independent of the formula of the
// checks, and the same in the transverse section for a spur gear.
double GeneratedFormRadius(const TInputSet &input, bool wheel)
{
    return ToothDrawing(Calculate(input), wheel).FormRadius;
}

// The helical example at a centre distance with backlash.
TInputSet ExampleAtItsCentreDistance()
{
    TInputSet input = HelicalBacklash();
    input.Arrangement = TEntered::First;
    input.CenterDistance = 62.5;
    return input;
}

} // namespace

// Values worked out by hand from the spur example (z 20/40, mn 2, alpha n
// 20 degrees, hfP 2.5, rhofP 0.76, a 60): dFf1 = 2 sqrt(18.79385^2 + (6.84040 -
// 1.99993 / 0.34202)^2), dNf1 = 2 sqrt(18.79385^2 + (20.52121 - sqrt(42^2 -
// 37.58770^2))^2), rhofP,max = (pi/2 - 2.5 tan 20) cos 20 / (1 - sin 20).
TEST(Limits, HandCalculatedValuesOfTheSpurExample)
{
    const TLimits l = LimitsOf(Calculate(SpurCentreDistance()));
    EXPECT_NEAR(l.Pinion.StartOfActiveProfileDiameter, 37.7563, 1e-4);
    EXPECT_NEAR(l.Pinion.RootFormDiameter, 37.6401, 1e-4);
    EXPECT_NEAR(l.Pinion.MaximumRackTipRadius, 0.9438, 1e-4);
    EXPECT_NEAR(l.Pinion.MateTipPastTangentPoint, -1.7818, 1e-4);
    EXPECT_NEAR(l.Wheel.StartOfActiveProfileDiameter, 77.3400, 1e-4);
    EXPECT_NEAR(l.Wheel.RootFormDiameter, 76.7906, 1e-4);
    EXPECT_NEAR(l.Wheel.MateTipPastTangentPoint, -9.0848, 1e-4);
    EXPECT_NEAR(l.GearPair.CenterDistanceAtZeroBacklash, 60, 1e-12);
}

// a0 entered as the centre distance closes the backlash; a backlash of 0
// entered gives a0 as the centre distance.
TEST(Limits, CentreDistanceAtZeroBacklashClosesTheBacklash)
{
    for (const auto &[name, input] : {std::pair{"spur", SpurCentreDistance()}, std::pair{"helical", HelicalBacklash()},
                                      std::pair{"shifted", ShiftedTransverseBacklash()},
                                      std::pair{"internal", InternalWheel()}}) {
        const double a0 = LimitsOf(Calculate(input)).GearPair.CenterDistanceAtZeroBacklash;
        TInputSet atA0 = input;
        atA0.Arrangement = TEntered::First;
        atA0.CenterDistance = a0;
        EXPECT_NEAR(Calculate(atA0).GearPair.NormalBaseBacklash, 0, 1e-12) << name;
        TInputSet closed = input;
        closed.Arrangement = TEntered::Second;
        closed.NormalBaseBacklash = 0;
        closed.TransverseBaseBacklash = UnsetValue;
        EXPECT_NEAR(Calculate(closed).GearPair.CenterDistance, a0, 1e-12) << name;
    }
    // The shifted pair needs more room than its reference centre distance.
    const TResultSet shifted = Calculate(ShiftedTransverseBacklash());
    EXPECT_GT(LimitsOf(shifted).GearPair.CenterDistanceAtZeroBacklash, 62.1165);
    EXPECT_LT(LimitsOf(shifted).GearPair.CenterDistanceAtZeroBacklash, shifted.GearPair.CenterDistance);
}

TEST(Limits, RootFormCircleIsWhereTheGeneratedFilletMeetsTheFlank)
{
    struct TCase
    {
        double Z, X, RhoF;
    } cases[] = {{20, 0, 0.76}, {40, 0, 0.76}, {17, 0.3, 0.5}, {60, -0.4, 0.3}, {30, 0.8, 0.9},
                 // Undercut: the involute ends where the rounding's fillet crosses it.
                 {8, 0, 0.76}, {9, 0, 0.76}, {12, 0, 0.76}, {14, -0.2, 0.5}};
    for (const TCase &c : cases) {
        TInputSet input = SpurCentreDistance();
        input.Pinion.NumberOfTeeth = c.Z;
        input.Pinion.RackShiftCoefficient = c.X;
        input.Pinion.RootFilletRadius = c.RhoF;
        input.Arrangement = TEntered::Second;
        input.NormalBaseBacklash = 0.1;
        const TResultSet r = Calculate(input);
        EXPECT_NEAR(LimitsOf(r).Pinion.RootFormDiameter / 2, ToothDrawing(r, false).FormRadius, 1e-9)
            << "z " << c.Z << " x " << c.X;
    }
}

// A pinion-type cutter of ever more teeth cuts the form circle the rack cuts.
TEST(Limits, CutterOfManyTeethCutsAsTheRack)
{
    const TResultSet r = Calculate(HelicalBacklash());
    const double byRack = LimitsOf(r).Pinion.RootFormDiameter;
    // The cutter's curvature shows as an error that falls with 1 / z0.
    double previous = std::numeric_limits<double>::infinity();
    for (const double z0 : {50.0, 500.0, 5000.0, 50000.0, 500000.0}) {
        const double error = std::fabs(RootFormDiameterByCutter(r, r.Pinion, z0, 0) - byRack);
        EXPECT_GT(previous / error, 5) << z0;
        previous = error;
    }
    EXPECT_LT(previous, 2e-5);
    // No cutter, or one as large as the internal wheel it is to cut.
    const TResultSet internal = Calculate(InternalWheel());
    EXPECT_TRUE(std::isnan(RootFormDiameterByCutter(internal, internal.Wheel, UnsetValue, UnsetValue)));
    EXPECT_TRUE(std::isnan(RootFormDiameterByCutter(internal, internal.Wheel, 60, 0)));
    EXPECT_TRUE(std::isfinite(RootFormDiameterByCutter(internal, internal.Wheel, 59, 0)));
}

// Each check of a pair that cannot be made or cannot mesh, one step inside
// and one step outside its limit, on real calculations of external and
// internal pairs: outside adds exactly its code for its gear.
TEST(Validity, MadeAndMeshingChecksAtBothSidesOfTheirLimits)
{
    const double eps = 1e-9;
    const TInputSet spur = SpurCentreDistance();
    // The wheel's tip circle through the point of the line of action at roll
    // distance u = sqrt(rFf^2 - rb^2) from T1, widened by s eps.
    const auto wheelTipAtPinionForm = [eps](const TInputSet &in, double s) {
        const TResultSet r = Calculate(in);
        const double rb1 = r.Pinion.BaseDiameter / 2, rb2 = r.Wheel.BaseDiameter / 2;
        const double rFf = GeneratedFormRadius(r, false);
        const double u = std::sqrt(rFf * rFf - rb1 * rb1);
        const double path = r.GearPair.CenterDistance * std::sin(r.GearPair.WorkingPressureAngle);
        return WithTip(in, true, 2 * std::hypot(rb2, path - u) * (1 + s * eps));
    };
    const TInputSet internal = InternalWheel();
    struct TCase
    {
        const char *Name;
        const char *Code;
        std::function<TInputSet(double side)> Make; // side -1: inside, +1: outside
    };
    // The rack tip radius that just fills the rack's tooth space.
    const TLimits spurLimits = LimitsOf(Calculate(spur));
    const TLimits internalLimits = LimitsOf(Calculate(internal));
    const TCase cases[] = {
        {"a below the zero-backlash distance", "negative-backlash/pair",
         [&](double s) {
             TInputSet in = spur;
             in.CenterDistance = 60 - (s > 0 ? 1e-6 : 0);
             return in;
         }},
        {"negative backlash entered, internal", "negative-backlash/pair",
         [&](double s) {
             TInputSet in = internal;
             in.NormalBaseBacklash = s > 0 ? -1e-6 : 0;
             return in;
         }},
        {"rack tip radius, pinion", "rack-tip-radius/pinion",
         [&](double s) {
             TInputSet in = spur;
             in.Pinion.RootFilletRadius = spurLimits.Pinion.MaximumRackTipRadius * (1 + s * eps);
             return in;
         }},
        {"rack tip radius, internal wheel", "rack-tip-radius/wheel",
         [&](double s) {
             TInputSet in = internal;
             in.Wheel.RootFilletRadius = internalLimits.Wheel.MaximumRackTipRadius * (1 + s * eps);
             return in;
         }},
        {"negative residual undercut, pinion", "negative-residual-undercut/pinion",
         [&](double s) {
             TInputSet in = spur;
             in.Pinion.ResidualFilletUndercut = s > 0 ? -eps : 0;
             return in;
         }},
        {"negative residual undercut, internal wheel", "negative-residual-undercut/wheel",
         [&](double s) {
             TInputSet in = internal;
             in.Wheel.ResidualFilletUndercut = s > 0 ? -eps : 0;
             return in;
         }},
        // The mate's tip reaches the generated form circle of the flank: the
        // tip circle through the point of the line of action at roll
        // distance u = sqrt(rFf^2 - rb^2) from the flank's T.
        {"wheel tip at the pinion's form circle", "interference/pinion",
         [&](double s) { return wheelTipAtPinionForm(spur, s); }},
        // Against a 200-tooth wheel the tip corner's path hugs the flank below
        // the form circle: just past it the corner enters the fillet by far
        // less than the search resolves, and still interferes.
        {"200-tooth wheel's tip at the pinion's form circle", "interference/pinion",
         [&](double s) {
             TInputSet in = spur;
             in.Wheel.NumberOfTeeth = 200;
             in.CenterDistance = 220;
             return wheelTipAtPinionForm(in, s);
         }},
        {"pinion tip at the wheel's form circle", "interference/wheel",
         [&](double s) {
             const TResultSet r = Calculate(spur);
             const double rb1 = r.Pinion.BaseDiameter / 2, rb2 = r.Wheel.BaseDiameter / 2;
             const double rFf = GeneratedFormRadius(spur, true);
             const double u = std::sqrt(rFf * rFf - rb2 * rb2);
             const double path = r.GearPair.CenterDistance * std::sin(r.GearPair.WorkingPressureAngle);
             return WithTip(spur, false, 2 * std::hypot(rb1, path - u) * (1 + s * eps));
         }},
        // Inside an internal wheel T1 lies between T2 and the pitch point: its
        // tip meets the pinion's flank at roll distance tip2 - |T1 T2|.
        {"internal wheel's tip at the pinion's form circle", "interference/pinion",
         [&](double s) {
             const TResultSet r = Calculate(internal);
             const double rb1 = r.Pinion.BaseDiameter / 2, rb2 = r.Wheel.BaseDiameter / 2;
             const double rFf = GeneratedFormRadius(internal, false);
             const double u = std::sqrt(rFf * rFf - rb1 * rb1);
             const double path = r.GearPair.CenterDistance * std::sin(r.GearPair.WorkingPressureAngle);
             return WithTip(internal, true, 2 * std::hypot(rb2, path + u) * (1 - s * eps));
         }},
        // A pinion that is the cutter itself, its tip ending where the
        // cutter's rounding meets its involute, runs at the cutting distance exactly
        // along the internal wheel's form circle.
        {"pinion as its cutter at the internal wheel's form circle", "interference/wheel",
         [&](double s) {
             TInputSet in = internal;
             in.Pinion.NumberOfTeeth = in.Wheel.NumberOfTeethCutter;
             in.Pinion.RackShiftCoefficient = in.Wheel.RackShiftCoefficientCutter;
             const double mn = in.NormalModule;
             const double r0 = in.Pinion.NumberOfTeeth * mn / 2;
             const TCutterTip tip = CutterTip(r0 * std::cos(in.NormalPressureAngle),
                                              r0 + in.Pinion.RackShiftCoefficient * mn + in.Wheel.Deddendum,
                                              in.Wheel.RootFilletRadius);
             return WithTip(in, false, 2 * Length(tip.Junction) * (1 + s * eps));
         }},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Added(c.Make(-1), c.Make(1)), std::set<std::string>{c.Code}) << c.Name;
        EXPECT_FALSE(Has(c.Make(-1), c.Code)) << c.Name;
    }
}

// z 14/40 at the reference centre distance: the wheel's tip passes T1 by
// 0.27 mm, where the rack undercut the pinion; it stays clear of the fillet
// (see the simulated mesh below), but the contact past the form circle is lost.
TEST(Validity, MeshingPastTOfAnUndercutPinionReducesTheContact)
{
    TInputSet input = SpurCentreDistance();
    input.Pinion.NumberOfTeeth = 14;
    input.CenterDistance = 54;
    const TResultSet r = Calculate(input);
    const std::vector<TWarning> warnings = CheckValidity(r);
    EXPECT_EQ(Find(warnings, "interference"), nullptr);
    // 54 sin 20 - sqrt(42^2 - (40 cos 20)^2) = 18.4691 - 18.7394
    const TLimits l = LimitsOf(r);
    EXPECT_NEAR(l.Pinion.MateTipPastTangentPoint, 0.2703, 1e-4);
    // Contact from the form circle (the drawn tooth's) to the pinion's tip
    // at sqrt(16^2 - (14 cos 20)^2) from T1, over pbt = 2 pi cos 20.
    const double rb1 = 14 * std::cos(DegreesToRadians(20)), rFf = GeneratedFormRadius(input, false);
    const double usable =
        (std::sqrt(16 * 16 - rb1 * rb1) - std::sqrt(rFf * rFf - rb1 * rb1)) / (2 * Pi * std::cos(DegreesToRadians(20)));
    EXPECT_NEAR(l.GearPair.UsableTransverseContactRatio, usable, 1e-6);
    const TWarning *reduced = Find(warnings, "reduced-contact");
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->Gear, "pair");
    char shown[64];
    std::snprintf(shown, sizeof shown, "\u03B5\u03B1,u = %.3f", usable);
    EXPECT_NE(reduced->Message.find(shown), std::string::npos) << reduced->Message;
    EXPECT_NE(reduced->Message.find("the factors assume the full"), std::string::npos) << reduced->Message;
    EXPECT_EQ(Codes(warnings).count("undercut/pinion"), 1u);
}

TEST(Validity, MessagesOfTheMadeAndMeshingChecks)
{
    TInputSet input = SpurCentreDistance();
    input.CenterDistance = 59.9;
    input.Pinion.Deddendum = 2.3;
    input.Pinion.RootFilletRadius = 1.2;
    input.Wheel.ResidualFilletUndercut = -0.5;
    const TResultSet r = Calculate(input);
    const std::vector<TWarning> warnings = CheckValidity(r);
    const TWarning *backlash = Find(warnings, "negative-backlash");
    ASSERT_NE(backlash, nullptr);
    EXPECT_NE(backlash->Message.find("jbn = " ), std::string::npos) << backlash->Message;
    EXPECT_NE(backlash->Message.find("a = 59.900 mm"), std::string::npos) << backlash->Message;
    EXPECT_NE(backlash->Message.find("from a = 60.000 to "), std::string::npos) << backlash->Message;
    // The example of the complaint: E = -0.107 mm, rhofP,max = (pi/2 - 2.3 tan
    // 20) cos 20 / (1 - sin 20) = 1.048 mm.
    const TWarning *tip = Find(warnings, "rack-tip-radius");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Gear, "pinion");
    for (const char *part : {"\u03C1fP = 1.200 mm", "\u03C1fP,max = 1.048 mm", "E = -0.107 mm"})
        EXPECT_NE(tip->Message.find(part), std::string::npos) << part << ": " << tip->Message;
    const TWarning *notch = Find(warnings, "negative-residual-undercut");
    ASSERT_NE(notch, nullptr);
    EXPECT_EQ(notch->Gear, "wheel");
    EXPECT_NE(notch->Message.find("spr = -0.500 mm"), std::string::npos) << notch->Message;
    EXPECT_NE(notch->Message.find("grinding notch"), std::string::npos) << notch->Message;
    // What cannot be made comes before what only leaves the method's range.
    EXPECT_EQ(warnings.front().Code, "negative-backlash");
}

TEST(Details, LimitsOfEachGearAndOfThePair)
{
    const TResultSet r = Calculate(InternalWheel());
    const TLimits l = LimitsOf(r);
    const std::vector<TDetailGroup> groups = DetailsOf(r);
    const auto row = [&](const std::string &group, const std::string &symbol) -> const TDetailRow * {
        for (const TDetailGroup &g : groups)
            if (g.Title == group)
                for (const TDetailRow &rw : g.Rows)
                    if (rw.Symbol == symbol)
                        return &rw;
        return nullptr;
    };
    ASSERT_NE(row("Wheel", "dNf"), nullptr);
    EXPECT_EQ(row("Wheel", "dNf")->Value, l.Wheel.StartOfActiveProfileDiameter);
    // The wheel's tip passes T1 (see WarningsOfTheWorkedExamples).
    ASSERT_NE(row("Pinion", "dNf"), nullptr);
    EXPECT_TRUE(std::isnan(row("Pinion", "dNf")->Value));
    EXPECT_EQ(DetailName(*row("Pinion", "dNf")),
              "Start of active profile diameter (none: the mate's tip passes T1 by 0.075 mm)");
    ASSERT_NE(row("Wheel", "dFf"), nullptr);
    EXPECT_EQ(row("Wheel", "dFf")->Value, l.Wheel.RootFormDiameter);
    ASSERT_NE(row("Wheel", "ρfP,max"), nullptr);
    EXPECT_EQ(row("Wheel", "ρfP,max")->Value, l.Wheel.MaximumRackTipRadius);
    ASSERT_NE(row("Gear pair", "a0"), nullptr);
    EXPECT_EQ(row("Gear pair", "a0")->Value, l.GearPair.CenterDistanceAtZeroBacklash);
    EXPECT_EQ(DetailName(*row("Wheel", "dFf")), "Root form diameter");

    // Without its cutter the internal wheel's form circle is not known, and
    // the row says why instead of showing a number.
    TInputSet noCutter = InternalWheel();
    noCutter.Wheel.NumberOfTeethCutter = UnsetValue;
    noCutter.Wheel.RackShiftCoefficientCutter = UnsetValue;
    const std::vector<TDetailGroup> without = DetailsOf(Calculate(noCutter));
    for (const TDetailGroup &g : without)
        for (const TDetailRow &rw : g.Rows)
            if (g.Title == "Wheel" && std::string(rw.Symbol) == "dFf") {
                EXPECT_TRUE(std::isnan(rw.Value));
                EXPECT_EQ(DetailName(rw), "Root form diameter (no cutter given)");
            }
}

// The pointed-tip limit is on the normal tip thickness: a helical pinion
// whose transverse tip thickness is above 0.2 mn and whose normal one,
// sat cos(beta a) with tan(beta a) = tan(beta) da / d, is below it is warned.
TEST(Validity, PointedTipOfAHelicalGearByItsNormalThickness)
{
    TInputSet input = HelicalBacklash();
    input.HelixAngle = DegreesToRadians(30);
    input.Pinion.NumberOfTeeth = 12;
    input.Pinion.RackShiftCoefficient = 0.97;
    const TResultSet r = Calculate(input);
    const double mn = r.BasicRack.NormalModule;
    const double betaA = std::atan(std::tan(DegreesToRadians(30)) * r.Pinion.TipDiameter / r.Pinion.ReferenceDiameter);
    const double san = r.Pinion.TipToothThickness * std::cos(betaA);
    ASSERT_GT(r.Pinion.TipToothThickness, 0.2 * mn);
    ASSERT_LT(san, 0.2 * mn);
    const std::vector<TWarning> warnings = CheckValidity(r);
    const TWarning *pointed = Find(warnings, "pointed-tip");
    ASSERT_NE(pointed, nullptr);
    EXPECT_EQ(pointed->Gear, "pinion");
    char shown[32];
    std::snprintf(shown, sizeof shown, "san = %.3f mm", san);
    EXPECT_NE(pointed->Message.find(shown), std::string::npos) << pointed->Message;
}

// An undercut pinion (z 12) against a 30-tooth wheel a little beyond the
// reference centre distance: the wheel's tip meets the flank 22.699 mm
// across, above where the undercut ends (22.605 mm, the generated fillet's
// crossing), so the involute still carries it. The rack formula taken past T
// would put the form circle at 22.821 mm and cry interference.
TEST(Validity, UndercutPinionWithoutInterference)
{
    TInputSet input = SpurCentreDistance();
    input.Pinion.NumberOfTeeth = 12;
    input.Wheel.NumberOfTeeth = 30;
    input.CenterDistance = 42.75;
    const TResultSet r = Calculate(input);
    const TLimits l = LimitsOf(r);
    ASSERT_EQ(Codes(CheckValidity(r)).count("undercut/pinion"), 1u);
    EXPECT_NEAR(l.Pinion.RootFormDiameter, 22.6054, 1e-4);
    EXPECT_NEAR(l.Pinion.StartOfActiveProfileDiameter, 22.6990, 1e-4);
    EXPECT_EQ(Codes(CheckValidity(r)).count("interference/pinion"), 0u);
    EXPECT_EQ(Codes(CheckValidity(r)).count("reduced-contact/pair"), 0u);
    // At the reference centre distance the wheel's tip passes T1 but stays
    // clear of the fillet the rack left: the contact is reduced instead.
    input.CenterDistance = 42;
    const std::set<std::string> atReference = Codes(CheckValidity(Calculate(input)));
    EXPECT_EQ(atReference.count("interference/pinion"), 0u);
    EXPECT_EQ(atReference.count("reduced-contact/pair"), 1u);
}

// The undercut warning of helical pinions turns exactly at the shift worked
// out on the virtual gear, which is also where the generated tooth's fillet
// meets its flank on the virtual base circle: above it the involute starts
// higher, below it the fillet cuts into the flank.
TEST(Validity, UndercutOfHelicalPinionsTurnsAtTheVirtualGearsLimit)
{
    for (const double betaDegrees : {0.0, 10.0, 20.0, 30.0, 35.0}) {
        TInputSet input = HelicalBacklash();
        input.HelixAngle = DegreesToRadians(betaDegrees);
        input.Pinion.NumberOfTeeth = 11;
        const double xMin = SmallestShiftOfTheVirtualGear(11, input.NormalModule, input.NormalPressureAngle,
                                                          input.HelixAngle, input.Pinion.Deddendum,
                                                          input.Pinion.RootFilletRadius);
        for (const double side : {-1.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << "beta " << betaDegrees << (side > 0 ? " below" : " above"));
            TInputSet in = input;
            in.Pinion.RackShiftCoefficient = xMin - side * 1e-9;
            const TResultSet r = Calculate(in);
            EXPECT_EQ(Codes(CheckValidity(r)).count("undercut/pinion"), side > 0 ? 1u : 0u);
        }
        TInputSet at = input;
        at.Pinion.RackShiftCoefficient = xMin;
        const TResultSet r = Calculate(at);
        EXPECT_NEAR(LimitsOf(r).Pinion.SmallestShiftWithoutUndercut, xMin, 1e-12) << betaDegrees;
        const double baseRadius = r.Pinion.VirtualBaseDiameter / 2;
        EXPECT_NEAR(GeneratedFormRadius(r, false), baseRadius, 1e-6) << betaDegrees;
        for (const double away : {-0.05, 0.05}) {
            TInputSet off = input;
            off.Pinion.RackShiftCoefficient = xMin + away;
            EXPECT_GT(GeneratedFormRadius(Calculate(off), false), baseRadius + 1e-4) << betaDegrees << " " << away;
        }
    }
}

// The rack shift without undercut and the shift sum for zero backlash, each
// met from both sides by the quantity it promises.
TEST(Limits, SmallestShiftAndShiftSumForZeroBacklash)
{
    // The textbook value: a 14-tooth spur pinion cut by a rack of addendum
    // 1 mn without tip rounding needs x min = 1 - 14 sin^2(20) / 2 = 0.1811.
    TInputSet textbook = SpurCentreDistance();
    textbook.Pinion.NumberOfTeeth = 14;
    textbook.Pinion.Deddendum = 2;
    textbook.Pinion.RootFilletRadius = 0;
    textbook.CenterDistance = 54.5;
    EXPECT_NEAR(LimitsOf(Calculate(textbook)).Pinion.SmallestShiftWithoutUndercut, 0.18116, 1e-5);

    // A helical pinion at x min +- 1e-9: the undercut warning's own test turns.
    TInputSet helical = HelicalBacklash();
    helical.Pinion.NumberOfTeeth = 12;
    const double xMin = LimitsOf(Calculate(helical)).Pinion.SmallestShiftWithoutUndercut;
    EXPECT_GT(xMin, 0.2);
    for (const double side : {-1.0, 1.0}) {
        TInputSet in = helical;
        in.Pinion.RackShiftCoefficient = xMin - side * 1e-9;
        EXPECT_EQ(Codes(CheckValidity(Calculate(in))).count("undercut/pinion"), side > 0 ? 1u : 0u) << side;
    }
    EXPECT_TRUE(std::isnan(LimitsOf(Calculate(InternalWheel())).Wheel.SmallestShiftWithoutUndercut));

    // Shifts adding up to the sum close the backlash at the same centre distance.
    for (const TInputSet &input : {ExampleAtItsCentreDistance(), InternalWheel()}) {
        const TResultSet r = Calculate(input);
        const double sum = LimitsOf(r).GearPair.SumOfShiftsAtZeroBacklash;
        TInputSet closed = input;
        closed.Arrangement = TEntered::First;
        closed.CenterDistance = r.GearPair.CenterDistance;
        closed.Wheel.RackShiftCoefficient = sum - closed.Pinion.RackShiftCoefficient;
        EXPECT_NEAR(Calculate(closed).GearPair.NormalBaseBacklash, 0, 1e-12);
    }
}

// The largest rack tip radius with a residual undercut, worked out from the
// rack in the normal section. The rack tooth that cuts the root stands hfP
// above the datum line, where its half thickness is pi mn / 4; its flanks
// lean at alpha n, so at its tip line the half thickness is pi mn / 4 - hfP
// tan alpha n. A residual undercut spr moves the flank near the tip out by
// spr normal to the flank, spr / cos alpha n along the tip line. A rounding
// of radius rho tangent to the flank and the tip line (the corner's angle is
// 90 degrees + alpha n) meets the tip line rho / tan(45 degrees + alpha n / 2)
// = rho (1 - sin alpha n) / cos alpha n from the corner; the two roundings of
// a tooth meet on its centre line at
// rho max = (pi mn / 4 - hfP tan alpha n + spr / cos alpha n) cos alpha n / (1 - sin alpha n).
TEST(Validity, RackTipRadiusWithAResidualUndercutTurnsOnAtItsLargestRadius)
{
    const auto rhoMax = [](const TInputSet &in, const TGearInput &g) {
        const double an = in.NormalPressureAngle;
        return (Pi * in.NormalModule / 4 - g.Deddendum * std::tan(an) + g.ResidualFilletUndercut / std::cos(an)) *
               std::cos(an) / (1 - std::sin(an));
    };
    struct TCase
    {
        const char *Name;
        TInputSet Input;
        bool Wheel;
        double Spr;
        double Worked; // rho max by hand, mm
    };
    // mn 2, alpha n 20 degrees, hfP 2.5: (1.570796 - 0.909926 + spr / 0.939693) * 1.428148;
    // the helix angle does not enter: the rack is cut in the normal section.
    const TCase cases[] = {
        {"spur pinion", SpurCentreDistance(), false, 0.1, 1.0958},
        {"helical wheel", HelicalBacklash(), true, 0.05, 1.0198},
        {"internal wheel", InternalWheel(), true, 0.2, 1.2478},
    };
    for (const TCase &c : cases) {
        TInputSet in = c.Input;
        TGearInput &gear = c.Wheel ? in.Wheel : in.Pinion;
        gear.ResidualFilletUndercut = c.Spr;
        const double rho = rhoMax(in, gear);
        EXPECT_NEAR(rho, c.Worked, 1e-4) << c.Name;
        const TLimits limits = LimitsOf(Calculate(in));
        EXPECT_NEAR((c.Wheel ? limits.Wheel : limits.Pinion).MaximumRackTipRadius, rho, 1e-12) << c.Name;
        const std::string code = std::string("rack-tip-radius/") + (c.Wheel ? "wheel" : "pinion");
        for (const double side : {-1.0, 1.0}) {
            gear.RootFilletRadius = rho * (1 + side * 1e-9);
            const TResultSet r = Calculate(in);
            EXPECT_EQ(Codes(CheckValidity(r)).count(code), side > 0 ? 1u : 0u)
                << c.Name << (side > 0 ? " just above" : " just below") << " rho max";
            if (side > 0) {
                const auto warnings = CheckValidity(r);
                const TWarning *w = Find(warnings, "rack-tip-radius");
                ASSERT_NE(w, nullptr) << c.Name;
                char shown[32];
                std::snprintf(shown, sizeof shown, "%.3f mm", c.Worked);
                EXPECT_NE(w->Message.find(std::string("\u03C1fP,max = ") + shown), std::string::npos) << w->Message;
            }
        }
    }
}

// Inputs no calculation takes: a facewidth of 0 or less, and a cutter that no
// internal wheel can be cut by. Calculate refuses them before the gear's
// geometry, naming the quantity, whichever front end asks.
TEST(InputChecks, CalculateRefusesFacewidthsAndCuttersItCannotTake)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TInputSet &)> Change;
        const char *Quantity; // in the message; nullptr: computes
        TCalculationStage Stage;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto cutter = [](double z0, double x0) {
        return [=](TInputSet &s) {
            s.Wheel.NumberOfTeethCutter = z0;
            s.Wheel.RackShiftCoefficientCutter = x0;
        };
    };
    const TCase cases[] = {
        {"pinion facewidth 0", [](TInputSet &s) { s.Pinion.Facewidth = 0; }, "facewidth of the pinion b = 0 mm",
         TCalculationStage::PinionGeometry},
        {"pinion facewidth -0", [](TInputSet &s) { s.Pinion.Facewidth = -0.0; }, "facewidth of the pinion",
         TCalculationStage::PinionGeometry},
        {"wheel facewidth negative", [](TInputSet &s) { s.Wheel.Facewidth = -5; }, "facewidth of the wheel b = -5 mm",
         TCalculationStage::WheelGeometry},
        {"wheel facewidth not a number", [=](TInputSet &s) { s.Wheel.Facewidth = nan; }, "facewidth of the wheel",
         TCalculationStage::WheelGeometry},
        {"smallest facewidth", [](TInputSet &s) { s.Pinion.Facewidth = 0.0001; }, nullptr,
         TCalculationStage::PinionGeometry},
        {"cutter without teeth", cutter(0, 0), "z0 = 0 must be a whole number", TCalculationStage::WheelGeometry},
        {"cutter with a fraction of a tooth", cutter(2.5, 0), "z0 = 2.5 must be a whole number",
         TCalculationStage::WheelGeometry},
        {"cutter with as many teeth as the wheel", cutter(60, 0), "z0 = 60 must be smaller",
         TCalculationStage::WheelGeometry},
        {"cutter far too large", cutter(1e308, 0), "z0 = 1e+308 must be smaller", TCalculationStage::WheelGeometry},
        {"cutter with one tooth fewer than the wheel", cutter(59, 0), nullptr, TCalculationStage::WheelGeometry},
        {"cutter shift below the range", cutter(25, -1.0001), "x0 = -1.0001 must lie within -1 ... 1.5",
         TCalculationStage::WheelGeometry},
        {"cutter shift above the range", cutter(25, 1.6), "x0 = 1.6", TCalculationStage::WheelGeometry},
        {"cutter shift at the ends of the range", cutter(25, 1.5), nullptr, TCalculationStage::WheelGeometry},
        {"cutter shift not a number", cutter(25, nan), "x0 = nan", TCalculationStage::WheelGeometry},
        {"cutter shift missing", cutter(25, UnsetValue), "x0 = 9999.999", TCalculationStage::WheelGeometry},
    };
    for (const TCase &c : cases) {
        TInputSet input = InternalWheel();
        c.Change(input);
        try {
            const TResultSet r = Calculate(input);
            EXPECT_EQ(c.Quantity, nullptr) << c.Name << ": computed";
            EXPECT_TRUE(std::isfinite(r.Pinion.ToothFormFactorISO) && std::isfinite(r.Wheel.ToothFormFactorISO))
                << c.Name;
        } catch (const TCalculationFailure &failure) {
            ASSERT_NE(c.Quantity, nullptr) << c.Name << ": " << failure.what();
            EXPECT_NE(std::string(failure.what()).find(c.Quantity), std::string::npos) << c.Name << ": " << failure.what();
            EXPECT_EQ(failure.Stage, c.Stage) << c.Name;
        }
    }
    // The lower end of the cutter's shifts computes too.
    TInputSet low = InternalWheel();
    low.Wheel.RackShiftCoefficientCutter = -1;
    low.Wheel.RootFilletRadius = 0.2;
    EXPECT_NO_THROW(Calculate(low));
}

// The cutter of an external wheel is not used: given or not, whatever its
// values, the results are bit for bit those without it.
TEST(InputChecks, AnExternalWheelIgnoresItsCutter)
{
    const TResultSet plain = Calculate(HelicalBacklash());
    for (const auto &[z0, x0] : {std::pair{0.0, 0.0}, std::pair{2.5, 0.0}, std::pair{1e308, 7.0}}) {
        TInputSet input = HelicalBacklash();
        input.Wheel.NumberOfTeethCutter = z0;
        input.Wheel.RackShiftCoefficientCutter = x0;
        const TResultSet r = Calculate(input);
        EXPECT_EQ(r.Wheel.ToothFormFactorISO, plain.Wheel.ToothFormFactorISO) << z0;
        EXPECT_EQ(r.Wheel.CriticalFilletRadius, plain.Wheel.CriticalFilletRadius) << z0;
    }
}

// The check functions the window and kelvo-batch ask before they take a value.
TEST(InputChecks, CheckFunctionsOnTheirBoundaries)
{
    EXPECT_TRUE(FacewidthError(1e-300, "pinion").empty());
    EXPECT_FALSE(FacewidthError(0, "pinion").empty());
    EXPECT_TRUE(CutterTeethError(1).empty());
    EXPECT_TRUE(CutterTeethError(1e308).empty()); // no wheel to compare with yet
    EXPECT_FALSE(CutterTeethError(1e308, -60).empty());
    EXPECT_FALSE(CutterTeethError(-25).empty());
    EXPECT_FALSE(CutterTeethError(std::numeric_limits<double>::infinity()).empty());
    EXPECT_TRUE(CutterTeethError(59, -60).empty());
    EXPECT_TRUE(CutterTeethError(80, 60).empty()); // an external wheel has no cutter to compare
    EXPECT_TRUE(CutterShiftError(-1).empty());
    EXPECT_FALSE(CutterShiftError(-1 - 1e-12).empty());
    EXPECT_FALSE(CutterShiftError(1.5 + 1e-12).empty());
}

// The shifts Use these shifts puts into fields of three decimals: x1 rounded,
// x2 the rest of the sum, the sum kept where it has three decimals or fewer,
// however its binary digits came about (0.1 + 0.2, 0.0615 + 0.062).
TEST(InputChecks, RoundedShiftsKeepTheSumTheFieldsCanHold)
{
    const struct
    {
        double X1, Sum;
        double X1Held, X2Held; // by hand
        bool Kept;
    } cases[] = {
        {0.63651, 0.124, 0.637, -0.513, true},
        {0.63649, 0.124, 0.636, -0.512, true},
        {-0.2004, 0, -0.2, 0.2, true},
        {0.1, 0.1 + 0.2, 0.1, 0.2, true},
        {0.63651, 0.0615 + 0.062, 0.637, -0.513, false},
        {0.4321, 0.12349, 0.432, -0.309, false},
    };
    for (const auto &c : cases) {
        const TRoundedShifts r = RoundedShifts(c.X1, c.Sum, 3);
        EXPECT_EQ(r.X1, c.X1Held) << c.X1 << " " << c.Sum;
        EXPECT_NEAR(r.X2, c.X2Held, 1e-15) << c.X1 << " " << c.Sum;
        EXPECT_EQ(r.SumKept, c.Kept) << c.X1 << " " << c.Sum;
        // As the fields hold them: the text of three decimals reads back the same.
        EXPECT_EQ(std::round(r.X2 * 1000) / 1000, r.X2);
        if (c.Kept) {
            EXPECT_NEAR(r.X1 + r.X2, c.Sum, 1e-12);
        }
    }
}

// A point of the curve whose figure is not a finite number is no point:
// not Ok, so that neither the chart nor its CSV shows inf or nan.
TEST(InputChecks, CurvePointsWithoutAFiniteFigureAreNotComputed)
{
    TInputSet input = HelicalBacklash();
    input.Pinion.Facewidth = std::numeric_limits<double>::infinity(); // YF YS Yb / b = 0: finite
    EXPECT_TRUE(ShiftPointAt(input, 0).Ok);
    input.Pinion.Facewidth = std::numeric_limits<double>::denorm_min(); // > 0, figure overflows to inf
    const TShiftPoint point = ShiftPointAt(input, 0);
    EXPECT_FALSE(point.Ok);
    EXPECT_TRUE(ProfileShiftCurve(input, TShiftHold::Tool, 11).Points.empty());
    input.Pinion.Facewidth = 0;
    EXPECT_FALSE(ShiftPointAt(input, 0).Ok);
}

namespace {

const TDetailRow *FindRow(const std::vector<TDetailGroup> &groups, const std::string &group, const std::string &symbol)
{
    for (const TDetailGroup &g : groups)
        if (g.Title == group)
            for (const TDetailRow &row : g.Rows)
                if (row.Symbol == symbol)
                    return &row;
    return nullptr;
}

} // namespace

// Where the mate's tip passes the flank's point of tangency T, the line of
// action meets no point of the flank: no dNf, and the distance past T says
// why. The distances by hand: along the line of action |T1 T2| = a sin awt,
// the tip meets it sqrt(ra^2 - rb^2) from its own gear's T.
TEST(Limits, NoStartOfActiveProfileWhereTheMateTipPassesT)
{
    const double a20 = DegreesToRadians(20);
    // z 16/-48, mn 2, x 0/0, jbn 0.1: a from the backlash; the wheel's tip
    // circle (ra2 = 46 mm) passes T1.
    TInputSet internal = InternalPair(16, -48, 0, UnsetValue, UnsetValue);
    internal.NormalBaseBacklash = 0.1;
    // z 40/14 at the reference centre distance 54 mm: the pinion's tip
    // (ra1 = 42 mm) passes the small wheel's T2.
    TInputSet external = SpurCentreDistance();
    external.Pinion.NumberOfTeeth = 40;
    external.Wheel.NumberOfTeeth = 14;
    external.CenterDistance = 54;
    struct TCase
    {
        const char *Name;
        TInputSet Input;
        bool Wheel; // the gear whose T is passed
        std::function<double(double a)> Past;
        const char *Note;
        // An internal pair's tip past T is interference as such; the small
        // wheel, undercut by its rack, is judged on its generated fillet,
        // which a tip so little past T clears: contact is lost instead.
        int Interference;
    } cases[] = {
        {"internal, T1", internal, false,
         [&](double a) {
             const double alphaW = std::acos(32 * std::cos(a20) / a);
             return a * std::sin(alphaW) - std::sqrt(46 * 46 - std::pow(48 * std::cos(a20), 2));
         },
         "none: the mate's tip passes T1 by 1.473 mm", 1},
        {"external, T2", external, true,
         [&](double) { return std::sqrt(42 * 42 - std::pow(40 * std::cos(a20), 2)) - 54 * std::sin(a20); },
         "none: the mate's tip passes T2 by 0.270 mm", 0},
    };
    for (const TCase &c : cases) {
        const TResultSet r = Calculate(c.Input);
        const TLimits l = LimitsOf(r);
        const TGearLimits &g = c.Wheel ? l.Wheel : l.Pinion;
        const double past = c.Past(r.GearPair.CenterDistance);
        ASSERT_GT(past, 0) << c.Name;
        EXPECT_NEAR(g.MateTipPastTangentPoint, past, 1e-9) << c.Name;
        EXPECT_TRUE(std::isnan(g.StartOfActiveProfileDiameter)) << c.Name << ": " << g.StartOfActiveProfileDiameter;
        const TLimits meshing = LimitsOf(r, TLimitsScope::Meshing);
        EXPECT_TRUE(std::isnan((c.Wheel ? meshing.Wheel : meshing.Pinion).StartOfActiveProfileDiameter)) << c.Name;
        const std::vector<TDetailGroup> groups = DetailsOf(r);
        const TDetailRow *row = FindRow(groups, c.Wheel ? "Wheel" : "Pinion", "dNf");
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(std::isnan(row->Value)) << c.Name;
        EXPECT_EQ(DetailName(*row), std::string("Start of active profile diameter (") + c.Note + ")");
        // One interference warning, by the distance past T, and no mark of
        // dNf on the drawn tooth.
        const std::vector<TWarning> warnings = CheckValidity(r);
        const std::string gear = c.Wheel ? "wheel" : "pinion";
        int interference = 0;
        for (const TWarning &w : warnings)
            if (w.Code == "interference" && w.Gear == gear) {
                ++interference;
                EXPECT_NE(w.Message.find("passes the point of tangency"), std::string::npos) << w.Message;
            }
        EXPECT_EQ(interference, c.Interference) << c.Name;
        if (c.Interference == 0) {
            EXPECT_NE(Find(warnings, "reduced-contact"), nullptr) << c.Name;
        }
        const TToothDrawing drawing = ToothDrawing(r, c.Wheel);
        EXPECT_TRUE(std::isnan(drawing.StartOfActiveProfileRadius)) << c.Name;
        EXPECT_TRUE(std::isnan(drawing.StartOfActiveProfile.X)) << c.Name;
    }
    // The figures the complaint quotes for the internal pair: past T1 by
    // 1.473 mm, dFf1 = 30.072 mm, db1 = 30.070 mm.
    const TResultSet r = Calculate(internal);
    EXPECT_NEAR(LimitsOf(r).Pinion.MateTipPastTangentPoint, 1.473, 5e-4);
    EXPECT_NEAR(LimitsOf(r).Pinion.RootFormDiameter, 30.072, 5e-4);
    EXPECT_NEAR(r.Pinion.BaseDiameter, 30.070, 5e-4);

    // Short of T, dNf lies on the flank at the roll distance by which the tip
    // stays short: 2 sqrt(rb^2 + u^2), and the row has no note.
    const TResultSet spur = Calculate(SpurCentreDistance());
    const TLimits l = LimitsOf(spur);
    const double u = 60 * std::sin(a20) - std::sqrt(42 * 42 - std::pow(40 * std::cos(a20), 2));
    EXPECT_NEAR(l.Pinion.MateTipPastTangentPoint, -u, 1e-9);
    EXPECT_NEAR(l.Pinion.StartOfActiveProfileDiameter, 2 * std::hypot(20 * std::cos(a20), u), 1e-9);
    EXPECT_EQ(DetailName(*FindRow(DetailsOf(spur), "Pinion", "dNf")), "Start of active profile diameter");
}

// The internal wheel's form circle as its cutter cuts it, against the
// cutter built point by point and rolled through the wheel.
TEST(Limits, InternalFormCircleIsWhereTheCuttersRoundingMeetsItsInvolute)
{
    struct TCase
    {
        double Z1, Z2, X2, Z0, X0, Rho;
    } cases[] = {{24, -72, 0.2, 30, 0.1, 0.76}, {24, -72, 0.2, 40, 0.3, 0.76}, {20, -60, 0, 25, 0, 0.76},
                 {20, -60, 0, 12, 0.5, 1.0},    {18, -54, 0.1, 15, 0, 0.3},    {20, -60, 0.3, 25, -0.2, 0.5}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "z2 " << c.Z2 << " z0 " << c.Z0 << " x0 " << c.X0 << " rho " << c.Rho);
        TInputSet input = InternalPair(c.Z1, c.Z2, c.X2, c.Z0, c.X0);
        input.Wheel.RootFilletRadius = c.Rho;
        const TResultSet r = Calculate(input);
        const double rolled =
            InternalFormDiameterByRolling(2, DegreesToRadians(20), c.Z2, c.X2, 2.5, c.Rho, c.Z0, c.X0);
        const double byCutter = RootFormDiameterByCutter(r, r.Wheel, c.Z0, c.X0);
        EXPECT_NEAR(byCutter, rolled, 1e-6);
        EXPECT_EQ(LimitsOf(r).Wheel.RootFormDiameter, byCutter);
    }
    // The figures of the complaint, z 24/-72, x2 0.2, cutter 30/0.1.
    const TResultSet r = Calculate(InternalPair(24, -72, 0.2, 30, 0.1));
    EXPECT_NEAR(LimitsOf(r).Wheel.RootFormDiameter, 146.559, 5e-4);
    // With cutter 40/0.3, x1 0.2 and jbn 0.1 the pinion's tip meets the
    // wheel's flank inside the form circle the cutter really cuts (dNf2
    // 145.542 mm, dFf2 145.631 mm): no interference.
    TInputSet pair = InternalPair(24, -72, 0.2, 40, 0.3);
    pair.Pinion.RackShiftCoefficient = 0.2;
    pair.NormalBaseBacklash = 0.1;
    const TResultSet wide = Calculate(pair);
    const double rolled = InternalFormDiameterByRolling(2, DegreesToRadians(20), -72, 0.2, 2.5, 0.76, 40, 0.3);
    EXPECT_LT(LimitsOf(wide).Wheel.StartOfActiveProfileDiameter, rolled);
    EXPECT_EQ(Codes(CheckValidity(wide)).count("interference/wheel"), 0u);
}

// The cutter's tip circle, ra0 = r0 + x0 mn + hfP, turning at the cutting
// centre distance a0 sweeps the internal wheel's root circle 2 (a0 + ra0).
TEST(Limits, RootDiameterCutByTheCutter)
{
    // A cutter shifted by -x2 cuts at its reference distance (|z2| - z0) mn / 2
    // and gives the rack's root diameter d2 + 2 (hfP - x2 mn).
    struct TCase
    {
        double Z2, X2, Z0, X0, Expected;
    } cases[] = {{-72, 0.2, 30, -0.2, 144 + 2 * (2.5 - 0.4)},
                 {-60, 0, 25, 0, 125},
                 {-45, -0.3, 18, 0.3, 90 + 2 * (2.5 + 0.6)},
                 // z 24/-72, x2 0.2, cutter 30/0.1: inv awt0 = inv 20 - 2 tan 20 0.3 / 42,
                 // a0 = 42 cos 20 / cos awt0 = 41.361, ra0 = 30 + 0.2 + 2.5 = 32.7.
                 {-72, 0.2, 30, 0.1, 148.122}};
    for (const TCase &c : cases) {
        const TResultSet r = Calculate(InternalPair(20, c.Z2, c.X2, c.Z0, c.X0));
        EXPECT_NEAR(LimitsOf(r).Wheel.RootDiameterByCutter, c.Expected, c.Expected == 148.122 ? 5e-4 : 1e-9)
            << "z2 " << c.Z2 << " z0 " << c.Z0 << " x0 " << c.X0;
        EXPECT_EQ(RootDiameterByCutter(r, r.Wheel, c.Z0, c.X0), LimitsOf(r).Wheel.RootDiameterByCutter);
    }
    const double alphaW = InvInverse(Inv(DegreesToRadians(20)) - 2 * std::tan(DegreesToRadians(20)) * 0.3 / 42);
    const TResultSet r = Calculate(InternalPair(24, -72, 0.2, 30, 0.1));
    EXPECT_NEAR(LimitsOf(r).Wheel.RootDiameterByCutter, 2 * (42 * std::cos(DegreesToRadians(20)) / std::cos(alphaW) + 32.7),
                1e-9);
    // An external gear: a cutter of ever more teeth cuts the rack's root
    // circle d - 2 (hfP - x mn).
    const TResultSet shifted = Calculate(ShiftedTransverseBacklash());
    const TGearResult &pinion = shifted.Pinion;
    const double byRack = pinion.ReferenceDiameter - 2 * (2.5 - 0.3 * 2);
    double previous = std::numeric_limits<double>::infinity();
    for (const double z0 : {50.0, 500.0, 5000.0, 50000.0}) {
        const double error = std::fabs(RootDiameterByCutter(shifted, pinion, z0, 0.1) - byRack);
        EXPECT_LT(error, previous) << z0;
        previous = error;
    }
    EXPECT_LT(previous, 1e-4);
    // No cutter, a cutter too large, or a rack-cut gear.
    TInputSet noCutter = InternalWheel();
    noCutter.Wheel.NumberOfTeethCutter = UnsetValue;
    noCutter.Wheel.RackShiftCoefficientCutter = UnsetValue;
    const TResultSet without = Calculate(noCutter);
    EXPECT_TRUE(std::isnan(LimitsOf(without).Wheel.RootDiameterByCutter));
    EXPECT_TRUE(std::isnan(RootDiameterByCutter(without, without.Wheel, 60, 0)));
    EXPECT_TRUE(std::isnan(LimitsOf(r).Pinion.RootDiameterByCutter));
    EXPECT_TRUE(std::isnan(LimitsOf(shifted).Wheel.RootDiameterByCutter));
    const std::vector<TDetailGroup> groups = DetailsOf(without);
    ASSERT_NE(FindRow(groups, "Wheel", "df,0"), nullptr);
    EXPECT_EQ(DetailName(*FindRow(groups, "Wheel", "df,0")), "Root diameter cut by the cutter (no cutter given)");
    EXPECT_EQ(FindRow(groups, "Pinion", "df,0"), nullptr);
    // An external wheel is cut by the rack: no such row.
    EXPECT_EQ(FindRow(DetailsOf(shifted), "Wheel", "df,0"), nullptr);
    const std::vector<TDetailGroup> withCutter = DetailsOf(r);
    const TDetailRow *cut = FindRow(withCutter, "Wheel", "df,0");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Value, LimitsOf(r).Wheel.RootDiameterByCutter);
    EXPECT_EQ(DetailName(*cut), "Root diameter cut by the cutter");
}

namespace {

// A pair (mn 2, alpha n 20 degrees, helix angle beta, x 0 for both,
// reference centre distance, hfP 2.5, rhofP 0.76, pinion addendum 2) meshed
// by brute force in the transverse section. The pinion's tooth space is what
// a rack, rolled through it in steps of under a micrometre, leaves: at each
// radius the removed angles end where the last point of any rack outline
// lies. In the transverse section the rack is its normal profile stretched
// across by 1 / cos beta. The wheel's tip corner is then turned through the
// mesh with the wheel; it cuts into the pinion where it lies on the tooth's
// side of that end.
class TSimulatedMesh
{
public:
    TSimulatedMesh(double z1, double betaDegrees)
        : Z1(z1), CosB(std::cos(DegreesToRadians(betaDegrees))), R1(z1 * Mn / CosB / 2), Ra1(R1 + 2), Rf1(R1 - HfP)
    {
        // The rack tooth in its own normal section: u across from its middle,
        // v up from its datum line (on the pinion's reference circle), the tip
        // at -hfP; its flank is u = -(pi mn / 4 + v tan alpha) on the side the
        // pinion's tooth faces, its rounding tangent to flank and tip line.
        const double alpha = DegreesToRadians(20);
        const double vc = -HfP + Rho;
        const double uc = -(Pi * Mn / 4 + vc * std::tan(alpha) - Rho / std::cos(alpha));
        std::vector<TPoint> outline;
        for (int i = 0; i <= 300; ++i)
            outline.push_back({uc * i / 300.0, -HfP});
        for (int i = 0; i <= 400; ++i) {
            const double t = -Pi / 2 - (Pi / 2 - alpha) * i / 400.0;
            outline.push_back({uc + Rho * std::cos(t), vc + Rho * std::sin(t)});
        }
        const double vTangent = vc - Rho * std::sin(alpha);
        for (int i = 1; i <= 600; ++i) {
            const double v = vTangent + (2.5 - vTangent) * i / 600.0;
            outline.push_back({-(Pi * Mn / 4 + v * std::tan(alpha)), v});
        }
        for (TPoint &q : outline)
            q.X /= CosB;
        // The pinion's tooth stands on +y, the rack tooth in the space half a
        // pitch clockwise; after the pinion turned by phi the rack point
        // (u, v) lies at Rot(-phi) (pi mt / 2 + u - r1 phi, r1 + v).
        RemovedTo.assign(std::size_t((Ra1 - Rf1) / Bin) + 2, -1e9);
        for (double phi = -0.9; phi <= 0.9; phi += 0.0008 / R1) {
            const double c = std::cos(-phi), s = std::sin(-phi);
            for (const TPoint &q : outline) {
                const double x = Pi * Mn / CosB / 2 + q.X - R1 * phi, y = R1 + q.Y;
                const double px = x * c - y * s, py = x * s + y * c;
                const double radius = std::hypot(px, py);
                if (radius < Rf1 || radius >= Ra1)
                    continue;
                const double angle = std::atan2(py, px);
                double &to = RemovedTo[std::size_t((radius - Rf1) / Bin)];
                if (angle < Pi / 2 && angle > to) // the space right of the tooth
                    to = angle;
            }
        }
    }

    // The deepest point of the wheel's tip corner inside the pinion's tooth,
    // along its circle; negative where the corner stays clear.
    double CornerDepth(double z2, double ha2) const
    {
        const double alpha = std::atan(std::tan(DegreesToRadians(20)) / CosB); // transverse
        const double r2 = z2 * Mn / CosB / 2, a = R1 + r2, rb2 = r2 * std::cos(alpha), ra2 = r2 + ha2;
        // The wheel's tooth, centred on its line towards the pinion, fills
        // the pinion's space when the pinion has turned by pi / z1; its tip
        // corner on the side of the pinion's tooth lies psi_a2 beyond its middle.
        const double alphaA2 = std::acos(rb2 / ra2);
        const double psiA2 = Pi / (2 * z2) + (std::tan(alpha) - alpha) - (std::tan(alphaA2) - alphaA2);
        const TPoint corner{ra2 * std::cos(-Pi / 2 - psiA2), ra2 * std::sin(-Pi / 2 - psiA2)};
        double deepest = -1e9;
        for (double turn = -0.8; turn <= 0.8; turn += 1e-5) {
            const double m = -turn * Z1 / z2;
            const double gx = corner.X * std::cos(m) - corner.Y * std::sin(m);
            const double gy = a + corner.X * std::sin(m) + corner.Y * std::cos(m);
            const double back = -(turn + Pi / Z1);
            const double px = gx * std::cos(back) - gy * std::sin(back);
            const double py = gx * std::sin(back) + gy * std::cos(back);
            const double radius = std::hypot(px, py), angle = std::atan2(py, px);
            if (radius < Rf1 || radius >= Ra1 || angle > Pi / 2 || angle < Pi / 2 - Pi / Z1)
                continue;
            deepest = std::max(deepest, radius * (angle - RemovedTo[std::size_t((radius - Rf1) / Bin)]));
        }
        return deepest;
    }

private:
    static constexpr double Mn = 2, HfP = 2.5, Rho = 0.76, Bin = 0.0005;
    double Z1, CosB, R1, Ra1, Rf1;
    std::vector<double> RemovedTo; // polar angle, counter-clockwise from +x
};

TInputSet Pair(double z1, double z2, double ha2, double betaDegrees)
{
    TInputSet input = SpurCentreDistance();
    input.HelixAngle = DegreesToRadians(betaDegrees);
    input.Pinion.NumberOfTeeth = z1;
    input.Wheel.NumberOfTeeth = z2;
    input.Wheel.Addendum = ha2;
    input.CenterDistance = (z1 + z2) * input.NormalModule / 2 / std::cos(input.HelixAngle);
    return input;
}

} // namespace

// A tip of the wheel that reaches below the pinion's root form circle, or past
// T1, interferes only where its corner enters the tooth the rack left, as the
// simulated mesh finds it; the depth is the simulation's too. z 12/35: the
// wheel's tip passes T1 by 0.875 mm and stays about 2 micrometres clear of
// the flank just above the undercut; from an addendum of about 2.31 mm it
// cuts in. z 20/40 is not undercut: its fillet lies outside the involute's
// continuation, and a tip below dFf (from ha2 about 2.36 mm) cuts into it.
// z 10/35 at 15 degrees: undercut, helical, the same turn between 2.25 and
// 2.3 mm.
TEST(Validity, InterferencePastTIsJudgedOnTheGeneratedFillet)
{
    const struct
    {
        double Z1, Z2, Ha2, Beta;
        bool CutsIn;
        // a sin alpha t - sqrt((r2 + ha2)^2 - rb2^2): for spur pairs
        // a = z1 + z2, alpha t = 20 degrees, r2 = z2, rb2 = z2 cos 20.
        double PastT1;
        // The simulation's radial bins blur the fillet's bottom, tangent to
        // the root circle: a corner that comes down to the root is found
        // less closely there.
        double Tolerance;
    } cases[] = {
        {12, 35, 1.9, 0, false, 0.6555, 1e-4},    {12, 35, 2.0, 0, false, 0.8749, 1e-4},
        {12, 35, 2.3, 0, false, 1.5202, 1e-4},    {12, 35, 2.32, 0, true, 1.5625, 1e-4},
        {12, 35, 2.35, 0, true, 1.6259, 1e-4},    {12, 35, 2.5, 0, true, 1.9403, 0.02},
        {14, 40, 2.0, 0, false, 0.2703, 1e-4},    {14, 40, 2.25, 0, false, 0.8241, 1e-4},
        {14, 40, 2.3, 0, true, 0.9333, 1e-4},     {12, 30, 2.0, 0, false, 0.7771, 1e-4},
        {20, 40, 2.0, 0, false, -1.7818, 1e-4},   {20, 40, 2.4, 0, true, -0.9017, 1e-4},
        {20, 40, 2.5, 0, true, -0.6865, 0.02},    {10, 35, 2.2, 15, false, 1.6703, 1e-4},
        {10, 35, 2.35, 15, true, 1.9867, 1e-4},
    };
    std::map<std::pair<double, double>, TSimulatedMesh> meshes;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.Z1 << "/" << c.Z2 << " ha2 " << c.Ha2 << " beta " << c.Beta);
        const TSimulatedMesh &mesh =
            meshes.try_emplace(std::pair{c.Z1, c.Beta}, c.Z1, c.Beta).first->second;
        const double simulated = mesh.CornerDepth(c.Z2, c.Ha2);
        // The simulation itself must see the verdict clearly: a corner that
        // rolls on the involute touches it within its steps.
        EXPECT_EQ(simulated > 1e-4, c.CutsIn) << simulated;
        const TResultSet r = Calculate(Pair(c.Z1, c.Z2, c.Ha2, c.Beta));
        const TLimits l = LimitsOf(r);
        EXPECT_NEAR(l.Pinion.MateTipPastTangentPoint, c.PastT1, 1e-4);
        const std::vector<TWarning> warnings = CheckValidity(r);
        EXPECT_EQ(Codes(warnings).count("interference/pinion"), c.CutsIn ? 1u : 0u);
        if (c.PastT1 > 0 || l.Pinion.StartOfActiveProfileDiameter < l.Pinion.RootFormDiameter)
            EXPECT_NEAR(l.Pinion.MateTipDepthInFillet, simulated, c.Tolerance);
        else
            EXPECT_TRUE(std::isnan(l.Pinion.MateTipDepthInFillet)) << l.Pinion.MateTipDepthInFillet;
        // The checks along a profile-shift curve ask for the meshing alone,
        // where dFf may be a bound of itself: they judge the same corner.
        const double meshing = LimitsOf(r, TLimitsScope::Meshing).Pinion.MateTipDepthInFillet;
        EXPECT_TRUE(meshing == l.Pinion.MateTipDepthInFillet ||
                    (std::isnan(meshing) && std::isnan(l.Pinion.MateTipDepthInFillet)))
            << meshing << " " << l.Pinion.MateTipDepthInFillet;
        if (const TWarning *w = Find(warnings, "interference"); w != nullptr && c.CutsIn) {
            EXPECT_NE(w->Message.find("cuts into the pinion's generated root fillet by"), std::string::npos)
                << w->Message;
        }
    }
}

// Where only a short part of the path of contact meets involute flanks, one
// pair of teeth no longer hands over to the next though εα says it does:
// z 9/40 at 35 degrees, its undercut pinion shifted by -0.6 (the sum held at
// 0, the backlash at 0.1 mm). At x1 = 0 the usable part still reaches 1.
TEST(Validity, UsableContactBelowOneIsNoContinuousContact)
{
    struct TCase
    {
        double X1;
        bool Continuous;
    } cases[] = {{-0.6, false}, {0, true}};
    for (const TCase &c : cases) {
        TInputSet input = Rack(35);
        input.Pinion = Gear(9, c.X1, 20);
        input.Wheel = Gear(40, -c.X1, 25);
        input.Arrangement = TEntered::Second;
        input.NormalBaseBacklash = 0.1;
        const TResultSet r = Calculate(input);
        const double usable = LimitsOf(r).GearPair.UsableTransverseContactRatio;
        SCOPED_TRACE(testing::Message() << "x1 " << c.X1 << " usable " << usable);
        ASSERT_GE(r.GearPair.TransverseContactRatio, 1);
        const std::vector<TWarning> warnings = CheckValidity(r);
        EXPECT_NE(Find(warnings, "reduced-contact"), nullptr);
        const TWarning *contact = Find(warnings, "contact-ratio");
        EXPECT_EQ(contact == nullptr, c.Continuous);
        if (contact != nullptr) {
            EXPECT_NE(contact->Message.find("usable transverse contact ratio"), std::string::npos) << contact->Message;
            EXPECT_NE(contact->Message.find("is below 1"), std::string::npos) << contact->Message;
        }
    }
}

namespace {

// The number a message gives right after the phrase, as shown.
double NumberAfter(const std::string &message, const std::string &phrase)
{
    const std::size_t at = message.find(phrase);
    if (at == std::string::npos)
        return std::numeric_limits<double>::quiet_NaN();
    return std::stod(message.substr(at + phrase.size()));
}

bool Has(const std::vector<TWarning> &warnings, const std::string &code, const std::string &gear)
{
    return Codes(warnings).count(code + "/" + gear) == 1;
}

} // namespace

// The two kinds, by code, and the order every output shows them in: a pair
// that cannot be made or meshed before data outside the method's range.
TEST(Validity, KindsOfWarningAndTheirOrder)
{
    const std::pair<const char *, TWarningKind> kinds[] = {
        {"negative-backlash", TWarningKind::CannotBeMadeOrMeshed},
        {"interference", TWarningKind::CannotBeMadeOrMeshed},
        {"rack-tip-radius", TWarningKind::CannotBeMadeOrMeshed},
        {"negative-residual-undercut", TWarningKind::CannotBeMadeOrMeshed},
        {"contact-ratio", TWarningKind::OutsideMethod},
        {"reduced-contact", TWarningKind::OutsideMethod},
        {"pointed-tip", TWarningKind::OutsideMethod},
        {"undercut", TWarningKind::OutsideMethod},
        {"stress-correction-range", TWarningKind::OutsideMethod},
        {"helix-angle-range", TWarningKind::OutsideMethod},
        {"tip-clearance", TWarningKind::OutsideMethod},
        {"virtual-contact-ratio", TWarningKind::OutsideMethod},
    };
    for (const auto &[code, kind] : kinds)
        EXPECT_EQ(WarningKind(code), kind) << code;
    EXPECT_STREQ(WarningKindTitle(TWarningKind::CannotBeMadeOrMeshed), "Cannot be made or meshed");

    // Both kinds at once: a small pinion at too small a centre distance, its
    // rack tip rounding too large, with a steep helix.
    TInputSet input = SpurCentreDistance();
    input.CenterDistance = 59.9;
    input.Pinion.NumberOfTeeth = 12;
    input.Wheel.RootFilletRadius = 1.2;
    input.HelixAngle = DegreesToRadians(31);
    const std::vector<TWarning> warnings = CheckValidity(Calculate(input));
    std::string seen;
    for (const TWarning &w : warnings)
        seen += w.Code + "/" + w.Gear + " ";
    ASSERT_TRUE(Has(warnings, "negative-backlash", "pair")) << seen;
    ASSERT_TRUE(Has(warnings, "rack-tip-radius", "wheel")) << seen;
    ASSERT_TRUE(Has(warnings, "helix-angle-range", "pair")) << seen;
    const auto firstOutside = std::find_if(warnings.begin(), warnings.end(), [](const TWarning &w) {
        return WarningKind(w.Code) == TWarningKind::OutsideMethod;
    });
    EXPECT_TRUE(std::all_of(firstOutside, warnings.end(), [](const TWarning &w) {
        return WarningKind(w.Code) == TWarningKind::OutsideMethod;
    })) << seen;
}

// The undercut warning names the shift that avoids it, rounded up to what a
// user types: that shift clears it, one step of the last decimal below does not.
TEST(Validity, UndercutNamesTheShiftThatAvoidsIt)
{
    struct TCase
    {
        double Z, Beta;
        bool Wheel;
    };
    for (const TCase &c : {TCase{12, 0, false}, TCase{9, 15, false}, TCase{12, 0, true}}) {
        TInputSet input = c.Beta == 0 ? SpurCentreDistance() : HelicalBacklash();
        (c.Wheel ? input.Wheel : input.Pinion).NumberOfTeeth = c.Z;
        input.Arrangement = TEntered::Second;
        input.NormalBaseBacklash = 0.1;
        const std::vector<TWarning> warnings = CheckValidity(Calculate(input));
        const char *gear = c.Wheel ? "wheel" : "pinion";
        const TWarning *undercut = Find(warnings, "undercut");
        ASSERT_NE(undercut, nullptr) << c.Z;
        EXPECT_EQ(undercut->Gear, gear);
        const double shown = NumberAfter(undercut->Message, c.Wheel ? "raise x2 to at least " : "raise x1 to at least ");
        ASSERT_TRUE(std::isfinite(shown)) << undercut->Message;
        for (const auto &[shift, undercutExpected] : {std::pair{shown, false}, std::pair{shown - 0.001, true}}) {
            TInputSet moved = input;
            (c.Wheel ? moved.Wheel : moved.Pinion).RackShiftCoefficient = shift;
            EXPECT_EQ(Has(CheckValidity(Calculate(moved)), "undercut", gear), undercutExpected)
                << c.Z << " at x = " << shift;
        }
    }
    // By hand for the spur pinion of 12 teeth: x min = (hfP - rhofP (1 - sin
    // 20)) / mn - z / 2 sin^2 20 = (2.5 - 0.76 (1 - 0.342020)) / 2 - 6 *
    // 0.116978 = 0.29810, shown as 0.299.
    TInputSet twelve = SpurCentreDistance();
    twelve.Pinion.NumberOfTeeth = 12;
    twelve.Arrangement = TEntered::Second;
    twelve.NormalBaseBacklash = 0.1;
    const std::vector<TWarning> warnings = CheckValidity(Calculate(twelve));
    const TWarning *undercut = Find(warnings, "undercut");
    ASSERT_NE(undercut, nullptr);
    EXPECT_NE(undercut->Message.find("raise x1 to at least 0.299."), std::string::npos) << undercut->Message;
}

// The interference warning names the mate's tip diameter that clears it:
// there the warning is gone. Where the rack did not undercut the flank any
// tip below the form circle interferes, so a little beyond it the warning is
// back; on an undercut pinion the stated tip is on the safe side (its tip
// meets the flank at dFf), and the internal wheel's tip past T1 is judged by
// the form circle as such.
TEST(Validity, InterferenceNamesTheMatesTipThatClearsIt)
{
    TInputSet belowForm = SpurCentreDistance();
    belowForm.Wheel.Addendum = 2.6;
    TInputSet pastT = SpurCentreDistance();
    pastT.Pinion.NumberOfTeeth = 10;
    pastT.Wheel.NumberOfTeeth = 70;
    pastT.Wheel.Addendum = 3;
    pastT.Arrangement = TEntered::Second;
    pastT.NormalBaseBacklash = 0.1;
    struct TCase
    {
        const char *Name;
        TInputSet Input;
        const char *Phrase;
        double Beyond; // a diameter a little past the stated one, mm; 0: not judged
    };
    const TCase cases[] = {
        {"below the form circle", belowForm, "da2 \u2264 ", +0.01},
        {"undercut pinion, past T1", pastT, "da2 \u2264 ", 0},
        {"internal wheel", InternalWheel(), "da2 \u2265 ", -0.01},
    };
    for (const TCase &c : cases) {
        const std::vector<TWarning> warnings = CheckValidity(Calculate(c.Input));
        const TWarning *interference = Find(warnings, "interference");
        ASSERT_NE(interference, nullptr) << c.Name;
        ASSERT_EQ(interference->Gear, "pinion") << c.Name;
        const double da2 = NumberAfter(interference->Message, c.Phrase);
        ASSERT_TRUE(std::isfinite(da2)) << c.Name << ": " << interference->Message;
        EXPECT_NE(interference->Message.find("rack shift x1 that brings dFf below dNf"), std::string::npos) << interference->Message;
        EXPECT_FALSE(Has(CheckValidity(Calculate(WithTip(c.Input, true, da2))), "interference", "pinion"))
            << c.Name << " at da2 = " << da2;
        if (c.Beyond != 0) {
            EXPECT_TRUE(Has(CheckValidity(Calculate(WithTip(c.Input, true, da2 + c.Beyond))), "interference", "pinion"))
                << c.Name << " at da2 = " << da2 + c.Beyond;
        }
    }
}

// A pair whose teeth do not reach each other: the message names the centre
// distances between which jbn >= 0 and the transverse contact ratio is at
// least 1, and the largest backlash. By hand for the spur pair 20/40, mn 2,
// addenda 2: a0 = 60 mm without shifts; tip rolls g1 = sqrt(22^2 - rb1^2),
// g2 = sqrt(42^2 - rb2^2) with rb = r cos 20, base pitch pbt = 2 pi cos 20;
// a = sqrt((rb1 + rb2)^2 + (g1 + g2 - pbt)^2) = 61.38393 mm, and there jbn =
// 2 mn sin 20 (inv awt - inv 20) (z1 + z2) / 2 / tan 20 = 1.02317 mm
// (computed apart from the program).
TEST(Validity, ANonMeshingPairNamesTheRangeThatMeshes)
{
    TInputSet input = SpurCentreDistance();
    input.CenterDistance = 61.6;
    const TResultSet r = Calculate(input);
    const std::vector<TWarning> warnings = CheckValidity(r);
    const TWarning *contact = Find(warnings, "contact-ratio");
    ASSERT_NE(contact, nullptr);
    for (const char *part : {"a = 61.600 mm", "from a = 60.000 to 61.383 mm", "jbn up to 1.0231 mm"})
        EXPECT_NE(contact->Message.find(part), std::string::npos) << part << ": " << contact->Message;

    // At the bounds the pair just meshes, a step outside it does not.
    const auto at = [&](double a) {
        TInputSet in = input;
        in.CenterDistance = a;
        return Calculate(in).GearPair;
    };
    EXPECT_GE(at(61.383).TransverseContactRatio, 1);
    EXPECT_LT(at(61.385).TransverseContactRatio, 1);
    EXPECT_GE(at(60.000).NormalBaseBacklash, -1e-12);
    EXPECT_LT(at(59.999).NormalBaseBacklash, 0);
    TInputSet backlash = input;
    backlash.Arrangement = TEntered::Second;
    backlash.NormalBaseBacklash = 1.0231;
    EXPECT_GE(Calculate(backlash).GearPair.TransverseContactRatio, 1);
    backlash.NormalBaseBacklash = 1.0233;
    EXPECT_LT(Calculate(backlash).GearPair.TransverseContactRatio, 1);

    // Too far apart to touch at all: Calculate fails, naming the same range.
    input.CenterDistance = 70;
    try {
        Calculate(input);
        ADD_FAILURE() << "a = 70 mm computed";
    } catch (const TCalculationFailure &failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("do not mesh at the centre distance 70.000 mm"), std::string::npos) << message;
        EXPECT_NE(message.find("from a = 60.000 to 61.383 mm"), std::string::npos) << message;
    }

    // An internal pair turns the other way: the contact ratio grows with the
    // centre distance and the backlash shrinks; the range ends at a0.
    TInputSet internal = InternalWheel();
    internal.Arrangement = TEntered::First;
    internal.CenterDistance = 40;
    const TMeshingRange range = MeshingRangeOf(Calculate(internal));
    EXPECT_NEAR(range.LargestCenterDistance, 40, 1e-9); // a0 = (z2 + z1) mn / 2 without shifts
    internal.CenterDistance = range.SmallestCenterDistance + 1e-6;
    EXPECT_GE(Calculate(internal).GearPair.TransverseContactRatio, 1);
    internal.CenterDistance = range.SmallestCenterDistance - 1e-3;
    EXPECT_LT(Calculate(internal).GearPair.TransverseContactRatio, 1);
    EXPECT_NEAR(range.LargestNormalBaseBacklash,
                NormalBaseBacklashAt(Calculate(internal), range.SmallestCenterDistance), 1e-12);
}
