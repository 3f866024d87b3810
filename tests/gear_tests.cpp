/*
 * Checks the gear model against worked examples and edge cases with GoogleTest: the basic rack,
 * single-gear geometry, the gear pair, the inverse involute, the tooth-root factors and the errors
 * for impossible data. TSet wires one rack into both gears and both gears into a pair, and calls
 * the calculations in the order the tests keep: the rack's transverse values, then each gear's
 * geometry, then the pair's arrangement, then each gear's tooth-root factors. Prepare holds the
 * inputs of four shared examples. ExpectRounded compares each result with a printed table value
 * only to that value's last printed decimal.
 */
#include "gear/gear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Pi is the model's own constant; e.g. Rad(20) = 0.349066 and Rad(15) = 0.261799.
double Rad(double degrees) { return degrees * Pi / 180; }
double Deg(double radians) { return radians * 180 / Pi; }
// The involute inv a = tan a - a; e.g. inv(20 degrees) = 0.363970 - 0.349066 = 0.014904.
double Inv(double a) { return std::tan(a) - a; }

// |actual - printed| within half a unit of the last printed decimal.
void ExpectRounded(double printed, double actual, int decimals, const std::string &what)
{
    // The extra 1e-12 lets a value that sits exactly on the rounding boundary pass despite
    // floating-point error; with 4 decimals the tolerance is 0.00005 + 1e-12.
    EXPECT_NEAR(actual, printed, 0.5 * std::pow(10.0, -decimals) + 1e-12) << what;
}

// The three model objects wired as the window wires them.
struct TSet
{
    // Declaration order matters: members are built top to bottom, so the rack exists before the
    // gears take a reference to it, and both gears exist before the pair takes them. Reordering
    // these fields would hand out references to objects not yet constructed.
    TBasicRack Rack;
    TGear Pinion{Rack};
    TGear Wheel{Rack};
    TGearPair Pair{Pinion, Wheel};

    // Angles are given in degrees and stored in radians. A negative helix angle is a left-hand
    // helix, as HelicalExampleAndLeftHandHelix shows.
    void BasicRack(double mn, double anDegrees, double betaDegrees)
    {
        Rack.SetNormalModule(mn);
        Rack.SetNormalPressureAngle(Rad(anDegrees));
        Rack.SetHelixAngle(Rad(betaDegrees));
    }
    // The default addendum 2 and dedendum 2.5 are 1 and 1.25 times the module 2 that most examples
    // use. SpurGearRootInsideBaseCircle uses module 1, so it passes 1 and 1.25 itself.
    static void Gear(TGear &gear, double z, double x, double b, double ha = 2, double hf = 2.5)
    {
        gear.SetNumberOfTeeth(z);
        gear.SetRackShiftCoefficient(x);
        gear.SetFacewidth(b);
        gear.SetAddendum(ha);
        gear.SetDeddendum(hf);
        gear.SetRootFilletRadius(0.76);
        gear.SetResidualFilletUndercut(0);
    }
    // Calculates the rack before the gears, the same order the single-gear tests use. It never
    // touches the pair.
    void Geometry()
    {
        Rack.CalculateTransverseValues();
        Pinion.CalculateGeometry();
        Wheel.CalculateGeometry();
    }
    // Runs the full chain. The arrangement comes before the tooth-root factors, which
    // GearOutsideAnyPair shows cannot be calculated for a gear outside a pair.
    void Run()
    {
        Geometry();
        Pair.CalculateArrangement();
        Pinion.CalculateToothRootFactors();
        Wheel.CalculateToothRootFactors();
    }
};

// The worked examples shared by the pair and the tooth-root tables.
enum class TExample { SpurCentreDistance, HelicalBacklash, ShiftedTransverseBacklash, InternalWheel };

// Only sets inputs; the caller chooses how far to calculate. The pinion is always z = 20, x = 0,
// so the examples differ in the rack, the wheel and which pair value is the input.
void Prepare(TSet &set, TExample example)
{
    switch (example) {
    case TExample::SpurCentreDistance:
        set.BasicRack(2, 20, 0);
        TSet::Gear(set.Pinion, 20, 0, 20);
        TSet::Gear(set.Wheel, 40, 0, 20);
        // 60 = mn (z1 + z2) / 2 = 2 * 60 / 2, the reference centre distance. The pair table
        // therefore expects a working pressure angle of exactly 20 degrees and zero backlash.
        set.Pair.SetCenterDistance(60);
        break;
    case TExample::HelicalBacklash:
        set.BasicRack(2, 20, 15);
        TSet::Gear(set.Pinion, 20, 0, 20);
        TSet::Gear(set.Wheel, 40, 0, 25);
        set.Pair.SetNormalBaseBacklash(0.1);
        break;
    case TExample::ShiftedTransverseBacklash:
        set.BasicRack(2, 20, 15);
        TSet::Gear(set.Pinion, 20, 0.3, 20);
        TSet::Gear(set.Wheel, 40, -0.1, 25);
        set.Pair.SetTransverseBaseBacklash(0.12);
        break;
    case TExample::InternalWheel:
        set.BasicRack(2, 20, 0);
        TSet::Gear(set.Pinion, 20, 0, 20);
        // A negative number of teeth makes an internal wheel. The table expects the centre
        // distance (60 - 20) * 2 / 2 = 40 and a gear ratio of -60 / 20 = -3.
        TSet::Gear(set.Wheel, -60, 0, 20);
        // The cutter's data enters only the internal wheel's fillet correction. The error table
        // reaches that correction through a cutter rack shift of -2.
        set.Wheel.SetNumberOfTeethCutter(25);
        set.Wheel.SetRackShiftCoefficientCutter(0);
        set.Pair.SetNormalBaseBacklash(0);
        break;
    }
}

} // namespace

