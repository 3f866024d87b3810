// The ISO 6336-3 comparison values (2006 and 2019 editions) against figures
// published elsewhere and against hand calculations of the limits.
//
// Published figures: the public library efirvida/python-gearbox, which rates
// by ISO 6336-3:2019 method B,
// - docs/theory/iso6336-3.md (commit 7c2772a39d5e): its worked spur example;
// - tests/golden/reference.json (commit eb4d2c4f7a69), "iso6336_bending" of
//   its scenarios (tests/scenarios.py): YF with fε, YS, Yβ of the 2019 edition;
// - tests/golden/reference.json (commit 0b52b3eb5ef7), from when the library
//   still followed the 2006 edition (its KNOWN_ISSUES.md, KI-21 and KI-32):
//   Yβ of the 2006 form. Its YF and YS of that commit came from a centre
//   distance it later corrected (KI-36) and are not used.

#include "gear/iso6336.h"
#include "tests/workedexamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace WorkedExamples;

// A pair of the library's scenarios: mn 2.5, αn 20°, basic rack haP 1.0·mn,
// hfP 1.25·mn, ρfP 0.38·mn, no residual undercut, no backlash.
TInputSet LibraryPair(double z1, double z2, double x1, double x2, double betaDegrees, double b)
{
    const auto gear = [b](double z, double x) {
        TGearInput g;
        g.NumberOfTeeth = z;
        g.RackShiftCoefficient = x;
        g.Facewidth = b;
        g.Tip = TEntered::Second;
        g.Addendum = 2.5;
        g.Root = TEntered::Second;
        g.Deddendum = 3.125;
        g.RootFilletRadius = 0.95;
        g.ResidualFilletUndercut = 0;
        return g;
    };
    TInputSet input;
    input.NormalModule = 2.5;
    input.NormalPressureAngle = DegreesToRadians(20);
    input.HelixAngle = DegreesToRadians(betaDegrees);
    input.Pinion = gear(z1, x1);
    input.Wheel = gear(z2, x2);
    input.Arrangement = TEntered::Second;
    input.NormalBaseBacklash = 0;
    return input;
}

TInputSet WithHelix(TInputSet input, double betaDegrees)
{
    input.HelixAngle = DegreesToRadians(betaDegrees);
    return input;
}

TInputSet WithFacewidth(TInputSet input, double b)
{
    input.Pinion.Facewidth = b;
    input.Wheel.Facewidth = b;
    return input;
}

struct TPublished
{
    const char *Name;
    TInputSet Input;
    bool Pinion;
    double ToothFormFactor2019, StressCorrectionFactor, HelixAngleFactor2019;
    double ToothFormFactor2006, HelixAngleFactor2006;
    double Tolerance; // relative
};

// Within the digits printed, or, for the golden file, within the library's
// fixed nine steps of the θ iteration (a few units in the seventh digit).
constexpr double Printed3 = 3.3e-4; // half a unit in the third decimal of a value near 1.5
constexpr double Golden = 1e-6;

