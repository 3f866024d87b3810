// The profile-shift curve and its balance point against single calculations
// of the same pair with those shifts.

#include "gear/limits.h"
#include "gear/profileshift.h"
#include "gear/rating.h"
#include "gear/warnings.h"
#include "tests/exampleloadcase.h"
#include "tests/workedexamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>

namespace {

using namespace WorkedExamples;

// A single run of the pair with other shifts, as a user would type them.
TResultSet RunWith(TInputSet input, double x1, double x2)
{
    input.Pinion.RackShiftCoefficient = x1;
    input.Wheel.RackShiftCoefficient = x2;
    return Calculate(input);
}

// The input with every entered tip or root diameter replaced by the basic
// rack's addendum or dedendum at the gear's own shift, worked from
// da = d + 2 s (x mn + haP), df = d - 2 s (hfP - x mn), d = |z| mn / cos beta,
// s the sign of z: what a designer who keeps the tool types. tips false:
// the tip diameters stay entered, as for given blanks.
TInputSet RackEntered(TInputSet input, bool tips = true)
{
    for (TGearInput *gear : {&input.Pinion, &input.Wheel}) {
        const double d = std::fabs(gear->NumberOfTeeth) * input.NormalModule / std::cos(input.HelixAngle);
        const double s = gear->NumberOfTeeth < 0 ? -1 : 1;
        const double shift = gear->RackShiftCoefficient * input.NormalModule;
        if (tips && gear->Tip == TEntered::First) {
            gear->Tip = TEntered::Second;
            gear->Addendum = s * (gear->TipDiameter - d) / 2 - shift;
        }
        if (gear->Root == TEntered::First) {
            gear->Root = TEntered::Second;
            gear->Deddendum = s * (d - gear->RootDiameter) / 2 + shift;
        }
    }
    return input;
}

// The helical pair mn 3 mm, beta 10 deg, z 25 / 60, x 0.3 / 0.1, all four
// diameters entered as a drawing gives them (a rack of haP 3, hfP 3.75 mm,
// rounded to 0.01 mm) and the centre distance 130.7 mm.
TInputSet HelicalDiameters()
{
    TInputSet input = Rack(10);
    input.NormalModule = 3;
    input.Pinion = Gear(25, 0.3, 30);
    input.Wheel = Gear(60, 0.1, 30);
    for (const auto &[gear, da, df] : {std::tuple{&input.Pinion, 83.96, 70.46}, std::tuple{&input.Wheel, 189.38, 175.88}}) {
        gear->Tip = TEntered::First;
        gear->TipDiameter = da;
        gear->Root = TEntered::First;
        gear->RootDiameter = df;
        gear->RootFilletRadius = 1.14;
    }
    input.Arrangement = TEntered::First;
    input.CenterDistance = 130.7;
    return input;
}

// The x at which a gear's normal tip thickness reaches 0, from the involute
// tooth thickness at the tip: sat = da (pi / 2z + 2 x tan an / z + inv at -
// inv aa), san = sat cos(beta a), tan(beta a) = tan beta da / d, with da =
// d + 2 (x mn + haP); found by bisection of that formula alone.
double PointedShift(double z, double mn, double betaDegrees, double addendum)
{
    const double an = 20 * std::numbers::pi / 180, beta = betaDegrees * std::numbers::pi / 180;
    const double at = std::atan(std::tan(an) / std::cos(beta));
    const double d = z * mn / std::cos(beta), db = d * std::cos(at);
    const auto inv = [](double a) { return std::tan(a) - a; };
    const auto san = [&](double x) {
        const double da = d + 2 * (x * mn + addendum);
        const double sat = da * (std::numbers::pi / (2 * z) + 2 * x * std::tan(an) / z + inv(at) - inv(std::acos(db / da)));
        return sat * std::cos(std::atan(std::tan(beta) * da / d));
    };
    double ok = 0, pointed = 4;
    while (pointed - ok > 1e-12)
        (san(0.5 * (ok + pointed)) > 0 ? ok : pointed) = 0.5 * (ok + pointed);
    return ok;
}

// The warnings the curve marks, bit by bit, written out here so that a
// misspelt code in the program cannot change both sides of a test.
constexpr const char *MarkedCodes[] = {"undercut", "pointed-tip", "interference", "tip-clearance"};
constexpr unsigned TipClearanceBit = 1u << 3;

// The spur example with the pinion's tip diameter entered (44.83 mm): the tip
// stays where it is while the wheel's root moves with its shift, so the
// pinion's tip clearance a - (da1 + df2) / 2 changes along the curve.
TInputSet FixedPinionTip()
{
    TInputSet input = SpurCentreDistance();
    input.Pinion.Tip = TEntered::First;
    input.Pinion.TipDiameter = 44.83;
    return input;
}

TInputSet SmallPinion()
{
    TInputSet input = SpurCentreDistance();
    input.Pinion.NumberOfTeeth = 12;
    input.Arrangement = TEntered::Second;
    input.NormalBaseBacklash = 0.1;
    return input;
}

struct TNamedInput
{
    const char *Name;
    TInputSet Input;
};

std::vector<TNamedInput> Pairs()
{
    TInputSet shifted = ShiftedTransverseBacklash();
    return {{"helical", HelicalBacklash()}, {"shifted", shifted}, {"internal", InternalWheel()}, {"z12", SmallPinion()},
            {"fixed pinion tip", FixedPinionTip()}};
}

} // namespace