// ---------------------------------------------------------------- basic rack

TEST(BasicRack, FreshObjectHoldsUnsetValue)
{
    // Derived values are unset as well as inputs until CalculateTransverseValues runs.
    TBasicRack rack;
    for (double v : {rack.GetNormalModule(), rack.GetNormalPressureAngle(), rack.GetHelixAngle(),
                     rack.GetTransverseModule(), rack.GetTransversePressureAngle(), rack.GetBaseHelixAngle()})
        EXPECT_EQ(v, UnsetValue);
}

TEST(BasicRack, SpurTransverseEqualsNormal)
{
    TBasicRack rack;
    rack.SetNormalModule(3);
    rack.SetNormalPressureAngle(Rad(20));
    rack.SetHelixAngle(0);
    rack.CalculateTransverseValues();
    // With beta = 0 the transverse values equal the normal ones exactly, not just closely. The
    // base pitch is pi * 3 * cos 20 degrees = 8.8564.
    EXPECT_EQ(rack.GetTransverseModule(), 3);
    EXPECT_EQ(rack.GetTransversePressureAngle(), Rad(20));
    EXPECT_EQ(rack.GetBaseHelixAngle(), 0);
    EXPECT_DOUBLE_EQ(rack.GetTransverseBasePitch(), std::cos(Rad(20)) * Pi * 3);
}

TEST(BasicRack, HelicalExampleAndLeftHandHelix)
{
    TBasicRack rack;
    rack.SetNormalModule(2);
    // These are Rad(20) and Rad(15). Traced: mt = 2 / cos 15 degrees = 2 / 0.965926 = 2.070552.
    rack.SetNormalPressureAngle(0.3490658503988659);
    rack.SetHelixAngle(0.2617993877991494);
    rack.CalculateTransverseValues();
    ExpectRounded(2.070552, rack.GetTransverseModule(), 6, "mt");
    ExpectRounded(20.646896, Deg(rack.GetTransversePressureAngle()), 6, "alpha t");
    ExpectRounded(14.076095, Deg(rack.GetBaseHelixAngle()), 6, "beta b");
    ExpectRounded(6.087035, rack.GetTransverseBasePitch(), 6, "pbt");

    TBasicRack left;
    left.SetNormalModule(2);
    left.SetNormalPressureAngle(0.3490658503988659);
    // The hand of the helix changes only the sign of the base helix angle. The module and pressure
    // angle compare bit for bit equal.
    left.SetHelixAngle(-0.2617993877991494);
    left.CalculateTransverseValues();
    EXPECT_EQ(left.GetTransverseModule(), rack.GetTransverseModule());
    EXPECT_EQ(left.GetTransversePressureAngle(), rack.GetTransversePressureAngle());
    EXPECT_EQ(left.GetBaseHelixAngle(), -rack.GetBaseHelixAngle());

    // Derived values stay until the next calculation.
    const double mt = rack.GetTransverseModule();
    // Resetting an input does not clear values derived from it. They stay until the next
    // calculation overwrites them.
    rack.ResetHelixAngle();
    EXPECT_EQ(rack.GetHelixAngle(), UnsetValue);
    EXPECT_EQ(rack.GetTransverseModule(), mt);
}

// ---------------------------------------------------------------- gear data

TEST(GearData, GearsShareTheirBasicRack)
{
    // Each gear holds a reference to the rack, so a change made after construction shows through.
    // SetBasicRack redirects the gear to another rack.
    TBasicRack rack;
    TGear pinion(rack);
    TGear wheel(rack);
    rack.SetNormalModule(4);
    EXPECT_EQ(pinion.GetBasicRack().GetNormalModule(), 4);
    EXPECT_EQ(&wheel.GetBasicRack(), &rack);
    TBasicRack other;
    wheel.SetBasicRack(other);
    EXPECT_EQ(&wheel.GetBasicRack(), &other);
}

// ---------------------------------------------------------------- geometry