const TPublished Published[] = {
    // docs/theory/iso6336-3.md, "In python-gearbox": z 22/40, x 0, b 34: "Y_F = 1.530   Y_S = 1.848".
    {"docs 22/40", LibraryPair(22, 40, 0, 0, 0, 34), true, 1.530, 1.848, 1, 1.530, 1, Printed3},
    // reference.json eb4d2c4, "spur_sr20": x 0.525/-0.275; spur, so fε = 1 and the 2006 YF is the same.
    {"spur_sr20 pinion", LibraryPair(22, 40, 0.525, -0.275, 0, 34), true, 1.1619422348466906, 2.3126259035510177, 1,
     1.1619422348466906, 1, Golden},
    {"spur_sr20 wheel", LibraryPair(22, 40, 0.525, -0.275, 0, 34), false, 1.775623431012178, 1.7181580677657156, 1,
     1.775623431012178, 1, Golden},
    // "spur_through": z 25/60, x 0.
    {"spur_through pinion", LibraryPair(25, 60, 0, 0, 0, 34), true, 1.4080745330052158, 1.9112787785038563, 1,
     1.4080745330052158, 1, Golden},
    {"spur_through wheel", LibraryPair(25, 60, 0, 0, 0, 34), false, 1.2508979042150086, 2.1009228108021523, 1,
     1.2508979042150086, 1, Golden},
    // "spur_grey_iron": z 30/45, x 0.
    {"spur_grey_iron pinion", LibraryPair(30, 45, 0, 0, 0, 34), true, 1.358533235783069, 1.9539894071543455, 1,
     1.358533235783069, 1, Golden},
    {"spur_grey_iron wheel", LibraryPair(30, 45, 0, 0, 0, 34), false, 1.2845930815262332, 2.042370362258381, 1,
     1.2845930815262332, 1, Golden},
    // "helical15_sr20": β 15°, εβ 1.120. The 2006 YF is the published one divided by
    // fε = εαn^-0.5 (formula 14) of the published εα 1.4653395930952227 and
    // βb 14.07609542166249°, by hand; the 2006 Yβ 0.875 is from commit 0b52b3e.
    {"helical15_sr20 pinion", LibraryPair(22, 40, 0.525, -0.275, 15, 34), true, 0.9025787254785969,
     2.3496682387728054, 0.9709049576942066, 1.1264043887230812, 0.875, Golden},
    {"helical15_sr20 wheel", LibraryPair(22, 40, 0.525, -0.275, 15, 34), false, 1.359161981211976,
     1.7528374091224204, 0.9709049576942066, 1.6962132802442529, 0.875, Golden},
    // "helical_through_through": z 19/57, x 0.2/0.1, β 25°, b 50, εβ 2.690 (εα 1.3943373152608665,
    // βb 23.398961869855903°); the 2006 Yβ 0.7916666666666666 is from commit 0b52b3e.
    {"helical_through_through pinion", LibraryPair(19, 57, 0.2, 0.1, 25, 50), true, 0.9709769019162718,
     2.099752978536953, 1.0634454679693055, 1.2492887717116363, 0.7916666666666666, Golden},
    {"helical_through_through wheel", LibraryPair(19, 57, 0.2, 0.1, 25, 50), false, 0.9745604092402873,
     2.169363452469038, 1.0634454679693055, 1.253899422546279, 0.7916666666666666, Golden},
};

void ExpectRelative(double actual, double expected, double tolerance, const std::string &what)
{
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

double Value(const std::optional<double> &value, const std::string &what)
{
    EXPECT_TRUE(value.has_value()) << what;
    return value.value_or(std::numeric_limits<double>::quiet_NaN());
}

} // namespace

TEST(Iso6336, PublishedWorkedValues)
{
    for (const TPublished &row : Published) {
        const TIso6336Comparison all = Iso6336ComparisonOf(Calculate(row.Input));
        const TIso6336Gear &gear = row.Pinion ? all.Pinion : all.Wheel;
        const std::string name = row.Name;
        EXPECT_EQ(gear.NotComparableReason, nullptr) << name;

        const double yf2019 = Value(gear.Iso2019.ToothFormFactor, name + " YF 2019");
        ExpectRelative(yf2019, row.ToothFormFactor2019, row.Tolerance, name + " YF 2019");
        ExpectRelative(Value(gear.Iso2019.StressCorrectionFactor, name + " YS 2019"), row.StressCorrectionFactor,
                       row.Tolerance, name + " YS 2019");
        ExpectRelative(gear.Iso2019.HelixAngleFactor, row.HelixAngleFactor2019, row.Tolerance, name + " Yβ 2019");
        ExpectRelative(Value(gear.Iso2019.Product, name + " product 2019"),
                       row.ToothFormFactor2019 * row.StressCorrectionFactor * row.HelixAngleFactor2019,
                       2 * row.Tolerance, name + " product 2019");

        ExpectRelative(Value(gear.Iso2006.ToothFormFactor, name + " YF 2006"), row.ToothFormFactor2006,
                       row.Tolerance, name + " YF 2006");
        ExpectRelative(Value(gear.Iso2006.StressCorrectionFactor, name + " YS 2006"), row.StressCorrectionFactor,
                       row.Tolerance, name + " YS 2006");
        ExpectRelative(gear.Iso2006.HelixAngleFactor, row.HelixAngleFactor2006, row.Tolerance, name + " Yβ 2006");
        ExpectRelative(Value(gear.Iso2006.Product, name + " product 2006"),
                       row.ToothFormFactor2006 * row.StressCorrectionFactor * row.HelixAngleFactor2006,
                       2 * row.Tolerance, name + " product 2006");
    }
}