// The figures at the examples' own shifts against their worked factors
// (rounded to four decimals): the nominal root stress figure is YF YS Ybeta / b
// with each gear's own facewidth (the helical wheel's is 25 mm, the pair's
// effective one 20 mm).
TEST(ProfileShift, FiguresOfTheWorkedExamples)
{
    struct TRow
    {
        const char *Name;
        TInputSet Input;
        double Pinion[4], Wheel[4]; // YF YS Yb / b, YF ISO, YF JIS, YF YS
    };
    const TRow rows[] = {
        // 1.5934 * 1.6604 / 20, 1.3841 * 1.7932 / 20
        {"spur", SpurCentreDistance(), {0.132284, 1.5934, 1.5934, 2.645681}, {0.124098, 1.3841, 1.3841, 2.481968}},
        // 1.6183 * 1.6708 * 0.8970 / 20, 1.4370 * 1.7964 * 0.8970 / 25
        {"helical", HelicalBacklash(), {0.121268, 1.6183, 1.6288, 2.703856}, {0.092622, 1.4370, 1.4464, 2.581427}},
    };
    for (const TRow &row : rows) {
        const TShiftPoint p = ShiftPointAt(row.Input, row.Input.Pinion.RackShiftCoefficient);
        ASSERT_TRUE(p.Ok) << row.Name;
        for (const TShiftFigure figure : ShiftFigures) {
            const auto i = std::size_t(figure);
            // Products of three rounded factors: about 1.2e-4 relative at most.
            EXPECT_NEAR(p.Pinion[i], row.Pinion[i], 1.5e-4 * row.Pinion[i]) << row.Name << " pinion " << i;
            EXPECT_NEAR(p.Wheel[i], row.Wheel[i], 1.5e-4 * row.Wheel[i]) << row.Name << " wheel " << i;
        }
    }
}

// Pinion and wheel are equal at the balance point, and on either side of it
// (1e-6 away) the other one is the weak root.
TEST(ProfileShift, BalancePointAgreesWithSingleRuns)
{
    for (const auto &[name, entered] : Pairs()) {
        const TShiftCurve curve = ProfileShiftCurve(entered);
        const TInputSet input = RackEntered(entered);
        int found = 0;
        for (const TShiftFigure figure : ShiftFigures) {
            const auto balance = BalanceOnCurve(curve, figure);
            if (!balance)
                continue;
            ++found;
            const std::string what = std::string(name) + " figure " + std::to_string(int(figure));
            EXPECT_DOUBLE_EQ(balance->X1 + balance->X2, input.Pinion.RackShiftCoefficient + input.Wheel.RackShiftCoefficient)
                << what;
            const TResultSet r = RunWith(input, balance->X1, balance->X2);
            const double pinion = ShiftFigureOf(r.Pinion, figure), wheel = ShiftFigureOf(r.Wheel, figure);
            EXPECT_NEAR(balance->Value, pinion, 1e-10 * pinion) << what;
            EXPECT_NEAR(pinion / wheel, 1, 1e-7) << what;
            const auto side = [&](double dx) {
                const TResultSet s = RunWith(input, balance->X1 + dx, balance->X2 - dx);
                return ShiftFigureOf(s.Pinion, figure) - ShiftFigureOf(s.Wheel, figure);
            };
            EXPECT_LT(side(-1e-6) * side(1e-6), 0) << what;
        }
        // Every pair here has a balance of the nominal root stress.
        EXPECT_TRUE(BalanceOnCurve(curve, TShiftFigure::RootStress).has_value()) << name;
        EXPECT_GT(found, 0) << name;
    }
}

// Two equal gears balance where their shifts are equal, x1 = x2 = sum / 2,
// whatever the figure; 0.215 lies between two points of the curve.
TEST(ProfileShift, EqualGearsBalanceAtEqualShifts)
{
    TInputSet input = HelicalBacklash();
    input.Pinion = Gear(25, 0.3, 20);
    input.Wheel = Gear(25, 0.13, 20);
    const TShiftCurve curve = ProfileShiftCurve(input);
    for (const TShiftFigure figure : ShiftFigures) {
        const auto balance = BalanceOnCurve(curve, figure);
        ASSERT_TRUE(balance.has_value()) << int(figure);
        EXPECT_NEAR(balance->X1, 0.215, 2e-9) << int(figure);
        EXPECT_NEAR(balance->X2, 0.215, 2e-9) << int(figure);
    }
}