TEST(Geometry, SpurGearRootInsideBaseCircle)
{
    TSet set;
    set.BasicRack(1, 20, 0);
    TSet::Gear(set.Pinion, 30, 0, 10, 1, 1.25);
    // Only the rack and the pinion are calculated; single-gear geometry needs neither the wheel
    // nor the pair.
    set.Rack.CalculateTransverseValues();
    set.Pinion.CalculateGeometry();
    const auto g = set.Pinion.Geometry();
    ExpectRounded(30, g.ReferenceDiameter, 6, "d");
    ExpectRounded(28.190779, g.BaseDiameter, 6, "db");
    ExpectRounded(30, g.ProfileShiftDiameter, 6, "dx");
    ExpectRounded(32, set.Pinion.GetTipDiameter(), 6, "da");
    ExpectRounded(28.241393, Deg(g.TipPressureAngle), 6, "alpha a");
    ExpectRounded(27.5, set.Pinion.GetRootDiameter(), 6, "df");
    // With z = 30 and mn = 1, df = 30 - 2 * 1.25 = 27.5, which lies inside db = 30 cos 20 degrees
    // = 28.190779. The root pressure angle is therefore 0, and the root thickness and space width
    // are exactly the base values.
    EXPECT_EQ(g.RootPressureAngle, 0);
    ExpectRounded(1.896232, g.RootToothThickness, 6, "sft");
    EXPECT_EQ(g.RootToothThickness, g.BaseTransverseToothThickness);
    ExpectRounded(1.055900, g.RootSpaceWidth, 6, "eft");
    EXPECT_EQ(g.RootSpaceWidth, g.BaseTransverseSpaceWidth);
    ExpectRounded(1.570796, g.TransverseToothThickness, 6, "st");
    ExpectRounded(1.570796, g.TransverseSpaceWidth, 6, "et");
    ExpectRounded(0.737400, g.TipToothThickness, 6, "sat");
    ExpectRounded(30, g.VirtualNumberOfTeeth, 6, "zn");
    ExpectRounded(30, g.VirtualReferenceDiameter, 6, "dn");
    ExpectRounded(28.190779, g.VirtualBaseDiameter, 6, "dbn");
    ExpectRounded(32, g.VirtualTipDiameter, 6, "dan");
    // x = 0: the shifted datum circle is the reference circle.
    EXPECT_NEAR(g.ProfileShiftPressureAngle, set.Rack.GetTransversePressureAngle(), 1e-12);
    EXPECT_NEAR(g.ProfileShiftToothThicknessHalfAngle, g.ToothThicknessHalfAngle, 1e-12);
    EXPECT_NEAR(g.ProfileShiftSpaceWidthHalfAngle, g.SpaceWidthHalfAngle, 1e-12);
}

// Traced with x = 0.2: d = 20 * 2.070552 = 41.411047, dx = d + 2 * 0.2 * 2 = 42.211047, da = dx +
// 2 * 2 = 46.211047, df = dx - 2 * 2.5 = 37.211047, and h = 2 + 2.5.
TEST(Geometry, HelicalPinionFromAddendumOrFromDiameters)
{
    TSet set;
    set.BasicRack(2, 20, 15);
    TSet::Gear(set.Pinion, 20, 0.2, 20);
    set.Rack.CalculateTransverseValues();
    set.Pinion.CalculateGeometry();
    auto g = set.Pinion.Geometry();
    ExpectRounded(41.411047, g.ReferenceDiameter, 6, "d");
    ExpectRounded(38.751267, g.BaseDiameter, 6, "db");
    ExpectRounded(42.211047, g.ProfileShiftDiameter, 6, "dx");
    ExpectRounded(46.211047, set.Pinion.GetTipDiameter(), 6, "da");
    ExpectRounded(37.211047, set.Pinion.GetRootDiameter(), 6, "df");
    ExpectRounded(4.5, g.ToothDepth, 6, "h");
    ExpectRounded(0.085819, g.ToothThicknessHalfAngle, 6, "psi");
    ExpectRounded(3.553864, g.TransverseToothThickness, 6, "st");
    ExpectRounded(3.432769, g.NormalToothThickness, 6, "sn");
    ExpectRounded(1.328426, g.TipToothThickness, 6, "sat");
    ExpectRounded(22.007282, g.VirtualNumberOfTeeth, 6, "zn");
    ExpectRounded(44.014565, g.VirtualReferenceDiameter, 6, "dn");
    ExpectRounded(41.360162, g.VirtualBaseDiameter, 6, "dbn");
    ExpectRounded(48.814565, g.VirtualTipDiameter, 6, "dan");

    // With diameters given, the addenda become outputs measured from the shifted datum circle: ha
    // = (46 - 42.211047) / 2 = 1.894476, hf = (42.211047 - 36) / 2 = 3.105524, h = (46 - 36) / 2 =
    // 5.
    set.Pinion.SetTipDiameter(46);
    set.Pinion.SetRootDiameter(36);
    set.Pinion.CalculateGeometry();
    g = set.Pinion.Geometry();
    ExpectRounded(1.894476, set.Pinion.GetAddendum(), 6, "ha");
    ExpectRounded(3.105524, set.Pinion.GetDeddendum(), 6, "hf");
    ExpectRounded(5, g.ToothDepth, 6, "h");
    ExpectRounded(32.603568, Deg(g.TipPressureAngle), 6, "alpha a");
    ExpectRounded(48.603518, g.VirtualTipDiameter, 6, "dan");
}

