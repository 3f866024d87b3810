// The one calculation from an input set: its results against the worked
// examples, the resets of the alternatives not entered, the stage, message and
// partial values of a failure, and many threads at once.

#include "gear/calculation.h"
#include "gear/resultfields.h"
#include "formats/datafile.h"
#include "formats/datafileinput.h"
#include "tests/workedexamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Rad and Deg let the tables state angles in degrees, as they are printed, while inputs and
// results hold radians.
double Rad(double degrees) { return DegreesToRadians(degrees); }
double Deg(double radians) { return RadiansToDegrees(radians); }

// Passes when actual would print as the printed value at the given number of decimals: the
// tolerance is half a unit in the last place plus 1e-12 for binary error, so with 4 decimals a
// printed 62.2616 accepts about 62.26155 to 62.26165.
void ExpectRounded(double printed, double actual, int decimals, const std::string &what)
{
    EXPECT_NEAR(actual, printed, 0.5 * std::pow(10.0, -decimals) + 1e-12) << what;
}

// Bit for bit, so that NaN equals NaN and -0 differs from 0.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares, for each entry of a result field table, the member it points at in a and in b with
// Same, and names the field and both values on a mismatch; only members listed in the table are
// compared, and the ResultFields test below ties each table to its whole struct.
template <class TResult, std::size_t N>
void ExpectSameTable(const TResultField<TResult> (&table)[N], const TResult &a, const TResult &b, const std::string &what)
{
    for (const auto &field : table)
        EXPECT_TRUE(Same(a.*field.Member, b.*field.Member))
            << what << "." << field.Name << ": " << a.*field.Member << " and " << b.*field.Member;
}

// Covers a whole result set: basic rack and gear pair directly, then pinion and wheel each through
// the gear table and the table of their nested tooth-root values, with a label such as "<what>
// Pinion.ToothRoot" in the failure text.
void ExpectSameResults(const TResultSet &a, const TResultSet &b, const std::string &what)
{
    ExpectSameTable(ResultFields::BasicRack, a.BasicRack, b.BasicRack, what + " BasicRack");
    ExpectSameTable(ResultFields::GearPair, a.GearPair, b.GearPair, what + " GearPair");
    // Each tuple pairs a gear of a with the same gear of b and its label, so one loop body serves
    // both gears.
    for (auto [x, y, name] : {std::tuple{&a.Pinion, &b.Pinion, "Pinion"}, std::tuple{&a.Wheel, &b.Wheel, "Wheel"}}) {
        ExpectSameTable(ResultFields::Gear, *x, *y, what + " " + name);
        ExpectSameTable(ResultFields::ToothRoot, x->ToothRoot, y->ToothRoot, what + " " + name + ".ToothRoot");
    }
}

using namespace WorkedExamples;

// ---------------------------------------------------------------- results