// Every point of the curve is the single run at its shifts of the pair with
// the rack's addendum and dedendum entered, warnings included.
TEST(ProfileShift, PointsAreSingleRuns)
{
    for (const auto &[name, entered] : Pairs()) {
        const TShiftCurve curve = ProfileShiftCurve(entered);
        const TInputSet input = RackEntered(entered);
        ASSERT_GE(curve.Points.size(), 201u) << name;
        EXPECT_EQ(curve.Points.front().X1, curve.Low) << name;
        EXPECT_EQ(curve.Points.back().X1, curve.High) << name;
        for (std::size_t i = 0; i < curve.Points.size(); i += 20) {
            const TShiftPoint &p = curve.Points[i];
            ASSERT_TRUE(p.Ok) << name << " x1 " << p.X1;
            const TResultSet r = RunWith(input, p.X1, p.X2);
            // The rack's values worked here may differ from the program's in the last bit.
            for (const TShiftFigure figure : ShiftFigures) {
                const double pinion = ShiftFigureOf(r.Pinion, figure), wheel = ShiftFigureOf(r.Wheel, figure);
                EXPECT_NEAR(p.Pinion[std::size_t(figure)], pinion, 1e-10 * pinion) << name << " x1 " << p.X1;
                EXPECT_NEAR(p.Wheel[std::size_t(figure)], wheel, 1e-10 * wheel) << name << " x1 " << p.X1;
            }
            unsigned expected = 0;
            for (const TWarning &w : CheckValidity(r))
                for (std::size_t k = 0; k < std::size(MarkedCodes); ++k)
                    if (w.Code == MarkedCodes[k])
                        expected |= 1u << k;
            EXPECT_EQ(p.Warnings, expected) << name << " x1 " << p.X1;
        }
    }
}

// With the tip diameters held (given blanks), the tip-clearance range starts
// or ends where the clearance, worked by hand from the entered diameters,
// crosses 0.1 mn = 0.2 mm. With x1 + x2 = 0 and the centre distance fixed
// along the curve (entered 60 mm, or 40 mm from a zero backlash of the
// internal pair), a root follows its gear's shift by 2 x mn = 4 x mm:
// - pinion tip 44.83 mm, wheel root 75 - 4 x1 mm:
//   c1 = 60 - (44.83 + 75 - 4 x1) / 2 = 0.085 + 2 x1, below 0.2 for x1 < 0.0575;
// - internal wheel (root 125 + 4 x1 mm), pinion tip 44.83 mm:
//   c1 = (125 + 4 x1 - 44.83) / 2 - 40 = 0.085 + 2 x1, below 0.2 for x1 < 0.0575.
// The other tip clearance stays at 0.5 mm along both curves.
TEST(ProfileShift, TipClearanceRangeEndsWhereTheClearanceIsATenthOfTheModule)
{
    TInputSet internal = InternalWheel();
    internal.Pinion.Tip = TEntered::First;
    internal.Pinion.TipDiameter = 44.83;
    struct TCase
    {
        const char *Name;
        TInputSet Input;
        double (*Clearance)(double x1);
        double Crossing;
    };
    const TCase cases[] = {
        {"pinion tip entered", FixedPinionTip(), [](double x1) { return 0.085 + 2 * x1; }, 0.0575},
        {"internal wheel", internal, [](double x1) { return 0.085 + 2 * x1; }, 0.0575},
    };
    for (const TCase &c : cases) {
        const TShiftCurve curve = ProfileShiftCurve(c.Input, TShiftHold::TipDiameters);
        ASSERT_LT(curve.Low, c.Crossing - 0.1) << c.Name;
        ASSERT_GT(curve.High, c.Crossing + 0.1) << c.Name;
        int inside = 0, outside = 0;
        for (const TShiftPoint &p : curve.Points) {
            const bool small = c.Clearance(p.X1) < 0.2;
            (small ? inside : outside) += 1;
            EXPECT_EQ((p.Warnings & TipClearanceBit) != 0, small) << c.Name << " x1 " << p.X1;
        }
        EXPECT_GT(inside, 0) << c.Name;
        EXPECT_GT(outside, 0) << c.Name;
        // Closely around the crossing, and the single runs there (the pinion's
        // tip diameter as entered) name the pinion's tip.
        TInputSet blank = RackEntered(c.Input);
        blank.Pinion.Tip = TEntered::First;
        for (const double dx : {-1e-6, 1e-6}) {
            const double x1 = c.Crossing + dx;
            const bool small = c.Clearance(x1) < 0.2;
            EXPECT_EQ((ShiftPointAt(curve.Held, x1).Warnings & TipClearanceBit) != 0, small) << c.Name << " x1 " << x1;
            int named = 0;
            for (const TWarning &w : CheckValidity(RunWith(blank, x1, -x1)))
                if (w.Code == "tip-clearance") {
                    EXPECT_EQ(w.Gear, "pinion") << c.Name;
                    ++named;
                }
            EXPECT_EQ(named, small ? 1 : 0) << c.Name << " x1 " << x1;
        }
    }
}

