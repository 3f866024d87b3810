// The profile-shift curve and its balance point against single calculations
// of the same pair with those shifts.

#include "gear/limits.h"
#include "gear/profileshift.h"
#include "gear/warnings.h"
#include "tests/workedexamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

namespace {

using namespace WorkedExamples;

// A single run of the pair with other shifts, as a user would type them.
TResultSet RunWith(TInputSet input, double x1, double x2)
{
    input.Pinion.RackShiftCoefficient = x1;
    input.Wheel.RackShiftCoefficient = x2;
    return Calculate(input);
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
    for (const auto &[name, input] : Pairs()) {
        const TShiftCurve curve = ProfileShiftCurve(input);
        int found = 0;
        for (const TShiftFigure figure : ShiftFigures) {
            const auto balance = BalanceOnCurve(input, curve, figure);
            if (!balance)
                continue;
            ++found;
            const std::string what = std::string(name) + " figure " + std::to_string(int(figure));
            EXPECT_DOUBLE_EQ(balance->X1 + balance->X2, input.Pinion.RackShiftCoefficient + input.Wheel.RackShiftCoefficient)
                << what;
            const TResultSet r = RunWith(input, balance->X1, balance->X2);
            const double pinion = ShiftFigureOf(r.Pinion, figure), wheel = ShiftFigureOf(r.Wheel, figure);
            EXPECT_EQ(balance->Value, pinion) << what;
            EXPECT_NEAR(pinion / wheel, 1, 1e-7) << what;
            const auto side = [&](double dx) {
                const TResultSet s = RunWith(input, balance->X1 + dx, balance->X2 - dx);
                return ShiftFigureOf(s.Pinion, figure) - ShiftFigureOf(s.Wheel, figure);
            };
            EXPECT_LT(side(-1e-6) * side(1e-6), 0) << what;
        }
        // Every pair here has a balance of the nominal root stress.
        EXPECT_TRUE(BalanceOnCurve(input, curve, TShiftFigure::RootStress).has_value()) << name;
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
        const auto balance = BalanceOnCurve(input, curve, figure);
        ASSERT_TRUE(balance.has_value()) << int(figure);
        EXPECT_NEAR(balance->X1, 0.215, 2e-9) << int(figure);
        EXPECT_NEAR(balance->X2, 0.215, 2e-9) << int(figure);
    }
}

// Every point of the curve is the single run at its shifts, warnings included.
TEST(ProfileShift, PointsAreSingleRuns)
{
    for (const auto &[name, input] : Pairs()) {
        const TShiftCurve curve = ProfileShiftCurve(input);
        ASSERT_GE(curve.Points.size(), 201u) << name;
        EXPECT_EQ(curve.Points.front().X1, curve.Low) << name;
        EXPECT_EQ(curve.Points.back().X1, curve.High) << name;
        for (std::size_t i = 0; i < curve.Points.size(); i += 20) {
            const TShiftPoint &p = curve.Points[i];
            ASSERT_TRUE(p.Ok) << name << " x1 " << p.X1;
            const TResultSet r = RunWith(input, p.X1, p.X2);
            for (const TShiftFigure figure : ShiftFigures) {
                EXPECT_EQ(p.Pinion[std::size_t(figure)], ShiftFigureOf(r.Pinion, figure)) << name << " x1 " << p.X1;
                EXPECT_EQ(p.Wheel[std::size_t(figure)], ShiftFigureOf(r.Wheel, figure)) << name << " x1 " << p.X1;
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

// The tip-clearance range starts or ends where the clearance, worked by hand
// from the entered diameters, crosses 0.1 mn = 0.2 mm. With x1 + x2 = 0 and
// the centre distance fixed along the curve (entered 60 mm, or 40 mm from a
// zero backlash of the internal pair), a diameter follows its gear's shift by
// 2 x mn = 4 x mm:
// - pinion tip entered, 44.83 mm: c1 = 60 - (44.83 + 75 - 4 x1) / 2
//   = 0.085 + 2 x1, below 0.2 for x1 < 0.0575;
// - wheel root entered, 75.43 mm: c1 = 60 - (44 + 4 x1 + 75.43) / 2
//   = 0.285 - 2 x1, below 0.2 for x1 > 0.0425;
// - internal wheel (root 125 + 4 x1 mm), pinion tip 44.83 mm:
//   c1 = (125 + 4 x1 - 44.83) / 2 - 40 = 0.085 + 2 x1, below 0.2 for x1 < 0.0575.
// The other tip clearance stays at 0.5 mm along all three curves.
TEST(ProfileShift, TipClearanceRangeEndsWhereTheClearanceIsATenthOfTheModule)
{
    TInputSet wheelRoot = SpurCentreDistance();
    wheelRoot.Wheel.Root = TEntered::First;
    wheelRoot.Wheel.RootDiameter = 75.43;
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
        {"wheel root entered", wheelRoot, [](double x1) { return 0.285 - 2 * x1; }, 0.0425},
        {"internal wheel", internal, [](double x1) { return 0.085 + 2 * x1; }, 0.0575},
    };
    for (const TCase &c : cases) {
        const TShiftCurve curve = ProfileShiftCurve(c.Input);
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
        // Closely around the crossing, and the single runs there name the pinion's tip.
        for (const double dx : {-1e-6, 1e-6}) {
            const double x1 = c.Crossing + dx;
            const bool small = c.Clearance(x1) < 0.2;
            EXPECT_EQ((ShiftPointAt(c.Input, x1).Warnings & TipClearanceBit) != 0, small) << c.Name << " x1 " << x1;
            int named = 0;
            for (const TWarning &w : CheckValidity(RunWith(c.Input, x1, -x1)))
                if (w.Code == "tip-clearance") {
                    EXPECT_EQ(w.Gear, "pinion") << c.Name;
                    ++named;
                }
            EXPECT_EQ(named, small ? 1 : 0) << c.Name << " x1 " << x1;
        }
    }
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
    ASSERT_LT(curve.High, ShiftTo);
    const double sum = curve.Sum;
    EXPECT_NO_THROW(RunWith(input, curve.Low, sum - curve.Low));
    EXPECT_THROW(RunWith(input, curve.Low - 2e-9, sum - curve.Low + 2e-9), TCalculationFailure);
    EXPECT_NO_THROW(RunWith(input, curve.High, sum - curve.High));
    EXPECT_THROW(RunWith(input, curve.High + 2e-9, sum - curve.High - 2e-9), TCalculationFailure);

    // A pair that computes nowhere in the range gives no curve and no balance.
    TInputSet never = HelicalBacklash();
    never.NormalModule = 0;
    const TShiftCurve none = ProfileShiftCurve(never);
    EXPECT_TRUE(none.Points.empty());
    EXPECT_FALSE(BalanceOnCurve(never, none, TShiftFigure::RootStress));
}