TEST(Calculate, WorkedExamples)
{
    // One worked example: its input, the printed gear pair values, seven printed values per gear
    // in the order of the shown array below, and two derived values.
    struct TRow
    {
        const char *Name;
        TInputSet Input;
        double a, jbn, awtDegrees, ga, ea, eb, ean;
        double Pinion[7], Wheel[7]; // sFn, hFe, rhoF, YF ISO, YF JIS, YS, Ybeta; NaN: not a worked value
        // The wheel's virtual tip diameter dn + da - d, dn = z mn / (cos^2 beta b cos beta),
        // and the pinion's notch parameter sFn / (2 rhoF) from its worked values.
        double dan2, qs1;
    };
    // NaN marks a value the example does not print; every per-gear check and the qs1 check skip it
    // through isnan, while the gear pair values and dan2 are checked in every row.
    const double n = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TRow> rows = {
        {"spur, centre distance", SpurCentreDistance(), 60, 0, 20, 9.6546, 1.6352, 0, 1.6352,
         {3.8895, 1.9856, 1.1459, 1.5934, 1.5934, 1.6604, 1}, {4.2605, 2.0902, 1.0592, 1.3841, 1.3841, 1.7932, 1},
         84, 1.6971},
        {"helical, normal base backlash", HelicalBacklash(), 62.2616, 0.1, 20.9982, 9.0935, 1.4939, 0.8238, 1.5878,
         {3.9539, 2.0981, 1.1355, 1.6183, 1.6288, 1.6708, 0.8970},
         {4.2971, 2.2144, 1.0457, 1.4370, 1.4464, 1.7964, 0.8970}, 92.0291, 1.7410},
        {"shifted, transverse base backlash", ShiftedTransverseBacklash(), 62.6699, 0.1164, 21.9501, 8.6441, 1.4201,
         0.8238, 1.5094, {n, n, n, n, n, n, n}, {n, n, n, n, n, n, n}, 91.6291, n},
        {"internal wheel", InternalWheel(), 40, 0, 20, 11.5113, 1.9497, 0, 1.9497,
         {3.8895, 1.4598, 1.1459, 1.2035, 1.2035, 1.7165, 1}, {5.5073, 2.2644, 0.6675, 0.8949, 0.8949, 2.5665, 1},
         116, 1.6971},
    };
    // Each row runs the whole calculation once and checks the printed values at four decimals; the
    // name in each message says which row and which value failed.
    for (const TRow &row : rows) {
        const std::string name = row.Name;
        const TResultSet r = Calculate(row.Input);
        const TGearPairResult &p = r.GearPair;
        ExpectRounded(row.a, p.CenterDistance, 4, name + " a");
        ExpectRounded(row.jbn, p.NormalBaseBacklash, 4, name + " jbn");
        // The working pressure angle is held in radians and converted back so it compares with the
        // printed degrees, e.g. 20.9982 in the helical row.
        ExpectRounded(row.awtDegrees, Deg(p.WorkingPressureAngle), 4, name + " alpha wt");
        ExpectRounded(row.ga, p.LengthOfPathOfContact, 4, name + " g alpha");
        ExpectRounded(row.ea, p.TransverseContactRatio, 4, name + " eps alpha");
        ExpectRounded(row.eb, p.OverlapRatio, 4, name + " eps beta");
        ExpectRounded(row.ean, p.VirtualContactRatio, 4, name + " eps alpha n");
        // Pinion and wheel go through the same checks; shown lists the seven results in the order
        // of the Pinion and Wheel arrays, so index i names the same quantity in both, and the
        // message gives that index.
        for (auto [gear, expected] : {std::pair{&r.Pinion, row.Pinion}, std::pair{&r.Wheel, row.Wheel}}) {
            const double shown[] = {gear->ToothRootChord,     gear->BendingMomentArm,   gear->CriticalFilletRadius,
                                    gear->ToothFormFactorISO, gear->ToothFormFactorJIS, gear->StressCorrectionFactor,
                                    gear->HelixAngleFactor};
            for (int i = 0; i < 7; ++i)
                if (!std::isnan(expected[i]))
                    ExpectRounded(expected[i], shown[i], 4, name + (gear == &r.Pinion ? " pinion " : " wheel ") +
                                                                std::to_string(i));
        }

        // pi mn cos alpha n, the same rack in every example.
        ExpectRounded(5.9043, r.BasicRack.NormalBasePitch, 4, name + " pbn");
        // dan2 is checked in every row, including the shifted one whose per-gear values are all
        // NaN.
        ExpectRounded(row.dan2, r.Wheel.VirtualTipDiameter, 4, name + " dan2");
        if (!std::isnan(row.qs1))
            ExpectRounded(row.qs1, r.Pinion.ToothRoot.NotchParameter, 4, name + " qs1");
    }
}

