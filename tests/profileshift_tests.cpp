// The profile-shift curve and its balance point against single calculations
// of the same pair with those shifts.

#include "gear/limits.h"
#include "gear/profileshift.h"
#include "gear/warnings.h"
#include "tests/workedexamples.h"

#include <gtest/gtest.h>

#include <cmath>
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

double Figure(const TGearResult &g, TShiftFigure figure)
{
    switch (figure) {
    case TShiftFigure::RootStress:
        return g.ToothFormFactorISO * g.StressCorrectionFactor * g.HelixAngleFactor / g.Facewidth;
    case TShiftFigure::FormFactorISO:
        return g.ToothFormFactorISO;
    case TShiftFigure::FormFactorJIS:
        return g.ToothFormFactorJIS;
    case TShiftFigure::FormAndStress:
        return g.ToothFormFactorISO * g.StressCorrectionFactor;
    }
    return NAN;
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
    return {{"helical", HelicalBacklash()}, {"shifted", shifted}, {"internal", InternalWheel()}, {"z12", SmallPinion()}};
}

} // namespace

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
            const double pinion = Figure(r.Pinion, figure), wheel = Figure(r.Wheel, figure);
            EXPECT_EQ(balance->Value, pinion) << what;
            EXPECT_NEAR(pinion / wheel, 1, 1e-7) << what;
            const auto side = [&](double dx) {
                const TResultSet s = RunWith(input, balance->X1 + dx, balance->X2 - dx);
                return Figure(s.Pinion, figure) - Figure(s.Wheel, figure);
            };
            EXPECT_LT(side(-1e-6) * side(1e-6), 0) << what;
        }
        // Every pair here has a balance of the nominal root stress.
        EXPECT_TRUE(BalanceOnCurve(input, curve, TShiftFigure::RootStress).has_value()) << name;
        EXPECT_GT(found, 0) << name;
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
                EXPECT_EQ(p.Pinion[std::size_t(figure)], Figure(r.Pinion, figure)) << name << " x1 " << p.X1;
                EXPECT_EQ(p.Wheel[std::size_t(figure)], Figure(r.Wheel, figure)) << name << " x1 " << p.X1;
            }
            unsigned expected = 0;
            for (const TWarning &w : CheckValidity(r))
                for (std::size_t k = 0; k < ShiftWarningCodes.size(); ++k)
                    if (w.Code == ShiftWarningCodes[k])
                        expected |= 1u << k;
            EXPECT_EQ(p.Warnings, expected) << name << " x1 " << p.X1;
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