// The docs' example also prints the critical section the factors rest on:
// "s_Fn = 4.942 mm   rho_F = 1.419 mm   h_Fe = 2.466 mm   alpha_Fen = 18.3 deg".
// Agreement there shows the same section, not two errors that cancel.
TEST(Iso6336, PublishedCriticalSectionOfTheDocsExample)
{
    const TResultSet result = Calculate(LibraryPair(22, 40, 0, 0, 0, 34));
    EXPECT_NEAR(result.Pinion.ToothRootChord, 4.942, 5e-4);
    EXPECT_NEAR(result.Pinion.CriticalFilletRadius, 1.419, 5e-4);
    EXPECT_NEAR(result.Pinion.BendingMomentArm, 2.466, 5e-4);
    EXPECT_NEAR(RadiansToDegrees(result.Pinion.ToothRoot.LoadDirectionAngle), 18.3, 0.05);
}

// This program's product, against its own figures of the README's helical
// example (helical-backlash.dat: YF 1.618/1.437, YS 1.671/1.796, Yβ 0.897),
// within the rounding of three printed digits.
TEST(Iso6336, OursIsTheProductOfTheFourResults)
{
    const TIso6336Comparison all = Iso6336ComparisonOf(Calculate(HelicalBacklash()));
    EXPECT_NEAR(all.Pinion.RootFactorProduct, 1.618 * 1.671 * 0.897, 3e-3);
    EXPECT_NEAR(all.Wheel.RootFactorProduct, 1.437 * 1.796 * 0.897, 3e-3);
}

// Below εαn = 2 a spur gear carries the load alone at the outer point of
// single contact in both editions: fε = 1 (formula 10), the same YF, and
// Yβ = 1 since β = 0.
TEST(Iso6336, SpurBelowVirtualContactRatioTwoIsAlikeInBothEditions)
{
    for (const auto &[name, input] :
         {std::pair{"spur worked example", SpurCentreDistance()}, std::pair{"docs 22/40", LibraryPair(22, 40, 0, 0, 0, 34)},
          std::pair{"spur_sr20", LibraryPair(22, 40, 0.525, -0.275, 0, 34)},
          std::pair{"internal worked example", InternalWheel()}}) {
        const TResultSet result = Calculate(input);
        ASSERT_LT(result.GearPair.VirtualContactRatio, 2) << name;
        const TIso6336Comparison all = Iso6336ComparisonOf(result);
        for (const TIso6336Gear *gear : {&all.Pinion, &all.Wheel}) {
            EXPECT_EQ(gear->Iso2019.ContactRatioFactor, 1.0) << name;
            EXPECT_EQ(gear->Iso2006.HelixAngleFactor, 1.0) << name;
            EXPECT_EQ(gear->Iso2019.HelixAngleFactor, 1.0) << name;
            EXPECT_EQ(gear->Iso2019.ToothFormFactor, gear->Iso2006.ToothFormFactor) << name;
            EXPECT_EQ(gear->Iso2019.Product, gear->Iso2006.Product) << name;
        }
    }
}