TEST(Geometry, InternalWheelMirrorsExternal)
{
    TSet set;
    set.BasicRack(2, 20, 15);
    TSet::Gear(set.Wheel, -60, 0, 20);
    TSet::Gear(set.Pinion, 60, 0, 20);
    set.Geometry();
    const auto g = set.Wheel.Geometry();
    ExpectRounded(124.233142, g.ReferenceDiameter, 6, "d");
    ExpectRounded(116.253801, g.BaseDiameter, 6, "db");
    ExpectRounded(120.233142, set.Wheel.GetTipDiameter(), 6, "da");
    ExpectRounded(129.233142, set.Wheel.GetRootDiameter(), 6, "df");
    ExpectRounded(25.898860, Deg(g.RootPressureAngle), 6, "alpha f");
    ExpectRounded(0.009727, g.BaseToothThicknessHalfAngle, 6, "psi b");
    ExpectRounded(1.130748, g.BaseTransverseToothThickness, 6, "sbt");
    ExpectRounded(1.876531, g.TipToothThickness, 6, "sat");
    ExpectRounded(5.590043, g.RootToothThickness, 6, "sft");
    ExpectRounded(-66.021847, g.VirtualNumberOfTeeth, 6, "zn");
    ExpectRounded(132.043694, g.VirtualReferenceDiameter, 6, "dn");
    ExpectRounded(128.043694, g.VirtualTipDiameter, 6, "dan");

    const auto e = set.Pinion.Geometry();
    EXPECT_EQ(g.ReferenceDiameter, e.ReferenceDiameter);
    EXPECT_EQ(g.BaseDiameter, e.BaseDiameter);
    EXPECT_EQ(g.ToothThicknessHalfAngle, e.ToothThicknessHalfAngle);
    EXPECT_EQ(g.SpaceWidthHalfAngle, e.SpaceWidthHalfAngle);
    EXPECT_EQ(g.VirtualNumberOfTeeth, -e.VirtualNumberOfTeeth);
}

// The first calculation stores da = 40 + 2 * 2 = 44 as an input. The later addendum of 3 is then
// ignored, and the addendum is recomputed from that diameter as (44 - 40) / 2 = 2.
TEST(Geometry, SecondCallKeepsTheComputedTipDiameter)
{
    TSet set;
    set.BasicRack(2, 20, 0);
    TSet::Gear(set.Pinion, 20, 0, 20);
    set.Geometry();
    EXPECT_EQ(set.Pinion.GetTipDiameter(), 44);
    set.Pinion.SetAddendum(3);
    set.Pinion.CalculateGeometry();
    EXPECT_EQ(set.Pinion.GetTipDiameter(), 44);
    EXPECT_EQ(set.Pinion.GetAddendum(), 2);
    // Unsetting the diameter makes the addendum the input again.
    set.Pinion.SetAddendum(3);
    set.Pinion.ResetTipDiameter();
    set.Pinion.CalculateGeometry();
    // With the diameter reset, the addendum 3 is the input again: 40 + 2 * 3 = 46.
    EXPECT_EQ(set.Pinion.GetTipDiameter(), 46);
}

// ---------------------------------------------------------------- pair

TEST(GearPair, WorkedExamples)
{
    // One example per row, with the pair values printed to 4 decimals.
    struct TRow
    {
        TExample Example;
        double a, jbn, awtDegrees, dw1, dw2, hw, ga, ea, eb, ean;
    };
    const std::vector<TRow> rows = {
        {TExample::SpurCentreDistance, 60, 0, 20, 40, 80, 4, 9.6546, 1.6352, 0, 1.6352},
        {TExample::HelicalBacklash, 62.2616, 0.1, 20.9982, 41.5077, 83.0154, 3.8550, 9.0935, 1.4939, 0.8238, 1.5878},
        {TExample::ShiftedTransverseBacklash, 62.6699, 0.1164, 21.9501, 41.7799, 83.5598, 3.8467, 8.6441, 1.4201,
         0.8238, 1.5094},
        {TExample::InternalWheel, 40, 0, 20, 40, 120, 4, 11.5113, 1.9497, 0, 1.9497},
    };
    for (const auto &row : rows) {
        TSet set;
        Prepare(set, row.Example);
        set.Geometry();
        set.Pair.CalculateArrangement();
        const auto r = set.Pair.Arrangement();
        // Names rows by the enum's position plus 1, so the spur example is "example 1".
        const std::string name = "example " + std::to_string(static_cast<int>(row.Example) + 1) + ": ";
        ExpectRounded(row.a, set.Pair.GetCenterDistance(), 4, name + "a");
        ExpectRounded(row.jbn, set.Pair.GetNormalBaseBacklash(), 4, name + "jbn");
        ExpectRounded(row.awtDegrees, Deg(set.Pair.GetWorkingPressureAngle()), 4, name + "alpha wt");
        ExpectRounded(row.dw1, r.WorkingPitchDiameterPinion, 4, name + "dw1");
        ExpectRounded(row.dw2, r.WorkingPitchDiameterWheel, 4, name + "dw2");
        ExpectRounded(row.hw, r.WorkingDepth, 4, name + "hw");
        ExpectRounded(row.ga, r.LengthOfPathOfContact, 4, name + "g alpha");
        ExpectRounded(row.ea, r.TransverseContactRatio, 4, name + "eps alpha");
        ExpectRounded(row.eb, set.Pair.GetOverlapRatio(), 4, name + "eps beta");
        ExpectRounded(row.ean, set.Pair.GetVirtualContactRatio(), 4, name + "eps alpha n");
    }
}