// Entered values must come back in the results unchanged (EXPECT_EQ) while their alternatives are
// computed: the entered da1 45.411047 is d1 41.411047 plus twice the addendum 2, and the entered
// df2 77.822094 is d2 82.822094 less twice the dedendum 2.5.
TEST(Calculate, InputsAndComputedAlternativesAreInTheResults)
{
    TInputSet input = HelicalBacklash();
    input.Pinion.Tip = TEntered::First;
    input.Pinion.TipDiameter = 45.411047;
    input.Wheel.Root = TEntered::First;
    input.Wheel.RootDiameter = 77.822094;
    const TResultSet r = Calculate(input);
    EXPECT_EQ(r.BasicRack.NormalModule, 2);
    EXPECT_EQ(r.BasicRack.HelixAngle, Rad(15));
    // mt = mn / cos beta = 2 / cos 15 degrees = 2.070552, a derived value and so compared at six
    // decimals.
    ExpectRounded(2.070552, r.BasicRack.TransverseModule, 6, "mt");
    EXPECT_EQ(r.Pinion.TipDiameter, 45.411047);
    ExpectRounded(2, r.Pinion.Addendum, 6, "ha1 computed");
    ExpectRounded(45.411047, r.Pinion.ReferenceDiameter + 2 * r.Pinion.Addendum, 6, "da1 = d1 + 2 ha1");
    EXPECT_EQ(r.Wheel.RootDiameter, 77.822094);
    ExpectRounded(2.5, r.Wheel.Deddendum, 6, "hf2 computed");
    EXPECT_EQ(r.Wheel.Facewidth, 25);
    EXPECT_EQ(r.Pinion.RootFilletRadius, 0.76);
    EXPECT_EQ(r.GearPair.NormalBaseBacklash, 0.1);
    // With the normal base backlash entered, the centre distance and the transverse base backlash
    // are the computed alternatives; 62.2616 is the helical worked value.
    ExpectRounded(62.2616, r.GearPair.CenterDistance, 4, "a computed");
    ExpectRounded(0.1031, r.GearPair.TransverseBaseBacklash, 4, "jbt computed");
    // Exact values, compared with EXPECT_EQ; the effective facewidth 20 differs from the wheel's
    // entered facewidth 25.
    EXPECT_EQ(r.GearPair.GearRatio, 2);
    EXPECT_EQ(r.GearPair.EffectiveFacewidth, 20);
    // The cutter of an external wheel is not read and stays unset.
    EXPECT_EQ(r.Wheel.NumberOfTeethCutter, UnsetValue);
}

TEST(Calculate, ToothRootIntermediatesAgreeWithTheirDefinitions)
{
    for (const TInputSet &input : {HelicalBacklash(), InternalWheel()}) {
        const TResultSet r = Calculate(input);
        for (const TGearResult *g : {&r.Pinion, &r.Wheel}) {
            const TToothRootValues &t = g->ToothRoot;
            // EXPECT_DOUBLE_EQ allows a few units in the last place, so each stored intermediate
            // must be its definition from the gear's shown results, not merely close to it.
            EXPECT_DOUBLE_EQ(t.ChordToMomentArm, g->ToothRootChord / g->BendingMomentArm);
            EXPECT_DOUBLE_EQ(t.NotchParameter, g->ToothRootChord / (2 * g->CriticalFilletRadius));
            // acos needs its argument within [-1, 1]; the check below that the load point lies
            // outside the base circle keeps this ratio under 1.
            EXPECT_DOUBLE_EQ(t.LoadPointPressureAngle, std::acos(g->VirtualBaseDiameter / t.LoadPointDiameter));
            EXPECT_DOUBLE_EQ(t.LoadDirectionAngle, t.LoadPointPressureAngle - t.LoadPointHalfAngle);
            // On the flank: outside the base circle, towards the root from the tip circle.
            EXPECT_GT(t.LoadPointDiameter, g->VirtualBaseDiameter);
            // Only gears with a positive tooth count are external here; the internal wheel's count
            // is negative, and for it the comparison with the virtual tip diameter is reversed.
            if (g->NumberOfTeeth > 0)
                EXPECT_LT(t.LoadPointDiameter, g->VirtualTipDiameter);
            else
                EXPECT_GT(t.LoadPointDiameter, g->VirtualTipDiameter);
            // The fillet radius of an internal wheel carries the cutter's (vanishing) correction.
            EXPECT_NEAR(t.FilletRadius, 0.76, 1e-12);
            // 30 degrees for an external gear's critical section, 60 for an internal one, near the start values.
            const double start = g->NumberOfTeeth > 0 ? Pi6 : Pi3;
            // The tolerance of 0.5 rad, about 29 degrees, rules out a root far from the start
            // value, not small shifts from it.
            EXPECT_NEAR(t.CriticalSectionAngle, start, 0.5) << g->NumberOfTeeth;
        }
    }
}