// With the tool held the tip clearance stays as designed along the whole
// curve, whichever diameters were entered: x1 + x2 and a are held, and each
// tip and root moves by 2 x mn with its own gear. By hand at x1 = x2 = 0:
// pinion tip 44.83 mm: c1 = 60 - (44.83 + 75) / 2 = 0.085 mm (below 0.2);
// wheel root 75.43 mm: c1 = 60 - (44 + 75.43) / 2 = 0.285 mm (above);
// internal wheel, pinion tip 44.83 mm: c1 = (125 - 44.83) / 2 - 40 = 0.085 mm.
// Holding the tip diameters changes nothing where only a root was entered.
TEST(ProfileShift, ToolHeldKeepsTheTipClearance)
{
    TInputSet wheelRoot = SpurCentreDistance();
    wheelRoot.Wheel.Root = TEntered::First;
    wheelRoot.Wheel.RootDiameter = 75.43;
    TInputSet internal = InternalWheel();
    internal.Pinion.Tip = TEntered::First;
    internal.Pinion.TipDiameter = 44.83;
    const struct
    {
        const char *Name;
        TInputSet Input;
        TShiftHold Hold;
        bool Small;
    } cases[] = {{"pinion tip entered", FixedPinionTip(), TShiftHold::Tool, true},
                 {"wheel root entered", wheelRoot, TShiftHold::Tool, false},
                 {"wheel root entered, tips held", wheelRoot, TShiftHold::TipDiameters, false},
                 {"internal wheel", internal, TShiftHold::Tool, true}};
    for (const auto &c : cases) {
        const TShiftCurve curve = ProfileShiftCurve(c.Input, c.Hold);
        ASSERT_GE(curve.Points.size(), 201u) << c.Name;
        ASSERT_LT(curve.Low, -0.3) << c.Name;
        ASSERT_GT(curve.High, 0.3) << c.Name;
        for (const TShiftPoint &p : curve.Points)
            EXPECT_EQ((p.Warnings & TipClearanceBit) != 0, c.Small) << c.Name << " x1 " << p.X1;
    }
}

// The rack's dedendum and addendum held along the curve are those of the
// entered diameters at the design's own shifts, worked by hand (HelicalDiameters:
// d1 = 75 / cos 10 deg = 76.157 mm, hfP1 = (d1 - 70.46) / 2 + 0.9 = 3.7485 mm,
// haP1 = (83.96 - d1) / 2 - 0.9 = 3.0015 mm; the wheel's alike with 0.3 mm);
// an internal wheel's root counts from the other side. An entered tip
// diameter is held as entered when asked.
TEST(ProfileShift, HeldToolFromTheEnteredDiameters)
{
    TInputSet internal = InternalWheel();
    internal.Wheel.Root = TEntered::First;
    internal.Wheel.RootDiameter = 125.6;
    internal.Wheel.Tip = TEntered::First;
    internal.Wheel.TipDiameter = 116.3;
    const std::pair<const char *, TInputSet> inputs[] = {{"helical", HelicalDiameters()}, {"internal", internal}};
    const double cos10 = std::cos(10 * std::numbers::pi / 180);
    // By hand, written out: the helical pinion and wheel, the internal wheel
    // (d = 120 mm, x = 0: hfP = (125.6 - 120) / 2, haP = (120 - 116.3) / 2).
    const double helical[2][2] = {{(83.96 - 75 / cos10) / 2 - 0.9, (75 / cos10 - 70.46) / 2 + 0.9},
                                  {(189.38 - 180 / cos10) / 2 - 0.3, (180 / cos10 - 175.88) / 2 + 0.3}};
    EXPECT_NEAR(helical[0][1], 3.7485, 1e-4);
    for (const auto &[name, input] : inputs) {
        const TInputSet byHand = RackEntered(input);
        for (const TShiftHold hold : {TShiftHold::Tool, TShiftHold::TipDiameters}) {
            const TInputSet held = WithToolHeld(input, hold);
            for (const auto &[gear, entered, expected] :
                 {std::tuple{&held.Pinion, &input.Pinion, &byHand.Pinion}, std::tuple{&held.Wheel, &input.Wheel, &byHand.Wheel}}) {
                EXPECT_EQ(gear->Root, TEntered::Second) << name;
                EXPECT_NEAR(gear->Deddendum, expected->Deddendum, 1e-12) << name;
                if (hold == TShiftHold::TipDiameters && entered->Tip == TEntered::First) {
                    EXPECT_EQ(gear->Tip, TEntered::First) << name;
                    EXPECT_EQ(gear->TipDiameter, entered->TipDiameter) << name;
                } else {
                    EXPECT_EQ(gear->Tip, TEntered::Second) << name;
                    EXPECT_NEAR(gear->Addendum, expected->Addendum, 1e-12) << name;
                }
            }
        }
    }
    const TInputSet byHand = RackEntered(HelicalDiameters());
    for (int i = 0; i < 2; ++i) {
        const TGearInput &gear = i == 0 ? byHand.Pinion : byHand.Wheel;
        EXPECT_NEAR(gear.Addendum, helical[i][0], 1e-12);
        EXPECT_NEAR(gear.Deddendum, helical[i][1], 1e-12);
    }
    EXPECT_NEAR(RackEntered(internal).Wheel.Deddendum, 2.8, 1e-12);
    EXPECT_NEAR(RackEntered(internal).Wheel.Addendum, 1.85, 1e-12);
}