// Traced: jbt = jbn / cos beta b = 0.1 / cos 14.076095 degrees = 0.1031. The gear ratio is 40 / 20
// = 2. The effective facewidth is the smaller of 20 and 25. The total contact ratio is 1.4939 +
// 0.8238 = 2.3177, printed as 2.3178 from unrounded parts.
TEST(GearPair, HelicalExampleDetailsAndInternalRatio)
{
    TSet set;
    Prepare(set, TExample::HelicalBacklash);
    set.Geometry();
    set.Pair.CalculateArrangement();
    auto r = set.Pair.Arrangement();
    ExpectRounded(0.1031, set.Pair.GetTransverseBaseBacklash(), 4, "jbt");
    ExpectRounded(0.1102, r.CircumferentialBacklash, 4, "jt");
    ExpectRounded(0.1104, r.WorkingCircumferentialBacklash, 4, "jwt");
    EXPECT_EQ(r.GearRatio, 2);
    EXPECT_EQ(r.EffectiveFacewidth, 20);
    ExpectRounded(2.3178, r.TotalContactRatio, 4, "eps gamma");

    // The centre distance as the input gives the backlash back.
    set.Pair.SetCenterDistance(62.2615781803548);
    set.Pair.ResetNormalBaseBacklash();
    set.Pair.CalculateArrangement();
    EXPECT_NEAR(set.Pair.GetNormalBaseBacklash(), 0.1, 1e-9);

    TSet internal;
    Prepare(internal, TExample::InternalWheel);
    internal.Geometry();
    internal.Pair.CalculateArrangement();
    EXPECT_EQ(internal.Pair.Arrangement().GearRatio, -3);
}

// The backlashes set here are overwritten. Because a set centre distance is the input, both
// backlashes come out of it, here 0 at the reference distance 60.
TEST(GearPair, CentreDistanceTakesPrecedenceOverBacklash)
{
    TSet set;
    Prepare(set, TExample::SpurCentreDistance);
    set.Pair.SetNormalBaseBacklash(0.5);
    set.Pair.SetTransverseBaseBacklash(0.7);
    set.Geometry();
    set.Pair.CalculateArrangement();
    EXPECT_EQ(set.Pair.GetCenterDistance(), 60);
    EXPECT_NEAR(set.Pair.GetNormalBaseBacklash(), 0, 1e-12);
    EXPECT_NEAR(set.Pair.GetTransverseBaseBacklash(), 0, 1e-12);

    // With both unset the transverse backlash is the input and keeps its value.
    TSet transverse;
    Prepare(transverse, TExample::ShiftedTransverseBacklash);
    transverse.Geometry();
    transverse.Pair.CalculateArrangement();
    // The normal backlash is then derived from the transverse one: 0.12 * cos 14.076095 degrees =
    // 0.1164, which matches the pair table.
    EXPECT_EQ(transverse.Pair.GetTransverseBaseBacklash(), 0.12);
}

// ---------------------------------------------------------------- inverse involute

TEST(InverseInvolute, NewtonResultsAreKept)
{
    // inv(20 degrees) must come back bit for bit as Rad(20). Inverting 0.05 gives 0.512040 rad =
    // 29.3377 degrees.
    EXPECT_EQ(InverseInvolute(Inv(Pi / 9)), 0.3490658503988659);
    const double a = InverseInvolute(0.05);
    ExpectRounded(0.512040, a, 6, "inv^-1(0.05)");
    ExpectRounded(29.3377, Deg(a), 4, "degrees");
}

// The roots must lie in [0, Pi2), below ninety degrees as the test name says. 0 maps exactly to 0.
TEST(InverseInvolute, EveryArgumentGivesTheRootBelowNinetyDegrees)
{
    // Newton from 20 degrees alone hangs near 0, overflows or jumps to another
    // branch of tan above about 0.177.
    for (double x : {0.0, 1e-300, 1e-30, 1e-12, 1e-6, 0.01, 0.177, 0.178, 0.2, 0.5, 1.0, 7.0, 100.0, 1e6,
                     1e12}) {
        const double a = InverseInvolute(x);
        EXPECT_GE(a, 0) << x;
        EXPECT_LT(a, Pi2) << x;
        if (x == 0)
            EXPECT_EQ(a, 0);
        else if (x >= 1e-6) // the slope tan^2 a magnifies the 1e-12 tolerance on a near 90 degrees
            EXPECT_NEAR(Inv(a), x, x * 1e-10 + std::tan(a) * std::tan(a) * a * 4e-12) << x;
        else // tan a - a loses its digits to cancellation this close to 0; compare with a^3 / 3
            EXPECT_NEAR(a * a * a / 3, x, x * 1e-6) << x;
    }
}

// 1e12 is accepted in the test above while 1e20 throws, so the accepted range ends between them.
// Negative values, NaN and infinity throw too.
TEST(InverseInvolute, ImpossibleArgumentsAreErrors)
{
    for (double x : {-0.05, -1e-20, std::numeric_limits<double>::quiet_NaN(), 1e20,
                     std::numeric_limits<double>::infinity()})
        EXPECT_THROW(InverseInvolute(x), TCalculationError) << x;
}

// ---------------------------------------------------------------- tooth-root factors