// The alternative not entered is ignored whatever it holds: a stale value
// there (a computed value of an earlier run, a mistyped one) changes nothing.
TEST(Calculate, TheAlternativeNotEnteredIsIgnored)
{
    using TSetter = void (*)(TInputSet &);
    // One pair of alternatives: Enter selects one and gives it a value, Stale spoils the other,
    // and the reader Entered with Value states what the results must hold for the chosen one.
    struct TCase
    {
        const char *Name;
        TSetter Enter; // chooses the entered alternative and gives it a value
        TSetter Stale; // writes a wrong value into the other one
        double (*Entered)(const TResultSet &);
        double Value;
    };
    // Ten cases: tip and root of pinion and wheel, each with the diameter and with the addendum or
    // dedendum entered, and the arrangement with the centre distance or the normal base backlash
    // entered.
    const TCase cases[] = {
        {"pinion tip diameter entered",
         [](TInputSet &s) { s.Pinion.Tip = TEntered::First; s.Pinion.TipDiameter = 44.5; },
         [](TInputSet &s) { s.Pinion.Addendum = 3.3; }, [](const TResultSet &r) { return r.Pinion.TipDiameter; }, 44.5},
        {"pinion addendum entered", [](TInputSet &s) { s.Pinion.Tip = TEntered::Second; s.Pinion.Addendum = 2.2; },
         [](TInputSet &s) { s.Pinion.TipDiameter = 47; }, [](const TResultSet &r) { return r.Pinion.Addendum; }, 2.2},
        {"pinion root diameter entered",
         [](TInputSet &s) { s.Pinion.Root = TEntered::First; s.Pinion.RootDiameter = 36; },
         [](TInputSet &s) { s.Pinion.Deddendum = 1.1; }, [](const TResultSet &r) { return r.Pinion.RootDiameter; }, 36},
        {"pinion dedendum entered", [](TInputSet &s) { s.Pinion.Root = TEntered::Second; s.Pinion.Deddendum = 2.4; },
         [](TInputSet &s) { s.Pinion.RootDiameter = 30; }, [](const TResultSet &r) { return r.Pinion.Deddendum; }, 2.4},
        {"wheel tip diameter entered", [](TInputSet &s) { s.Wheel.Tip = TEntered::First; s.Wheel.TipDiameter = 87; },
         [](TInputSet &s) { s.Wheel.Addendum = 1.2; }, [](const TResultSet &r) { return r.Wheel.TipDiameter; }, 87},
        {"wheel addendum entered", [](TInputSet &s) { s.Wheel.Tip = TEntered::Second; s.Wheel.Addendum = 1.9; },
         [](TInputSet &s) { s.Wheel.TipDiameter = 90; }, [](const TResultSet &r) { return r.Wheel.Addendum; }, 1.9},
        {"wheel root diameter entered",
         [](TInputSet &s) { s.Wheel.Root = TEntered::First; s.Wheel.RootDiameter = 78; },
         [](TInputSet &s) { s.Wheel.Deddendum = 4; }, [](const TResultSet &r) { return r.Wheel.RootDiameter; }, 78},
        {"wheel dedendum entered", [](TInputSet &s) { s.Wheel.Root = TEntered::Second; s.Wheel.Deddendum = 2.6; },
         [](TInputSet &s) { s.Wheel.RootDiameter = 70; }, [](const TResultSet &r) { return r.Wheel.Deddendum; }, 2.6},
        {"centre distance entered", [](TInputSet &s) { s.Arrangement = TEntered::First; s.CenterDistance = 62.5; },
         [](TInputSet &s) { s.NormalBaseBacklash = 0.3; },
         [](const TResultSet &r) { return r.GearPair.CenterDistance; }, 62.5},
        {"normal base backlash entered",
         [](TInputSet &s) { s.Arrangement = TEntered::Second; s.NormalBaseBacklash = 0.15; },
         [](TInputSet &s) { s.CenterDistance = 63; },
         [](const TResultSet &r) { return r.GearPair.NormalBaseBacklash; }, 0.15},
    };
    // Both input sets start from the helical example and differ only in the alternative not
    // entered; stale is copied after Enter, so the choice is the same in both.
    for (const TCase &c : cases) {
        TInputSet clean = HelicalBacklash();
        c.Enter(clean);
        TInputSet stale = clean;
        c.Stale(stale);
        const TResultSet expected = Calculate(clean);
        // The entered value itself passes through unchanged, compared exactly.
        EXPECT_EQ(c.Entered(expected), c.Value) << c.Name;
        // Every listed result field, NaN and sign of zero included, must match bit for bit, so
        // even a rounding difference caused by the stale value fails.
        ExpectSameResults(Calculate(stale), expected, c.Name);
    }
}

// ---------------------------------------------------------------- failures