// A pair with its diameters entered and the same pair with the equivalent
// rack entered give the same curve and the same balance point (holding the
// tips, the same pair with its roots' rack entered); along the
// curve every root diameter is the one the held tool cuts,
// df = d - 2 (hfP - x mn), and the dedendum never moves.
TEST(ProfileShift, EnteredDiametersAndTheirRackGiveTheSameCurve)
{
    TInputSet internal = InternalWheel();
    internal.Wheel.Root = TEntered::First;
    internal.Wheel.RootDiameter = 125.6;
    const std::pair<const char *, TInputSet> inputs[] = {
        {"helical diameters", HelicalDiameters()}, {"fixed pinion tip", FixedPinionTip()}, {"internal", internal}};
    for (const auto &[name, input] : inputs)
        for (const TShiftHold hold : {TShiftHold::Tool, TShiftHold::TipDiameters}) {
            const TShiftCurve diameters = ProfileShiftCurve(input, hold);
            // Holding the tips, the same blanks with the rack's dedendum.
            const TShiftCurve rack = ProfileShiftCurve(RackEntered(input, hold == TShiftHold::Tool), hold);
            ASSERT_EQ(diameters.Points.size(), rack.Points.size()) << name;
            EXPECT_NEAR(diameters.Low, rack.Low, 1e-8) << name;
            EXPECT_NEAR(diameters.High, rack.High, 1e-8) << name;
            EXPECT_EQ(diameters.LowEnd, rack.LowEnd) << name;
            EXPECT_EQ(diameters.HighEnd, rack.HighEnd) << name;
            for (std::size_t i = 0; i < rack.Points.size(); ++i) {
                const TShiftPoint &a = diameters.Points[i], &b = rack.Points[i];
                ASSERT_EQ(a.Ok, b.Ok) << name << " " << i;
                EXPECT_EQ(a.Warnings, b.Warnings) << name << " x1 " << a.X1;
                for (std::size_t k = 0; a.Ok && k < ShiftFigures.size(); ++k) {
                    EXPECT_NEAR(a.Pinion[k], b.Pinion[k], 1e-8 * std::fabs(b.Pinion[k])) << name << " x1 " << a.X1;
                    EXPECT_NEAR(a.Wheel[k], b.Wheel[k], 1e-8 * std::fabs(b.Wheel[k])) << name << " x1 " << a.X1;
                }
            }
            for (const TShiftFigure figure : ShiftFigures) {
                const auto one = BalanceOnCurve(diameters, figure), other = BalanceOnCurve(rack, figure);
                ASSERT_EQ(one.has_value(), other.has_value()) << name;
                if (one) {
                    EXPECT_NEAR(one->X1, other->X1, 1e-8) << name;
                }
            }
            const TInputSet byHand = RackEntered(input);
            const double mn = input.NormalModule;
            for (std::size_t i = 0; i < diameters.Points.size(); i += 25) {
                const TShiftPoint &p = diameters.Points[i];
                const TResultSet r = RunWith(diameters.Held, p.X1, p.X2);
                const double d1 = 20 * mn / std::cos(input.HelixAngle);
                if (input.Pinion.NumberOfTeeth == 20) {
                    EXPECT_NEAR(r.Pinion.Deddendum, byHand.Pinion.Deddendum, 1e-12) << name;
                    EXPECT_NEAR(r.Pinion.RootDiameter, d1 - 2 * (byHand.Pinion.Deddendum - p.X1 * mn), 1e-9) << name;
                }
                EXPECT_NEAR(r.Wheel.Deddendum, byHand.Wheel.Deddendum, 1e-12) << name;
            }
        }
}