TEST(ToothRootFactors, WorkedExamples)
{
    // Pinion selects which gear of the example a row checks.
    struct TRow
    {
        TExample Example;
        bool Pinion;
        double sFn, hFe, rhoF, iso, jis, ys, yb;
    };
    const std::vector<TRow> rows = {
        {TExample::SpurCentreDistance, true, 3.8895, 1.9856, 1.1459, 1.5934, 1.5934, 1.6604, 1},
        {TExample::SpurCentreDistance, false, 4.2605, 2.0902, 1.0592, 1.3841, 1.3841, 1.7932, 1},
        {TExample::HelicalBacklash, true, 3.9539, 2.0981, 1.1355, 1.6183, 1.6288, 1.6708, 0.8970},
        {TExample::HelicalBacklash, false, 4.2971, 2.2144, 1.0457, 1.4370, 1.4464, 1.7964, 0.8970},
        {TExample::InternalWheel, true, 3.8895, 1.4598, 1.1459, 1.2035, 1.2035, 1.7165, 1},
        {TExample::InternalWheel, false, 5.5073, 2.2644, 0.6675, 0.8949, 0.8949, 2.5665, 1},
    };
    for (const auto &row : rows) {
        TSet set;
        Prepare(set, row.Example);
        set.Run();
        const TGear &gear = row.Pinion ? set.Pinion : set.Wheel;
        const auto t = gear.ToothRoot();
        // The row index comes from the pointer difference into the vector.
        const std::string name = "example row " + std::to_string(&row - rows.data()) + ": ";
        ExpectRounded(row.sFn, t.ToothRootChord, 4, name + "sFn");
        ExpectRounded(row.hFe, t.BendingMomentArm, 4, name + "hFe");
        ExpectRounded(row.rhoF, t.CriticalFilletRadius, 4, name + "rhoF");
        ExpectRounded(row.iso, gear.GetToothFormFactorISO(), 4, name + "YF ISO");
        ExpectRounded(row.jis, gear.GetToothFormFactorJIS(), 4, name + "YF JIS");
        ExpectRounded(row.ys, gear.GetStressCorrectionFactor(), 4, name + "YS");
        ExpectRounded(row.yb, gear.GetHelixAngleFactor(), 4, name + "Y beta");
    }
}

// a calculates the pinion first and b the wheel first. The results must match bit for bit, so
// neither gear's factors may depend on the other's having been calculated.
TEST(ToothRootFactors, OrderOfTheTwoGearsDoesNotMatter)
{
    TSet a;
    TSet b;
    Prepare(a, TExample::HelicalBacklash);
    Prepare(b, TExample::HelicalBacklash);
    a.Run();
    b.Geometry();
    b.Pair.CalculateArrangement();
    b.Wheel.CalculateToothRootFactors();
    b.Pinion.CalculateToothRootFactors();
    EXPECT_EQ(a.Pinion.GetToothFormFactorISO(), b.Pinion.GetToothFormFactorISO());
    EXPECT_EQ(a.Wheel.GetStressCorrectionFactor(), b.Wheel.GetStressCorrectionFactor());
}

// At the reference centre distance the two form factors agree, and the spur helix factor is
// exactly 1.
TEST(ToothRootFactors, SpurAtReferenceCentreDistanceGivesEqualFormFactors)
{
    TSet set;
    Prepare(set, TExample::SpurCentreDistance);
    set.Run();
    for (const TGear *gear : {&set.Pinion, &set.Wheel}) {
        EXPECT_DOUBLE_EQ(gear->GetToothFormFactorJIS(), gear->GetToothFormFactorISO());
        EXPECT_EQ(gear->GetHelixAngleFactor(), 1);
    }
}

// The rows fit Y beta = 1 - min(eps beta, 1) * |beta| / 120 with no cap on the angle: 1 - 1 * 30 /
// 120 = 0.75, 1 - 0.5 * 30 / 120 = 0.875, 1 - 1 * 60 / 120 = 0.5. The helical table agrees: 1 -
// 0.8238 * 15 / 120 = 0.8970.
TEST(ToothRootFactors, HelixAngleFactorLimitsOnlyTheOverlapRatio)
{
    struct TRow
    {
        double betaDegrees, overlap, expected;
    };
    // Facewidth chosen to give the overlap ratio: b = overlap * pi * mn / sin(beta).
    for (const TRow &row : std::vector<TRow>{{30, 1.5, 0.75}, {30, 0.5, 0.875}, {60, 1.2, 0.5}, {-30, 1.5, 0.75},
                                              {-30, 0.5, 0.875}}) {
        TSet set;
        set.BasicRack(2, 20, row.betaDegrees);
        // Example: beta 30 degrees with overlap 1.5 gives b = 1.5 * pi * 2 / 0.5 = 18.85 mm. fabs
        // keeps b positive for the left-hand rows.
        const double b = row.overlap * Pi * 2 / std::sin(std::fabs(Rad(row.betaDegrees)));
        TSet::Gear(set.Pinion, 30, 0, b);
        TSet::Gear(set.Wheel, 60, 0, b);
        set.Pair.SetNormalBaseBacklash(0);
        set.Run();
        EXPECT_NEAR(set.Pair.GetOverlapRatio(), row.overlap, 1e-12);
        EXPECT_NEAR(set.Pinion.GetHelixAngleFactor(), row.expected, 1e-12) << row.betaDegrees;
    }
}