TEST(Calculate, FailureNamesTheStepAndKeepsWhatWasComputed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One failing input: Change spoils the helical example, Stage is the step that must report it,
    // and Message is the start of what it must say.
    struct TRow
    {
        const char *Name;
        std::function<void(TInputSet &)> Change;
        TCalculationStage Stage;
        const char *Message; // how the message starts
    };
    // The rows run in stage order, from the transverse values to the wheel's tooth root, one row
    // per stage.
    const std::vector<TRow> rows = {
        {"module not a number", [=](TInputSet &s) { s.NormalModule = nan; }, TCalculationStage::TransverseValues,
         "The basic rack holds a value that is not a finite number."},
        {"pinion too large for a double", [](TInputSet &s) { s.Pinion.NumberOfTeeth = 1e308; },
         TCalculationStage::PinionGeometry,
         "The reference diameter of the pinion cannot be computed from its data: it is not a finite number."},
        {"wheel tip diameter not a number",
         [=](TInputSet &s) {
             // Choosing the tip diameter makes the NaN the entered alternative, so it is read
             // rather than ignored.
             s.Wheel.Tip = TEntered::First;
             s.Wheel.TipDiameter = nan;
         },
         TCalculationStage::WheelGeometry,
         "The addendum of the wheel cannot be computed from its data: it is not a finite number."},
        {"centre distance too small",
         [](TInputSet &s) {
             // The centre distance becomes the entered alternative, so the 50 mm is used in place
             // of the example's backlash.
             s.Arrangement = TEntered::First;
             s.CenterDistance = 50;
         },
         TCalculationStage::Arrangement,
         // The smallest is the one at a working pressure angle of 0: 60 mt / 2 cos alpha t.
         "The centre distance 50.000 mm is smaller than the smallest possible one for these gears (58.127 mm)"},
        {"pinion fillet radius not a number", [=](TInputSet &s) { s.Pinion.RootFilletRadius = nan; },
         TCalculationStage::PinionToothRoot, "No critical section was found in the root fillet of the pinion"},
        {"internal wheel cutter without fillet room",
         [](TInputSet &s) {
             // A negative tooth count makes the wheel internal, whose cutter values are read,
             // unlike those of an external wheel.
             s.Wheel.NumberOfTeeth = -60;
             s.Wheel.NumberOfTeethCutter = 25;
             s.Wheel.RackShiftCoefficientCutter = -1;
         },
         TCalculationStage::WheelToothRoot,
         // hfP / mn + x0 - rhofP / mn = 1.25 - 1 - 0.38
         "The fillet correction of the internal wheel cannot be computed: dedendum / module + cutter rack shift "
         "coefficient - fillet radius / module is negative (-0.130)."},
    };
    // Each row must throw a TCalculationFailure; returning normally or throwing anything else is
    // reported against the row.
    for (const TRow &row : rows) {
        TInputSet input = HelicalBacklash();
        row.Change(input);
        try {
            Calculate(input);
            ADD_FAILURE() << row.Name << ": no failure";
        } catch (const TCalculationFailure &failure) {
            // rfind with position 0 looks for Message only at the very start, so this is a prefix
            // test and the message may go on with more detail.
            EXPECT_EQ(std::string(failure.what()).rfind(row.Message, 0), 0u) << row.Name << ": " << failure.what();
            EXPECT_EQ(failure.Stage, row.Stage) << row.Name;
            // The steps before the failing one are complete, with the helical
            // example's values; those after it never ran.
            const TResultSet &p = failure.Partial;
            // done and notRun compare stage values, so they rely on TCalculationStage listing the
            // steps in the order they run; the failing stage itself is neither, and its own
            // partial values go unchecked.
            const auto done = [&](TCalculationStage stage) { return row.Stage > stage; };
            const auto notRun = [&](TCalculationStage stage) { return row.Stage < stage; };
            // mt = 2 / cos 15 degrees = 2.070552, as in the example.
            if (done(TCalculationStage::TransverseValues))
                ExpectRounded(2.070552, p.BasicRack.TransverseModule, 6, row.Name);
            if (done(TCalculationStage::PinionGeometry)) {
                // 41.411047 = 20 x 2.070552; a step that never ran leaves UnsetValue instead.
                ExpectRounded(41.411047, p.Pinion.ReferenceDiameter, 6, row.Name);
            } else if (notRun(TCalculationStage::PinionGeometry)) {
                EXPECT_EQ(p.Pinion.ReferenceDiameter, UnsetValue) << row.Name;
            }
            // |z2| mn / cos 15 degrees
            if (done(TCalculationStage::WheelGeometry)) {
                // fabs keeps the check valid for the internal row, whose -60 teeth give 60 x 2 /
                // cos 15 degrees, about 124.233 mm.
                EXPECT_NEAR(p.Wheel.ReferenceDiameter, std::fabs(input.Wheel.NumberOfTeeth) * 2 / std::cos(Rad(15)), 1e-9)
                    << row.Name;
            } else if (notRun(TCalculationStage::WheelGeometry)) {
                EXPECT_EQ(p.Wheel.ReferenceDiameter, UnsetValue) << row.Name;
            }
            // After the arrangement step, the virtual contact ratio must be a finite number other
            // than the unset value, whatever the wheel.
            if (done(TCalculationStage::Arrangement)) {
                EXPECT_TRUE(std::isfinite(p.GearPair.VirtualContactRatio)) << row.Name;
                EXPECT_NE(p.GearPair.VirtualContactRatio, UnsetValue) << row.Name;
                // Only the rows that keep the example's 40 wheel teeth can expect its centre
                // distance; the internal row changes the wheel.
                if (input.Wheel.NumberOfTeeth == 40)
                    ExpectRounded(62.2616, p.GearPair.CenterDistance, 4, row.Name);
            } else if (notRun(TCalculationStage::Arrangement)) {
                EXPECT_EQ(p.GearPair.CenterDistance, UnsetValue) << row.Name;
                EXPECT_EQ(p.GearPair.VirtualContactRatio, UnsetValue) << row.Name;
            }
            if (done(TCalculationStage::PinionToothRoot)) {
                EXPECT_TRUE(std::isfinite(p.Pinion.ToothFormFactorISO)) << row.Name;
                EXPECT_NE(p.Pinion.ToothFormFactorISO, UnsetValue) << row.Name;
            } else if (notRun(TCalculationStage::PinionToothRoot)) {
                EXPECT_EQ(p.Pinion.ToothFormFactorISO, UnsetValue) << row.Name;
            }
            // The wheel's tooth root is the last step, so no row can have it done; only the
            // not-run case is checked.
            if (notRun(TCalculationStage::WheelToothRoot)) {
                EXPECT_EQ(p.Wheel.ToothFormFactorISO, UnsetValue) << row.Name;
            }
            // The last result of a run is never set by a failed one.
            EXPECT_EQ(p.Wheel.HelixAngleFactor, UnsetValue) << row.Name;
        } catch (const std::exception &other) {
            // Any other exception is caught so that the row is named instead of the test aborting.
            ADD_FAILURE() << row.Name << ": not a TCalculationFailure: " << other.what();
        }
    }
}