// The curve stops where a tooth stops: at the shift where the normal tip
// thickness, worked from the involute formula (PointedShift), reaches 0;
// beyond it that gear is named as the reason. Spur z 20 / 40, mn 2, haP 2:
// the pinion is pointed from x1 = 1.22235, the wheel from x2 = 1.95867;
// helical (15 deg) 20 / 40: the pinion from x1 = 1.33085. An internal
// wheel's tip never ends the curve.
TEST(ProfileShift, CurveEndsWhereATipIsPointed)
{
    TInputSet bothEnds = SpurCentreDistance();
    bothEnds.Pinion.RackShiftCoefficient = 0.5;
    bothEnds.Wheel.RackShiftCoefficient = 1.0;
    bothEnds.Arrangement = TEntered::Second;
    bothEnds.NormalBaseBacklash = 0.1;
    const double pinionSpur = PointedShift(20, 2, 0, 2), wheelSpur = PointedShift(40, 2, 0, 2);
    const double pinionHelical = PointedShift(20, 2, 15, 2);
    EXPECT_NEAR(pinionSpur, 1.22235, 1e-5);
    EXPECT_NEAR(wheelSpur, 1.95867, 1e-5);
    EXPECT_NEAR(pinionHelical, 1.33085, 1e-5);
    const struct
    {
        const char *Name;
        TInputSet Input;
        double Low, High; // expected ends
        TShiftEnd LowEnd, HighEnd;
    } cases[] = {
        {"spur", SpurCentreDistance(), ShiftFrom, pinionSpur, TShiftEnd::Range, TShiftEnd::PinionPointed},
        {"helical", HelicalBacklash(), ShiftFrom, pinionHelical, TShiftEnd::Range, TShiftEnd::PinionPointed},
        {"both ends", bothEnds, 1.5 - wheelSpur, pinionSpur, TShiftEnd::WheelPointed, TShiftEnd::PinionPointed},
    };
    for (const auto &c : cases) {
        const TShiftCurve curve = ProfileShiftCurve(c.Input);
        EXPECT_NEAR(curve.Low, c.Low, 2e-9) << c.Name;
        EXPECT_NEAR(curve.High, c.High, 2e-9) << c.Name;
        EXPECT_EQ(curve.LowEnd, c.LowEnd) << c.Name;
        EXPECT_EQ(curve.HighEnd, c.HighEnd) << c.Name;
        EXPECT_EQ(curve.Points.front().X1, curve.Low) << c.Name;
        EXPECT_EQ(curve.Points.back().X1, curve.High) << c.Name;
        for (const TShiftPoint &p : curve.Points)
            ASSERT_TRUE(p.Ok) << c.Name << " x1 " << p.X1;
        // Every balance point lies inside.
        for (const TShiftFigure figure : ShiftFigures)
            if (const auto balance = BalanceOnCurve(curve, figure)) {
                EXPECT_TRUE(balance->X1 >= curve.Low && balance->X1 <= curve.High) << c.Name;
            }
    }
    // An internal wheel's tip does not count however thin. With haP 5.3 mm
    // and x1 + x2 = -0.5 its tip thickness at x1 = 0.5 (x2 = -1), by hand:
    // da = 120 - 2 (-2 + 5.3) = 113.4 mm, half angle (pi / 2 - 2 tan 20 deg)
    // / 60 - (inv 20 deg - inv acos(db / da)) < 0; the curve goes on there.
    TInputSet thinWheel = InternalWheel();
    thinWheel.Wheel.Addendum = 5.3;
    thinWheel.Wheel.RackShiftCoefficient = -0.5;
    const double an = 20 * std::numbers::pi / 180, db = 120 * std::cos(an);
    const auto inv = [](double a) { return std::tan(a) - a; };
    EXPECT_LT((std::numbers::pi / 2 - 2 * std::tan(an)) / 60 - (inv(an) - inv(std::acos(db / 113.4))), 0);
    const TShiftCurve internal = ProfileShiftCurve(thinWheel);
    EXPECT_NE(internal.LowEnd, TShiftEnd::WheelPointed);
    EXPECT_NE(internal.HighEnd, TShiftEnd::WheelPointed);
    EXPECT_GT(internal.High, 0.5);
    EXPECT_TRUE(ShiftPointAt(internal.Held, 0.5).Ok);
}