TEST(ToothRootFactors, LeftHandHelixGivesTheRightHandResults)
{
    TSet right;
    TSet left;
    Prepare(right, TExample::HelicalBacklash);
    Prepare(left, TExample::HelicalBacklash);
    // Only the hand of the helix differs, and every ratio and factor must match bit for bit.
    left.Rack.SetHelixAngle(-right.Rack.GetHelixAngle());
    right.Run();
    left.Run();
    EXPECT_EQ(left.Pair.GetOverlapRatio(), right.Pair.GetOverlapRatio());
    EXPECT_EQ(left.Pair.Arrangement().TotalContactRatio, right.Pair.Arrangement().TotalContactRatio);
    for (auto gears : {std::pair{&left.Pinion, &right.Pinion}, std::pair{&left.Wheel, &right.Wheel}}) {
        EXPECT_EQ(gears.first->GetHelixAngleFactor(), gears.second->GetHelixAngleFactor());
        EXPECT_EQ(gears.first->GetToothFormFactorISO(), gears.second->GetToothFormFactorISO());
        EXPECT_EQ(gears.first->GetToothFormFactorJIS(), gears.second->GetToothFormFactorJIS());
        EXPECT_EQ(gears.first->GetStressCorrectionFactor(), gears.second->GetStressCorrectionFactor());
    }
}

TEST(ToothRootFactors, LargeCutterGivesNoFilletCorrection)
{
    TSet reference;
    Prepare(reference, TExample::InternalWheel);
    reference.Run();
    // Each of these cutters gives bit for bit the wheel factors of the example's 25-tooth cutter,
    // with an unset cutter tooth count included.
    for (double z0 : {103.0, 200.0, 1000.0, UnsetValue}) {
        TSet set;
        Prepare(set, TExample::InternalWheel);
        set.Wheel.SetNumberOfTeethCutter(z0);
        set.Run();
        EXPECT_EQ(set.Wheel.GetToothFormFactorISO(), reference.Wheel.GetToothFormFactorISO()) << z0;
        EXPECT_EQ(set.Wheel.GetStressCorrectionFactor(), reference.Wheel.GetStressCorrectionFactor()) << z0;
    }
}

TEST(ToothRootFactors, ProfileShiftBelowBaseCircleIsNotAnError)
{
    // The shifted datum circle of this pinion lies inside its base circle, so
    // it has no profile-shift pressure angle; nothing downstream needs one.
    TSet set;
    set.BasicRack(2, 20, 0);
    // Traced: dx = 14 * 2 - 2 * 0.5 * 2 = 26 lies inside db = 28 cos 20 degrees = 26.311. The
    // profile-shift pressure angle is NaN, yet every factor stays finite and positive.
    TSet::Gear(set.Pinion, 14, -0.5, 20);
    TSet::Gear(set.Wheel, 40, 0, 20);
    set.Pair.SetNormalBaseBacklash(0.1);
    ASSERT_NO_THROW(set.Run());
    EXPECT_TRUE(std::isnan(set.Pinion.Geometry().ProfileShiftPressureAngle));
    for (double v : {set.Pinion.GetToothFormFactorISO(), set.Pinion.GetToothFormFactorJIS(),
                     set.Pinion.GetStressCorrectionFactor(), set.Pinion.GetHelixAngleFactor()}) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GT(v, 0);
    }
}

TEST(ToothRootFactors, LargeWorkingPressureAngleFromBacklash)
{
    // A backlash that asks for a working pressure angle above 42.6 degrees; the
    // tall teeth keep the gears in mesh at the larger centre distance.
    TSet set;
    Prepare(set, TExample::SpurCentreDistance);
    // Tall teeth keep the tip circles overlapping at the larger centre distance that a backlash of
    // 25 demands.
    set.Pinion.SetAddendum(12);
    set.Wheel.SetAddendum(12);
    set.Pair.ResetCenterDistance();
    set.Pair.SetNormalBaseBacklash(25);
    set.Run();
    const double awt = set.Pair.GetWorkingPressureAngle();
    EXPECT_GT(Deg(awt), 42.6);
    EXPECT_LT(awt, Pi2);
    // Fed back as the input, the centre distance gives the same backlash.
    const double a = set.Pair.GetCenterDistance();
    set.Pair.ResetNormalBaseBacklash();
    set.Pair.SetCenterDistance(a);
    set.Pair.CalculateArrangement();
    EXPECT_NEAR(set.Pair.GetNormalBaseBacklash(), 25, 1e-9);
}

// ---------------------------------------------------------------- impossible data