TEST(Calculate, GearsThatDoNotMeshAreAnError)
{
    struct TRow
    {
        const char *Name;
        TInputSet Input;
        const char *Message;
    };
    // A normal base backlash of 50 mm moves the computed centre distance to 100.747 mm, as the
    // message states.
    TInputSet farApart = HelicalBacklash();
    farApart.NormalBaseBacklash = 50;
    TInputSet beyondTheTips = SpurCentreDistance();
    beyondTheTips.CenterDistance = 70; // the tip radii add up to 64 mm
    // Opened from a file whose three arrangement items are unset: the
    // transverse base backlash 9999.999 becomes the input.
    TDataFileItems items = DataFileItemsOf(HelicalBacklash());
    // Indices 21 to 23 are the arrangement's three items: centre distance, normal and transverse
    // base backlash; InputSetOf then applies its reading rules to them.
    items[21] = items[22] = items[23] = UnsetValue;
    const std::vector<TRow> rows = {
        {"normal base backlash 50 mm", farApart, "The gears do not mesh at the centre distance 100.747 mm"},
        {"centre distance beyond the tips", beyondTheTips, "The gears do not mesh at the centre distance 70.000 mm"},
        {"arrangement unset in the file", InputSetOf(items), "The gears do not mesh at the centre distance 5091.93"},
    };
    // Every row must fail in the arrangement step, before any tooth-root result is computed.
    for (const TRow &row : rows) {
        try {
            const TResultSet r = Calculate(row.Input);
            // On success, a printed result shows what the calculation made of gears that do not
            // mesh.
            ADD_FAILURE() << row.Name << ": computed, pinion YF JIS " << r.Pinion.ToothFormFactorJIS;
        } catch (const TCalculationFailure &failure) {
            EXPECT_EQ(std::string(failure.what()).rfind(row.Message, 0), 0u) << row.Name << ": " << failure.what();
            EXPECT_EQ(failure.Stage, TCalculationStage::Arrangement) << row.Name;
            // The partial results keep the transverse contact ratio, which must be 0 or less for
            // gears that do not mesh.
            EXPECT_LE(failure.Partial.GearPair.TransverseContactRatio, 0) << row.Name;
            EXPECT_EQ(failure.Partial.Pinion.ToothFormFactorISO, UnsetValue) << row.Name;
        }
    }
    // Just in mesh is no error.
    beyondTheTips.CenterDistance = 63;
    // 63 mm is 1 mm below the 64 mm sum of the tip radii, so the tips overlap and the transverse
    // contact ratio is positive.
    EXPECT_GT(Calculate(beyondTheTips).GearPair.TransverseContactRatio, 0);
}