// The undercut range ends at the smallest shift without undercut.
TEST(ProfileShift, UndercutRangeEndsAtTheSmallestShiftWithoutIt)
{
    const TInputSet input = SmallPinion();
    const TShiftCurve curve = ProfileShiftCurve(input);
    const double xMin = LimitsOf(Calculate(input)).Pinion.SmallestShiftWithoutUndercut;
    ASSERT_GT(xMin, curve.Low);
    for (const TShiftPoint &p : curve.Points) {
        // The wheel (40 teeth) is undercut only far below its own x min.
        if (p.X2 < -1.1)
            continue;
        EXPECT_EQ((p.Warnings & 1u) != 0, p.X1 < xMin) << p.X1;
    }
}

// Where a gear stops computing, the curve stops too: just beyond its ends
// the calculation fails, at them it computes.
TEST(ProfileShift, RangeEndsWhereTheGearsStopComputing)
{
    const TInputSet input = InternalWheel();
    const TShiftCurve curve = ProfileShiftCurve(input);
    ASSERT_GT(curve.Low, ShiftFrom);
    ASSERT_EQ(curve.LowEnd, TShiftEnd::Fails);
    const double sum = curve.Sum;
    EXPECT_NO_THROW(RunWith(input, curve.Low, sum - curve.Low));
    EXPECT_THROW(RunWith(input, curve.Low - 2e-9, sum - curve.Low + 2e-9), TCalculationFailure);
    // Where the cutter-cut internal wheel keeps computing, its pinion's tip is
    // pointed first (1.22235, PointedShift).
    ASSERT_EQ(curve.HighEnd, TShiftEnd::PinionPointed);
    EXPECT_NEAR(curve.High, PointedShift(20, 2, 0, 2), 2e-9);

    // A pair that computes nowhere in the range gives no curve and no balance.
    TInputSet never = HelicalBacklash();
    never.NormalModule = 0;
    const TShiftCurve none = ProfileShiftCurve(never);
    EXPECT_TRUE(none.Points.empty());
    EXPECT_FALSE(BalanceOnCurve(none, TShiftFigure::RootStress));
}

namespace {

constexpr auto SafetyIndex = static_cast<std::size_t>(TShiftFigure::SafetyFactor);

struct TRatedCase
{
    const char *Name;
    TInputSet (*Input)();
    bool DynamicEntered;
};

constexpr TRatedCase RatedCases[] = {
    {"helical, Kv entered", HelicalBacklash, true},
    {"helical, Kv from the grade", HelicalBacklash, false},
    {"shifted helical, Kv from the grade", ShiftedTransverseBacklash, false},
    {"internal wheel, Kv entered", InternalWheel, true},
};

// SF of a gear as Rate gives it for a run, NaN where it rates none.
double RatedSafety(const TRating &rating, const TGearRating &gear)
{
    return rating.Failure.empty() && gear.Failure.empty() ? gear.SafetyFactor : std::nan("");
}

} // namespace

// Each point's SF is Rate of a run typed with that point's shifts; the
// geometric figures are those of the curve without a load case.
TEST(ProfileShiftSafety, EachPointIsTheRatingOfItsRun)
{
    for (const TRatedCase &c : RatedCases) {
        SCOPED_TRACE(c.Name);
        const TLoadCase load = CaseHardenedLoad(c.DynamicEntered);
        const TShiftCurve plain = ProfileShiftCurve(c.Input(), TShiftHold::Tool, 41);
        const TShiftCurve curve = ProfileShiftCurve(c.Input(), load, TShiftHold::Tool, 41);
        ASSERT_EQ(curve.Points.size(), plain.Points.size());
        ASSERT_TRUE(curve.Load.has_value());
        int pinionRated = 0, wheelRated = 0;
        for (std::size_t i = 0; i < curve.Points.size(); ++i) {
            const TShiftPoint &p = curve.Points[i];
            ASSERT_EQ(p.Ok, plain.Points[i].Ok);
            if (!p.Ok)
                continue;
            for (std::size_t f = 0; f < ShiftFigures.size(); ++f)
                EXPECT_EQ(p.Pinion[f], plain.Points[i].Pinion[f]) << p.X1;
            const TRating rating = Rate(Calculate(WithRackShifts(curve.Held, p.X1, p.X2)), load);
            for (const auto &[value, gear, count] : {std::tuple{p.Pinion[SafetyIndex], &rating.Pinion, &pinionRated},
                                                     std::tuple{p.Wheel[SafetyIndex], &rating.Wheel, &wheelRated}}) {
                const double expected = RatedSafety(rating, *gear);
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(value)) << p.X1;
                } else {
                    EXPECT_EQ(value, expected) << p.X1;
                    ++*count;
                }
            }
        }
        EXPECT_GT(pinionRated, 10);
        // An internal wheel is not rated; an external one is.
        EXPECT_EQ(wheelRated > 10, c.Input().Wheel.NumberOfTeeth > 0);
    }
}