// β above 30° counts as 30°, in the 2019 edition in 1/cos³β too, and a
// left-hand helix like a right-hand one; εβ ≥ 1 in every row. By hand:
// 1 - 29/120 = 0.758333, /cos³29° = 1.133450; 1 - 30/120 = 0.75, /cos³30° =
// 1.154701. This program's own factor, in its product, stays unlimited:
// 1 - 35/120 = 0.708333.
TEST(Iso6336, HelixAngleIsLimitedTo30Degrees)
{
    const struct
    {
        double BetaDegrees, Expected2006, Expected2019, ExpectedOurs;
    } rows[] = {
        {29, 0.7583333333333333, 1.1334500084292527, 0.7583333333333333},
        {30, 0.75, 1.1547005383792512, 0.75},
        {35, 0.75, 1.1547005383792512, 0.7083333333333334},
        {-35, 0.75, 1.1547005383792512, 0.7083333333333334},
    };
    for (const auto &row : rows) {
        const TResultSet result = Calculate(WithHelix(HelicalBacklash(), row.BetaDegrees));
        ASSERT_GT(result.GearPair.OverlapRatio, 1) << row.BetaDegrees;
        const TIso6336Comparison all = Iso6336ComparisonOf(result);
        for (const auto &[gear, ours] :
             {std::pair{&all.Pinion, &result.Pinion}, std::pair{&all.Wheel, &result.Wheel}}) {
            EXPECT_NEAR(gear->Iso2006.HelixAngleFactor, row.Expected2006, 1e-12) << row.BetaDegrees;
            EXPECT_NEAR(gear->Iso2019.HelixAngleFactor, row.Expected2019, 1e-12) << row.BetaDegrees;
            EXPECT_NEAR(gear->RootFactorProduct / (ours->ToothFormFactorISO * ours->StressCorrectionFactor),
                        row.ExpectedOurs, 1e-12)
                << row.BetaDegrees;
        }
    }
}

// εβ above 1 counts as 1. β 15°, mn 2: εβ = sin 15°·b/(π·mn) by hand, 0.411923
// at b 10 and 1.647693 at b 40: 1 - 0.411923·15/120 = 0.948510, /cos³15° =
// 1.052472; 1 - 15/120 = 0.875, /cos³15° = 0.970905.
TEST(Iso6336, OverlapRatioIsLimitedToOne)
{
    const struct
    {
        double Facewidth, Overlap, Expected2006, Expected2019;
    } rows[] = {
        {10, 0.4119233039439038, 0.948509587007012, 1.05247161193782},
        {40, 1.6476932157756152, 0.875, 0.9709049576942066},
    };
    for (const auto &row : rows) {
        const TResultSet result = Calculate(WithFacewidth(HelicalBacklash(), row.Facewidth));
        ASSERT_NEAR(result.GearPair.OverlapRatio, row.Overlap, 1e-12) << row.Facewidth;
        const TIso6336Comparison all = Iso6336ComparisonOf(result);
        for (const TIso6336Gear *gear : {&all.Pinion, &all.Wheel}) {
            EXPECT_NEAR(gear->Iso2006.HelixAngleFactor, row.Expected2006, 1e-12) << row.Facewidth;
            EXPECT_NEAR(gear->Iso2019.HelixAngleFactor, row.Expected2019, 1e-12) << row.Facewidth;
        }
    }
}

// fε by its five cases, formulae (10) to (14) (the docs' table), each value by
// hand; at εαn = 2 the "2 or more" cases apply, and just below εβ = 1 the
// partial-overlap case meets the full-overlap one.
TEST(Iso6336, ContactRatioFactorByItsFiveCases)
{
    const struct
    {
        double Overlap, VirtualContactRatio, Expected;
    } rows[] = {
        {0, 1.6, 1},                       // (10)
        {0, 1.999, 1},                     // (10)
        {0, 2, 0.7},                       // (11)
        {0, 2.2, 0.7},                     // (11)
        {0.5, 1.6, 0.9013878188659973},    // (12) sqrt(1 - 0.5 + 0.5/1.6)
        {0.999, 1.6, 0.7908065503016525},  // (12)
        {0.5, 2.2, 0.6908492797077574},    // (13) sqrt(0.5/2 + 0.5/2.2)
        {1, 1.6, 0.7905694150420948},      // (14) 1.6^-0.5
        {2, 2.2, 0.674199862463242},       // (14) 2.2^-0.5
    };
    for (const auto &row : rows)
        EXPECT_NEAR(Iso6336ContactRatioFactor(row.Overlap, row.VirtualContactRatio), row.Expected, 1e-12)
            << row.Overlap << " " << row.VirtualContactRatio;
}