// The fixed-point iteration for theta can settle on a root that lies on no
// fillet; before, such runs gave tiny form factors and no word.
TEST(Calculate, NoCriticalSectionInTheFilletIsAnError)
{
    // One forced failure: the residual fillet undercut to set, whether it goes on the wheel or the
    // pinion, and whether the internal example is used; internal rows only change the wheel.
    struct TRow
    {
        double ResidualFilletUndercut;
        bool Wheel;
        bool Internal;
    };
    // The values 100, -100 and 1e308 are each set on the pinion, the spur wheel and the internal
    // wheel.
    const TRow rows[] = {{100, false, false}, {-100, false, false}, {1e308, false, false},
                         {100, true, false},  {-100, true, true},   {1e308, true, true}};
    for (const TRow &row : rows) {
        TInputSet input = row.Internal ? InternalWheel() : SpurCentreDistance();
        (row.Wheel ? input.Wheel : input.Pinion).ResidualFilletUndercut = row.ResidualFilletUndercut;
        const std::string name = std::string(row.Wheel ? "wheel" : "pinion") + " spr " +
                                 std::to_string(row.ResidualFilletUndercut) + (row.Internal ? " internal" : "");
        // Success is a failure of the row; its message shows the critical-section angle found, in
        // degrees.
        try {
            const TResultSet r = Calculate(input);
            ADD_FAILURE() << name << ": computed, theta "
                          << RadiansToDegrees((row.Wheel ? r.Wheel : r.Pinion).ToothRoot.CriticalSectionAngle);
        } catch (const TCalculationFailure &failure) {
            // The failure must come from the tooth-root step of the gear that was changed.
            EXPECT_EQ(failure.Stage, row.Wheel ? TCalculationStage::WheelToothRoot : TCalculationStage::PinionToothRoot)
                << name;
            const std::string expected =
                std::string("No critical section was found in the root fillet of the ") + (row.Wheel ? "wheel" : "pinion");
            EXPECT_EQ(std::string(failure.what()).rfind(expected, 0), 0u) << name << ": " << failure.what();
            EXPECT_NE(std::string(failure.what()).find("outside 0\u00B0 to 90\u00B0"), std::string::npos) << failure.what();
            // The gear whose search failed keeps its form factor unset in the partial results.
            EXPECT_EQ((row.Wheel ? failure.Partial.Wheel : failure.Partial.Pinion).ToothFormFactorISO, UnsetValue);
        }
    }
    // Real gears keep their critical sections well inside that range.
    for (const TInputSet &input : {SpurCentreDistance(), HelicalBacklash(), ShiftedTransverseBacklash(), InternalWheel()}) {
        const TResultSet r = Calculate(input);
        for (const TGearResult *g : {&r.Pinion, &r.Wheel}) {
            // Each gear of the four worked examples must have its critical-section angle between
            // 20 and 70 degrees, a band well inside 0 to 90.
            EXPECT_GT(g->ToothRoot.CriticalSectionAngle, DegreesToRadians(20));
            EXPECT_LT(g->ToothRoot.CriticalSectionAngle, DegreesToRadians(70));
        }
    }
}

// ---------------------------------------------------------------- threads