TEST(CalculationErrors, ImpossibleDataEndsWithAMessage)
{
    // Each row changes the spur example and names a substring that the error message must contain.
    struct TRow
    {
        const char *Name;
        void (*Change)(TSet &);
        const char *Message;
    };
    const std::vector<TRow> rows = {
        {"centre distance too small", [](TSet &s) { s.Pair.SetCenterDistance(50); },
         "smaller than the smallest possible one for these gears (56.382 mm)"},
        {"centre distance 0", [](TSet &s) { s.Pair.SetCenterDistance(0); }, "centre distance is 0"},
        {"centre distance beyond the tips (radii add up to 64 mm)", [](TSet &s) { s.Pair.SetCenterDistance(70); },
         "The gears do not mesh at the centre distance 70.000 mm: the path of contact is empty"},
        {"backlash far above zero",
         [](TSet &s) {
             // The centre distance is reset so the backlash becomes the input.
             s.Pair.ResetCenterDistance();
             s.Pair.SetNormalBaseBacklash(50);
         },
         "do not mesh at the centre distance"},
        {"centre distance negative", [](TSet &s) { s.Pair.SetCenterDistance(-60); }, "is negative"},
        {"pinion without teeth", [](TSet &s) { s.Pinion.SetNumberOfTeeth(0); }, "The pinion has 0 teeth"},
        {"wheel without teeth", [](TSet &s) {
             // The pinion gets 40 teeth too, presumably so only the wheel's zero count is the
             // first error found; the test only checks the message names the wheel.
             s.Wheel.SetNumberOfTeeth(0);
             s.Pinion.SetNumberOfTeeth(40);
         },
         "The wheel has 0 teeth"},
        {"module 0", [](TSet &s) { s.Rack.SetNormalModule(0); }, "normal module is 0"},
        {"pressure angle 0", [](TSet &s) { s.Rack.SetNormalPressureAngle(0); }, "normal pressure angle is 0"},
        {"internal wheel tip inside base circle",
         [](TSet &s) {
             // Traced: the wheel's d = 20 * 2 = 40, da = 40 - 2 * 2 = 36, and db = 40 cos 20
             // degrees = 37.588, so the tip circle lies inside the base circle, as the message
             // says.
             s.Pinion.SetNumberOfTeeth(12);
             s.Wheel.SetNumberOfTeeth(-20);
             s.Pair.ResetCenterDistance();
             s.Pair.SetNormalBaseBacklash(0);
         },
         "tip circle of the wheel (36.000 mm) lies inside its base circle (37.588 mm)"},
        {"pinion tip inside base circle", [](TSet &s) { s.Pinion.SetTipDiameter(30); },
         "tip circle of the pinion (30.000 mm) lies inside its base circle"},
        {"teeth add up to 0",
         [](TSet &s) {
             // 20 pinion teeth plus -20 wheel teeth sum to 0.
             s.Wheel.SetNumberOfTeeth(-20);
             s.Pair.ResetCenterDistance();
             s.Pair.SetNormalBaseBacklash(0);
         },
         "add up to 0"},
        {"backlash far below zero",
         [](TSet &s) {
             s.Pair.ResetCenterDistance();
             s.Pair.SetNormalBaseBacklash(-10);
         },
         "too small for these gears"},
        {"load point below the critical section (dedendum too small for the fillet)",
         [](TSet &s) {
             s.Pinion.SetRackShiftCoefficient(0.2);
             s.Pinion.ResetRootDiameter();
             // A dedendum of 0.8 leaves the fillet too little depth, so the load point does not
             // lie above the critical section.
             s.Pinion.SetDeddendum(0.8);
         },
         "The load point of the pinion does not lie above the critical section"},
        {"cutter without fillet room",
         [](TSet &s) {
             s.Wheel.SetNumberOfTeeth(-60);
             s.Wheel.SetNumberOfTeethCutter(25);
             // A cutter shift of -2 leaves no room for the fillet in the internal wheel's
             // correction.
             s.Wheel.SetRackShiftCoefficientCutter(-2);
             s.Pair.ResetCenterDistance();
             s.Pair.SetNormalBaseBacklash(0);
         },
         "fillet correction of the internal wheel"},
    };
    for (const auto &row : rows) {
        TSet set;
        Prepare(set, TExample::SpurCentreDistance);
        row.Change(set);
        try {
            set.Run();
            // Reached only when Run throws nothing; the message reports the pinion factor that
            // came out.
            ADD_FAILURE() << row.Name << ": no error; pinion YF " << set.Pinion.GetToothFormFactorISO();
        } catch (const TCalculationError &error) {
            // A substring match, so the rows can leave out numbers and wording that do not matter.
            EXPECT_NE(std::string(error.what()).find(row.Message), std::string::npos)
                << row.Name << ": " << error.what();
        }
    }
}

TEST(CalculationErrors, FieldsAfterTheFailingStepKeepTheirValues)
{
    TSet set;
    Prepare(set, TExample::SpurCentreDistance);
    set.Run();
    const double awt = set.Pair.GetWorkingPressureAngle();
    const double jbn = set.Pair.GetNormalBaseBacklash();
    const double overlap = set.Pair.GetOverlapRatio();
    // 40 is below the smallest possible 56.382 of these gears, so the arrangement throws. The
    // checks below show the outputs of the earlier run survive the failed one.
    set.Pair.SetCenterDistance(40);
    EXPECT_THROW(set.Pair.CalculateArrangement(), TCalculationError);
    EXPECT_EQ(set.Pair.GetWorkingPressureAngle(), awt);
    EXPECT_EQ(set.Pair.GetNormalBaseBacklash(), jbn);
    EXPECT_EQ(set.Pair.GetOverlapRatio(), overlap);
}

TEST(CalculationErrors, GearOutsideAnyPair)
{
    TBasicRack rack;
    TGear gear(rack);
    // A gear not in any pair cannot calculate tooth-root factors.
    EXPECT_THROW(gear.CalculateToothRootFactors(), TCalculationError);
    {
        TGear other(rack);
        TGearPair pair(gear, other);
        // The role follows the pair's argument order: first the pinion, then the wheel.
        EXPECT_STREQ(gear.RoleName(), "pinion");
        EXPECT_STREQ(other.RoleName(), "wheel");
    }
    // The pair detached itself when it went.
    EXPECT_STREQ(gear.RoleName(), "gear");
}