// A spur pair with long addenda (z 50/100, mn 2, haP 1.3·mn) reaches εαn 2.29:
// the 2019 edition shares its load, fε = 0.7 (formula 11), the 2006 YF stays.
TEST(Iso6336, SpurAtVirtualContactRatioTwoOrMoreSharesTheLoad)
{
    TInputSet input = SpurCentreDistance();
    input.Pinion = Gear(50, 0, 20);
    input.Wheel = Gear(100, 0, 20);
    for (TGearInput *gear : {&input.Pinion, &input.Wheel}) {
        gear->Addendum = 2.6;
        gear->Deddendum = 3.1;
        gear->RootFilletRadius = 0.5;
    }
    input.Arrangement = TEntered::Second;
    input.NormalBaseBacklash = 0;
    const TResultSet result = Calculate(input);
    ASSERT_GE(result.GearPair.VirtualContactRatio, 2);
    const TIso6336Comparison all = Iso6336ComparisonOf(result);
    for (const auto &[gear, ours] : {std::pair{&all.Pinion, &result.Pinion}, std::pair{&all.Wheel, &result.Wheel}}) {
        EXPECT_EQ(gear->Iso2019.ContactRatioFactor, 0.7);
        EXPECT_EQ(gear->Iso2006.ToothFormFactor, ours->ToothFormFactorISO);
        EXPECT_NEAR(gear->Iso2019.ToothFormFactor.value_or(0), 0.7 * ours->ToothFormFactorISO, 1e-15);
    }
}

// An internal wheel: its root here is not the standard's, so YF, YS and the
// products of both editions are empty with a reason; Yβ and fε belong to the
// pair and are given, equal to the pinion's, whose values all stand. β 15°,
// b 20, mn 2: εβ = 0.823847 by hand, Yβ 2006 = 1 - 0.823847·15/120 =
// 0.897019, 2019 = 0.897019/cos³15° = 0.995338.
TEST(Iso6336, InternalWheelGivesOnlyThePairFactors)
{
    const struct
    {
        double BetaDegrees, Expected2006, Expected2019;
    } rows[] = {
        {0, 1, 1},
        {15, 0.8970191740140241, 0.9953375579394037},
    };
    for (const auto &row : rows) {
        const TResultSet result = Calculate(WithHelix(InternalWheel(), row.BetaDegrees));
        const TIso6336Comparison all = Iso6336ComparisonOf(result);
        const TIso6336Gear &wheel = all.Wheel;
        const TIso6336Gear &pinion = all.Pinion;

        ASSERT_NE(wheel.NotComparableReason, nullptr) << row.BetaDegrees;
        EXPECT_NE(std::string(wheel.NotComparableReason).find("internal"), std::string::npos);
        for (const TIso6336Factors *edition : {static_cast<const TIso6336Factors *>(&wheel.Iso2006),
                                               static_cast<const TIso6336Factors *>(&wheel.Iso2019)}) {
            EXPECT_FALSE(edition->ToothFormFactor.has_value()) << row.BetaDegrees;
            EXPECT_FALSE(edition->StressCorrectionFactor.has_value()) << row.BetaDegrees;
            EXPECT_FALSE(edition->Product.has_value()) << row.BetaDegrees;
        }
        EXPECT_NEAR(wheel.Iso2006.HelixAngleFactor, row.Expected2006, 1e-12) << row.BetaDegrees;
        EXPECT_NEAR(wheel.Iso2019.HelixAngleFactor, row.Expected2019, 1e-12) << row.BetaDegrees;
        EXPECT_EQ(wheel.Iso2019.ContactRatioFactor, pinion.Iso2019.ContactRatioFactor) << row.BetaDegrees;
        EXPECT_NEAR(wheel.RootFactorProduct,
                    result.Wheel.ToothFormFactorISO * result.Wheel.StressCorrectionFactor *
                        result.Wheel.HelixAngleFactor,
                    1e-12)
            << row.BetaDegrees;

        EXPECT_EQ(pinion.NotComparableReason, nullptr) << row.BetaDegrees;
        EXPECT_TRUE(pinion.Iso2006.Product.has_value() && pinion.Iso2019.Product.has_value()) << row.BetaDegrees;
        EXPECT_EQ(pinion.Iso2006.HelixAngleFactor, wheel.Iso2006.HelixAngleFactor) << row.BetaDegrees;
    }
}