TEST(Calculate, ManyThreadsGetTheResultsOfOne)
{
    // The four worked examples, computed once on this thread, form the reference each thread must
    // reproduce.
    const std::vector<TInputSet> inputs = {SpurCentreDistance(), HelicalBacklash(), ShiftedTransverseBacklash(),
                                           InternalWheel()};
    std::vector<TResultSet> expected;
    for (const TInputSet &input : inputs)
        expected.push_back(Calculate(input));
    // The same backlash of 50 mm as in the mesh test, so every call with it must throw.
    TInputSet failing = HelicalBacklash();
    failing.NormalBaseBacklash = 50;

    // 8 threads times 500 rounds, each round one successful and one failing calculation.
    constexpr int Threads = 8;
    constexpr int Rounds = 500;
    // got and failures hold one slot per thread and are sized before the threads start, so each
    // thread writes only its own slot and no lock is needed.
    std::vector<std::vector<TResultSet>> got(Threads);
    std::vector<int> failures(Threads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < Threads; ++t) {
        // Captures the shared vectors by reference and t by value; a thread only reads inputs and
        // expected, and writes only its own slots.
        pool.emplace_back([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                // Each thread starts at another example, so different inputs run at the same time.
                const std::size_t i = static_cast<std::size_t>(t + round) % inputs.size();
                const TResultSet r = Calculate(inputs[i]);
                // memcmp compares every byte of the two results, so identical NaNs match; a
                // differing result is kept, and only their count is reported.
                if (std::memcmp(&r, &expected[i], sizeof r) != 0)
                    got[t].push_back(r);
                // A failing run between the successful ones mixes thrown failures into the same
                // threads as the successful runs.
                try {
                    Calculate(failing);
                } catch (const TCalculationFailure &) {
                    ++failures[t];
                }
            }
        });
    }
    // All threads are joined before got and failures are read.
    for (std::thread &thread : pool)
        thread.join();
    for (int t = 0; t < Threads; ++t) {
        // Every thread must match the reference in every round and must throw in every failing
        // call.
        EXPECT_TRUE(got[t].empty()) << "thread " << t << ": " << got[t].size() << " results differ";
        EXPECT_EQ(failures[t], Rounds) << "thread " << t;
    }
}

// ---------------------------------------------------------------- field tables

// Every double of the result structs is listed once, so that a field added to
// a struct cannot be left out of what the front ends show.
template <class TResult, std::size_t N>
void ExpectTableCoversStruct(const TResultField<TResult> (&table)[N], std::size_t othersSize, const char *what)
{
    // names and offsets are sets, so a field listed twice, by name or by member, leaves fewer than
    // N entries.
    std::set<std::string> names;
    std::set<std::ptrdiff_t> offsets;
    // A value-initialized probe gives real addresses for the member pointers; each offset is the
    // distance from the start of the struct.
    TResult probe{};
    for (const auto &field : table) {
        names.insert(field.Name);
        offsets.insert(reinterpret_cast<const char *>(&(probe.*field.Member)) - reinterpret_cast<const char *>(&probe));
        // Every field must also carry a non-empty symbol.
        EXPECT_STRNE(field.Symbol, "") << what << "." << field.Name;
    }
    EXPECT_EQ(names.size(), N) << what;
    EXPECT_EQ(offsets.size(), N) << what;
    // If every member other than the othersSize bytes is a double, N doubles filling the whole
    // size leave none unlisted; e.g. the gear result holds its doubles plus one TToothRootValues.
    EXPECT_EQ(N * sizeof(double) + othersSize, sizeof(TResult)) << what;
}

TEST(ResultFields, EveryFieldOnce)
{
    // Only the gear result has a member that is not a double, its nested tooth-root values, so its
    // size is passed for Gear and 0 for the other tables.
    ExpectTableCoversStruct(ResultFields::BasicRack, 0, "BasicRack");
    ExpectTableCoversStruct(ResultFields::Gear, sizeof(TToothRootValues), "Gear");
    ExpectTableCoversStruct(ResultFields::ToothRoot, 0, "ToothRoot");
    ExpectTableCoversStruct(ResultFields::GearPair, 0, "GearPair");
    // Pins the tables at two known places: the gear table starts with the tooth count, and the
    // seventh gear pair field is the working pressure angle, of kind Angle.
    EXPECT_STREQ(ResultFields::Gear[0].Name, "NumberOfTeeth");
    EXPECT_EQ(ResultFields::GearPair[6].Member, &TGearPairResult::WorkingPressureAngle);
    EXPECT_EQ(ResultFields::GearPair[6].Kind, TQuantityKind::Angle);
}

} // namespace