// The SF balance: pinion and wheel equally safe there, found between the two
// points of the curve where SF1 - SF2 changes its sign.
TEST(ProfileShiftSafety, BalanceHasEqualSafetyFactors)
{
    for (const TRatedCase &c : RatedCases) {
        SCOPED_TRACE(c.Name);
        const TLoadCase load = CaseHardenedLoad(c.DynamicEntered);
        const TShiftCurve curve = ProfileShiftCurve(c.Input(), load);
        const std::optional<TShiftBalance> balance = BalanceOnCurve(curve, TShiftFigure::SafetyFactor);
        if (c.Input().Wheel.NumberOfTeeth < 0) {
            // Nothing to compare the pinion with.
            EXPECT_FALSE(balance);
            continue;
        }
        ASSERT_TRUE(balance);
        EXPECT_DOUBLE_EQ(balance->X1 + balance->X2, curve.Sum);
        const auto after = std::find_if(curve.Points.begin(), curve.Points.end(),
                                        [&](const TShiftPoint &p) { return p.X1 > balance->X1; });
        ASSERT_NE(after, curve.Points.begin());
        ASSERT_NE(after, curve.Points.end());
        const TShiftPoint &a = *(after - 1), &b = *after;
        const double da = a.Pinion[SafetyIndex] - a.Wheel[SafetyIndex];
        const double db = b.Pinion[SafetyIndex] - b.Wheel[SafetyIndex];
        EXPECT_LE(da * db, 0) << a.X1 << " " << b.X1;
        // Bisected to 2e-9 in x1: SF1 - SF2 is off by at most its slope times that.
        const double slope = std::fabs(db - da) / (b.X1 - a.X1);
        const TRating rating = Rate(Calculate(WithRackShifts(curve.Held, balance->X1, balance->X2)), load);
        EXPECT_NEAR(rating.Pinion.SafetyFactor, rating.Wheel.SafetyFactor, 2 * slope * 2e-9 + 1e-12);
        EXPECT_NEAR(balance->Value, rating.Pinion.SafetyFactor, 1e-12);
        // It is not the balance of the geometry: life and notch factors differ.
        const std::optional<TShiftBalance> stress = BalanceOnCurve(curve, TShiftFigure::RootStress);
        ASSERT_TRUE(stress);
        EXPECT_GT(std::fabs(stress->X1 - balance->X1), 1e-4);
        // The same from the input set alone.
        const std::optional<TShiftBalance> direct = BalancePoint(c.Input(), TShiftFigure::SafetyFactor, load);
        ASSERT_TRUE(direct);
        EXPECT_EQ(direct->X1, balance->X1);
    }
}

// Without a load case, or with one that rates nothing, there is no SF and no
// SF balance; every other figure and balance is as without one.
TEST(ProfileShiftSafety, NoSafetyFactorWithoutARatingLoadCase)
{
    const TInputSet input = HelicalBacklash();
    TLoadCase noSpeed = CaseHardenedLoad(true);
    noSpeed.Speed = UnsetValue;
    for (const std::optional<TLoadCase> &load : {std::optional<TLoadCase>(), std::optional<TLoadCase>(noSpeed)}) {
        SCOPED_TRACE(load ? "load case without speed" : "no load case");
        const TShiftCurve curve = ProfileShiftCurve(input, load);
        ASSERT_FALSE(curve.Points.empty());
        EXPECT_EQ(curve.Load.has_value(), load.has_value());
        for (const TShiftPoint &p : curve.Points) {
            EXPECT_TRUE(std::isnan(p.Pinion[SafetyIndex])) << p.X1;
            EXPECT_TRUE(std::isnan(p.Wheel[SafetyIndex])) << p.X1;
        }
        EXPECT_FALSE(BalanceOnCurve(curve, TShiftFigure::SafetyFactor));
        EXPECT_FALSE(BalancePoint(input, TShiftFigure::SafetyFactor, load));
        for (const TShiftFigure figure : ShiftFigures) {
            const std::optional<TShiftBalance> with = BalanceOnCurve(curve, figure);
            const std::optional<TShiftBalance> without = BalancePoint(input, figure);
            ASSERT_EQ(with.has_value(), without.has_value());
            if (with) {
                EXPECT_EQ(with->X1, without->X1);
            }
        }
    }
    EXPECT_TRUE(std::isnan(ShiftPointAt(input, 0.1).Pinion[SafetyIndex]));
    EXPECT_EQ(ShiftPointAt(input, 0.1, CaseHardenedLoad(true)).Pinion[SafetyIndex],
              Rate(RunWith(input, 0.1, -0.1), CaseHardenedLoad(true)).Pinion.SafetyFactor);
}
