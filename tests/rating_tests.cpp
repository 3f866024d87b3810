// The tooth-root strength rating against a published worked example, hand
// calculations of the single factors and the identities the standard builds in.
//
// Published figures: the public library efirvida/python-gearbox,
// - docs/theory/iso6336-3.md (commit 7c2772a39d5e), "In python-gearbox": the
//   spur pair z 22/40, mn 2.5, b 34, x 0 (rack haP 1.0, hfP 1.25, ρfP 0.38 in
//   modules), nitrocarburised steel, σFlim 460 N/mm², Rz 3.67 µm, 40 kW at
//   1450 1/min, KA 1.3, 10 000 h, its life line 0.85 at 10¹⁰ cycles, printed
//   "sigma_F = 457 MPa   sigma_FP = 804 MPa" and "S_F = 1.76 (pinion)
//   1.88 (wheel)"; its σFP includes SFmin, so σFP = 804 means SFmin = 1
//   (the same page: S_F = σFP·SFmin/σF, and 804/457 = 1.76);
// - docs/theory/iso6336-1.md (same commit): the same pair's "K_v method B =
//   1.028", "K_v method C = 1.086" (accuracy grade 6) and "K_Hbeta = 1.087,
//   K_Fbeta = 1.072".
// The hand values below were worked with a pocket calculation of the
// formulae in gear/rating.h, not with this program.

#include "gear/rating.h"

#include "gear/iso6336.h"
#include "tests/workedexamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace WorkedExamples;

// The library's pair: mn 2.5, αn 20°, basic rack haP 1.0·mn, hfP 1.25·mn,
// ρfP 0.38·mn, no residual undercut, no backlash.
TInputSet LibraryPair(double z1, double z2, double betaDegrees, double b1, double b2, double addendum = 2.5)
{
    const auto gear = [addendum](double z, double b) {
        TGearInput g;
        g.NumberOfTeeth = z;
        g.RackShiftCoefficient = 0;
        g.Facewidth = b;
        g.Tip = TEntered::Second;
        g.Addendum = addendum;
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
    input.Pinion = gear(z1, b1);
    input.Wheel = gear(z2, b2);
    input.Arrangement = TEntered::Second;
    input.NormalBaseBacklash = 0;
    return input;
}

TRatingGearInput Nitrocarburised()
{
    TRatingGearInput g;
    g.Material = TMaterialClass::NVNitrocarburized;
    g.BendingStrength = 460;
    g.RootRoughness = 3.67;
    return g;
}

// The docs' load case with its Kv and KHβ entered.
TLoadCase DocsLoad()
{
    TLoadCase l;
    l.Power = 40;
    l.Speed = 1450;
    l.Life = 10000;
    l.ApplicationFactor = 1.3;
    l.DynamicFactor = 1.028;
    l.FaceLoadFactorContact = 1.087;
    l.MinimumSafetyFactor = 1;
    l.LifeFactorAt1e10 = 0.85;
    l.Pinion = Nitrocarburised();
    l.Wheel = Nitrocarburised();
    return l;
}

const TResultSet &DocsPair()
{
    static const TResultSet result = Calculate(LibraryPair(22, 40, 0, 34, 34));
    return result;
}

void ExpectRelative(double actual, double expected, double tolerance, const std::string &what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

constexpr double HalfPercent = 0.005;

TEST(Rating, PublishedDocsExample)
{
    const TRating r = Rate(DocsPair(), DocsLoad());
    ASSERT_EQ(r.Failure, "");
    ASSERT_EQ(r.Pinion.Failure, "");
    ASSERT_EQ(r.Wheel.Failure, "");
    // "F_t = 9579 N, F_t K_A K_gamma / b = 366.3 N/mm"
    ExpectRelative(r.TangentialForce, 9579, HalfPercent, "Ft");
    ExpectRelative(r.FaceLoadFactor, 1.072, HalfPercent, "KFβ");
    ExpectRelative(r.Pinion.Stress, 457, HalfPercent, "σF pinion");
    ExpectRelative(r.Pinion.PermissibleStress, 804, HalfPercent, "σFP pinion");
    ExpectRelative(r.Pinion.SafetyFactor, 1.76, HalfPercent, "SF pinion");
    ExpectRelative(r.Wheel.SafetyFactor, 1.88, HalfPercent, "SF wheel");
    // The page's own σF from its factors: F_t/(b·mn) = 112.7 MPa.
    ExpectRelative(r.Pinion.NominalStress, 112.7 * 1.530 * 1.848, HalfPercent, "σF0 pinion");
    EXPECT_TRUE(r.Pinion.Holds);
    EXPECT_TRUE(r.Wheel.Holds);
}

// A gear whose safety factor is exactly the minimum holds; the least step
// above the minimum does not.
TEST(Rating, SafetyFactorAtTheMinimumHolds)
{
    const double sf = Rate(DocsPair(), DocsLoad()).Wheel.SafetyFactor;
    TLoadCase load = DocsLoad();
    load.MinimumSafetyFactor = sf;
    const TRating at = Rate(DocsPair(), load);
    ASSERT_EQ(at.Wheel.SafetyFactor, load.MinimumSafetyFactor);
    EXPECT_TRUE(at.Wheel.Holds);
    load.MinimumSafetyFactor = std::nextafter(sf, 2 * sf);
    const TRating above = Rate(DocsPair(), load);
    ASSERT_LT(above.Wheel.SafetyFactor, load.MinimumSafetyFactor);
    EXPECT_FALSE(above.Wheel.Holds);
}

TEST(Rating, PublishedSimplifiedDynamicFactor)
{
    TLoadCase l = DocsLoad();
    l.DynamicFactor = UnsetValue;
    l.AccuracyGrade = 6;
    const TRating r = Rate(DocsPair(), l);
    ASSERT_EQ(r.Failure, "");
    ExpectRelative(r.DynamicFactor, 1.086, HalfPercent, "Kv grade 6");
    // Hand: v = 4.17570 m/s, v·z1/100·√(u²/(1+u²)) = 0.804939, K3 = 1.783637,
    // line load 9579.232·1.3/34 = 366.2647 N/mm:
    // 1 + (14.9/366.2647 + 0.0193)·0.804939·1.783637.
    EXPECT_NEAR(r.DynamicFactor, 1.0861158, 1e-6);
}

// T1 = P·30000/(π·n1): 40 kW at 1450 1/min.
TEST(Rating, TorqueFromPowerAndBack)
{
    const TRating byPower = Rate(DocsPair(), DocsLoad());
    EXPECT_NEAR(byPower.Torque, 263.42887132, 1e-6);
    EXPECT_NEAR(byPower.TangentialForce, 9579.2316845, 1e-5);
    EXPECT_NEAR(byPower.PitchLineVelocity, M_PI * 55 * 1450 / 60000, 1e-12);
    TLoadCase byTorque = DocsLoad();
    byTorque.Power = UnsetValue;
    byTorque.Torque = byPower.Torque;
    const TRating r = Rate(DocsPair(), byTorque);
    EXPECT_NEAR(r.Power, 40, 1e-12);
    EXPECT_NEAR(r.Pinion.Stress, byPower.Pinion.Stress, 1e-9);
}

struct TFactorCase
{
    const char *Name;
    double Actual, Expected;
};

TEST(Rating, SingleFactorsAgainstHandValues)
{
    using M = TMaterialClass;
    const TFactorCase cases[] = {
        {"YNT NV(nitrocar.) 8.7e8, 0.85", RatingLifeFactor(M::NVNitrocarburized, 8.7e8, 0.85), 0.8926181582},
        {"YNT St 1e5", RatingLifeFactor(M::St, 1e5, 1), 1.7270060231},
        {"YNT Eh 1e5", RatingLifeFactor(M::Eh, 1e5, 1), 1.4758747754},
        {"YNT NT 1e8, 0.85", RatingLifeFactor(M::NT, 1e8, 0.85), 0.9321569426},
        {"YNT St static 1e4", RatingLifeFactor(M::St, 1e4, 1), 2.5},
        {"YNT IF static 1e3", RatingLifeFactor(M::IF, 1e3, 1), 2.5},
        {"YNT GG static", RatingLifeFactor(M::GG, 500, 1), 1.6},
        {"YNT NV(nitr.) static", RatingLifeFactor(M::NVNitrided, 500, 1), 1.6},
        {"YNT NV(nitrocar.) static", RatingLifeFactor(M::NVNitrocarburized, 100, 1), 1.1},
        {"YNT NV(nitrocar.) 1e5", RatingLifeFactor(M::NVNitrocarburized, 1e5, 1), 1.0413197143},
        {"YNT V 1e10, 0.85", RatingLifeFactor(M::V, 1e10, 0.85), 0.85},
        {"YNT V 1e12, 0.85", RatingLifeFactor(M::V, 1e12, 0.85), 0.85},
        {"YNT V 1e12, 1", RatingLifeFactor(M::V, 1e12, 1), 1},
        {"YδrelT NV qs 1.741", RatingNotchSensitivityFactor(M::NVNitrocarburized, 1.741), 0.9650196587},
        {"YδrelT St qs 4", RatingNotchSensitivityFactor(M::St, 4), 1.0421864121},
        {"YδrelT GG qs 1.5", RatingNotchSensitivityFactor(M::GG, 1.5), 0.9303130712},
        {"YδrelT V qs 3", RatingNotchSensitivityFactor(M::V, 3), 1.0124304667},
        {"YRrelT St Rz 10", RatingSurfaceFactor(M::St, 10), 1.0009984034},
        {"YRrelT NT Rz 3.67", RatingSurfaceFactor(M::NT, 3.67), 1.0147898054},
        {"YRrelT Eh Rz 20", RatingSurfaceFactor(M::Eh, 20), 0.9567383656},
        {"YRrelT V Rz 0.5", RatingSurfaceFactor(M::V, 0.5), 1.12},
        {"YRrelT St Rz 0.5", RatingSurfaceFactor(M::St, 0.5), 1.07},
        {"YRrelT GG Rz 0.5", RatingSurfaceFactor(M::GG, 0.5), 1.025},
        {"YX St mn 10", RatingSizeFactor(M::St, 10), 0.97},
        {"YX GTS mn 30", RatingSizeFactor(M::GTS, 30), 0.85},
        {"YX Eh mn 10", RatingSizeFactor(M::Eh, 10), 0.95},
        {"YX NV mn 40", RatingSizeFactor(M::NVNitrided, 40), 0.8},
        {"YX GG mn 20", RatingSizeFactor(M::GG, 20), 0.775},
        {"YX GG mn 25", RatingSizeFactor(M::GG, 25), 0.7},
        {"YB sR/ht 1.2", RatingRimThicknessFactor(6, 5), 1},
        {"YB sR/ht 0.6", RatingRimThicknessFactor(3, 5), 2.1091103175},
        {"YB sR/ht 1.0", RatingRimThicknessFactor(5, 5), 1.2917893194},
        {"YDT εαn 2.2 grade 4", RatingDeepToothFactor(2.2, 4), 0.9008},
        {"YDT εαn 2.2 grade 5", RatingDeepToothFactor(2.2, 5), 1},
        {"YDT εαn 2.6 grade 3", RatingDeepToothFactor(2.6, 3), 0.7},
        {"YDT εαn 2.0 grade 3", RatingDeepToothFactor(2.0, 3), 1},
        {"YDT εαn 2.6 no grade", RatingDeepToothFactor(2.6, UnsetValue), 1},
        {"KFβ b/h 34/5.625", RatingFaceLoadFactorRoot(1.087, 34 / 5.625), 1.0724405418},
        {"KFβ b/h 1 taken as 3", RatingFaceLoadFactorRoot(1.5, 1), 1.3240650839},
        // Line load below 100 N/mm counts as 100; εβ = 0 spur, εβ = 1 helical, between interpolated.
        {"Kv grade 8 spur", RatingDynamicFactor(8, M_PI * 55 * 1450 / 60000, 22, 40.0 / 22, 20, 0), 1.5890756061},
        {"Kv grade 8 helical", RatingDynamicFactor(8, M_PI * 55 * 1450 / 60000, 22, 40.0 / 22, 20, 1.2), 1.5121210546},
        {"Kv grade 8 εβ 0.5", RatingDynamicFactor(8, M_PI * 55 * 1450 / 60000, 22, 40.0 / 22, 20, 0.5),
         (1.5890756061 + 1.5121210546) / 2},
    };
    for (const TFactorCase &c : cases)
        EXPECT_NEAR(c.Actual, c.Expected, 1e-9) << c.Name;
}

const TMaterialClass AllClasses[] = {
    TMaterialClass::St, TMaterialClass::V,          TMaterialClass::GGG,
    TMaterialClass::GTS, TMaterialClass::Eh,        TMaterialClass::IF,
    TMaterialClass::NT, TMaterialClass::NVNitrided, TMaterialClass::NVNitrocarburized,
    TMaterialClass::GG};

// The reference test gear: qs = 2.5 has YδrelT = 1, the size factor is 1 up
// to mn 5, YNT is 1 at 3·10⁶ cycles on either long-life line.
TEST(Rating, ReferenceIdentitiesOfEveryMaterialClass)
{
    for (const TMaterialClass m : AllClasses) {
        const int index = static_cast<int>(m);
        EXPECT_NEAR(RatingNotchSensitivityFactor(m, 2.5), 1, 1e-15) << index;
        for (const double mn : {0.5, 2.5, 5.0})
            EXPECT_EQ(RatingSizeFactor(m, mn), 1) << index << " mn " << mn;
        EXPECT_NEAR(RatingLifeFactor(m, 3e6, 1), 1, 1e-15) << index;
        EXPECT_NEAR(RatingLifeFactor(m, 3e6, 0.85), 1, 1e-15) << index;
        // Smoother than the reference (Rz 10) is stronger, rougher weaker.
        EXPECT_GT(RatingSurfaceFactor(m, 5), RatingSurfaceFactor(m, 20)) << index;
    }
}

// With every K entered, σF0 and σF scale with the load exactly and σFG not at all.
TEST(Rating, StressScalesWithTheLoadWhenEveryFactorIsEntered)
{
    TLoadCase light = DocsLoad();
    light.FaceLoadFactorContact = UnsetValue;
    light.FaceLoadFactor = 1.1;
    TLoadCase heavy = light;
    heavy.Power = 3 * light.Power;
    const TRating a = Rate(DocsPair(), light), b = Rate(DocsPair(), heavy);
    for (const auto &[ga, gb] : {std::pair{a.Pinion, b.Pinion}, std::pair{a.Wheel, b.Wheel}}) {
        EXPECT_NEAR(gb.Stress / ga.Stress, 3, 1e-12);
        EXPECT_NEAR(gb.NominalStress / ga.NominalStress, 3, 1e-12);
        EXPECT_EQ(gb.LimitStress, ga.LimitStress);
        EXPECT_NEAR(ga.SafetyFactor / gb.SafetyFactor, 3, 1e-12);
    }
    EXPECT_NEAR(b.PermissibleTorque, a.PermissibleTorque, 1e-9 * a.PermissibleTorque);
}

// Each gear counts with its own facewidth, the wider one with at most the
// narrower plus one module at each side (mn 2.5: 30 + 5 = 35).
TEST(Rating, FacewidthOfTheWiderGear)
{
    struct TCase
    {
        double B1, B2, Expected1, Expected2;
    };
    for (const TCase c : {TCase{40, 30, 35, 30}, TCase{32, 30, 32, 30}, TCase{30, 50, 30, 35}, TCase{34, 34, 34, 34}}) {
        const TResultSet result = Calculate(LibraryPair(22, 40, 0, c.B1, c.B2));
        const TRating r = Rate(result, DocsLoad());
        ASSERT_EQ(r.Failure, "");
        EXPECT_EQ(r.Pinion.Facewidth, c.Expected1) << c.B1 << "/" << c.B2;
        EXPECT_EQ(r.Wheel.Facewidth, c.Expected2) << c.B1 << "/" << c.B2;
        // σF0 = Ft/(b·mn)·YF·YS·Yβ (YB = YDT = 1 here), with the edition's factors.
        const TIso6336Comparison iso = Iso6336ComparisonOf(result);
        EXPECT_NEAR(r.Pinion.NominalStress,
                    r.TangentialForce / (c.Expected1 * 2.5) * *iso.Pinion.Iso2019.Product, 1e-9);
        EXPECT_NEAR(r.Wheel.NominalStress, r.TangentialForce / (c.Expected2 * 2.5) * *iso.Wheel.Iso2019.Product,
                    1e-9);
    }
}

// The edition picks YF, YS and Yβ of that edition, never this program's own.
TEST(Rating, EditionChoosesItsFactors)
{
    const TResultSet result = Calculate(LibraryPair(22, 40, 15, 34, 34));
    const TIso6336Comparison iso = Iso6336ComparisonOf(result);
    ASSERT_NE(iso.Pinion.Iso2006.HelixAngleFactor, iso.Pinion.Iso2019.HelixAngleFactor);
    TLoadCase l = DocsLoad();
    for (const TRatingEdition edition : {TRatingEdition::Iso2019, TRatingEdition::Iso2006}) {
        l.Edition = edition;
        const TRating r = Rate(result, l);
        const TIso6336Factors &p =
            edition == TRatingEdition::Iso2019 ? static_cast<const TIso6336Factors &>(iso.Pinion.Iso2019)
                                               : iso.Pinion.Iso2006;
        EXPECT_EQ(r.Pinion.ToothFormFactor, *p.ToothFormFactor);
        EXPECT_EQ(r.Pinion.StressCorrectionFactor, *p.StressCorrectionFactor);
        EXPECT_EQ(r.Pinion.HelixAngleFactor, p.HelixAngleFactor);
        EXPECT_NE(r.Pinion.StressCorrectionFactor, result.Pinion.StressCorrectionFactor);
    }
}

// Beyond the standard: at the permissible torque the weaker gear has SF = SFmin,
// with Kv entered (proportional) and with Kv from the grade (bisection).
TEST(Rating, PermissibleTorqueBringsTheWeakerGearToTheMinimum)
{
    TLoadCase entered = DocsLoad();
    entered.MinimumSafetyFactor = 1.4;
    TLoadCase graded = entered;
    graded.DynamicFactor = UnsetValue;
    graded.AccuracyGrade = 8;
    for (const TLoadCase &l : {entered, graded}) {
        const TRating r = Rate(DocsPair(), l);
        ASSERT_EQ(r.Failure, "");
        TLoadCase at = l;
        at.Power = UnsetValue;
        at.Torque = r.PermissibleTorque;
        const TRating p = Rate(DocsPair(), at);
        EXPECT_NEAR(std::min(p.Pinion.SafetyFactor, p.Wheel.SafetyFactor), 1.4, 1e-9);
        EXPECT_NEAR(r.PermissiblePower, r.PermissibleTorque * 1450 * M_PI / 30000, 1e-9);
        if (l.DynamicFactor == UnsetValue) {
            EXPECT_NE(p.DynamicFactor, r.DynamicFactor); // Kv really depends on the load here
        }
    }
}

// The life at which the weaker gear reaches SFmin: finite where YNT must rise
// above its long-life value, unlimited where the long-life value suffices,
// exceeded where not even the static value would.
TEST(Rating, PermissibleLife)
{
    TLoadCase finite = DocsLoad();
    finite.MinimumSafetyFactor = 2;
    const TRating r = Rate(DocsPair(), finite);
    ASSERT_EQ(r.PermissibleLife.Kind, TRatingLife::Finite);
    EXPECT_LT(r.PermissibleLife.Hours, finite.Life);
    TLoadCase at = finite;
    at.Life = r.PermissibleLife.Hours;
    const TRating p = Rate(DocsPair(), at);
    EXPECT_NEAR(std::min(p.Pinion.SafetyFactor, p.Wheel.SafetyFactor), 2, 1e-9);

    // Between 3·10⁶ and 10¹⁰ cycles on the 0.85 line.
    TLoadCase longLife = DocsLoad();
    longLife.MinimumSafetyFactor = 1.7;
    const TRating q = Rate(DocsPair(), longLife);
    ASSERT_EQ(q.PermissibleLife.Kind, TRatingLife::Finite);
    at = longLife;
    at.Life = q.PermissibleLife.Hours;
    const TRating pq = Rate(DocsPair(), at);
    EXPECT_GT(pq.Pinion.LoadCycles, 3e6);
    EXPECT_NEAR(std::min(pq.Pinion.SafetyFactor, pq.Wheel.SafetyFactor), 1.7, 1e-9);

    TLoadCase unlimited = DocsLoad();
    unlimited.LifeFactorAt1e10 = 1;
    EXPECT_EQ(Rate(DocsPair(), unlimited).PermissibleLife.Kind, TRatingLife::Unlimited);

    TLoadCase exceeded = DocsLoad();
    exceeded.Power = 400; // σF ten times, SF about 0.18: above even 1.1/0.89
    EXPECT_EQ(Rate(DocsPair(), exceeded).PermissibleLife.Kind, TRatingLife::Exceeded);
}

TEST(Rating, InternalWheelIsNotRatedItsPinionIs)
{
    const TRating r = Rate(Calculate(InternalWheel()), DocsLoad());
    ASSERT_EQ(r.Failure, "");
    EXPECT_NE(r.Wheel.Failure.find("internal"), std::string::npos) << r.Wheel.Failure;
    EXPECT_EQ(r.Wheel.SafetyFactor, UnsetValue);
    EXPECT_EQ(r.Pinion.Failure, "");
    EXPECT_GT(r.Pinion.SafetyFactor, 0);
    EXPECT_LT(r.Pinion.SafetyFactor, UnsetValue);
    EXPECT_NE(r.PermissibleTorque, UnsetValue);
}

// A rating that cannot be made is a message naming the value, never a number.
TEST(Rating, FailuresNameTheValue)
{
    struct TCase
    {
        const char *Name;
        void (*Change)(TLoadCase &);
        bool Whole; // the whole rating fails, not one gear
        const char *Named;
    };
    const TCase cases[] = {
        {"no speed", [](TLoadCase &l) { l.Speed = UnsetValue; }, true, "speed"},
        {"zero life", [](TLoadCase &l) { l.Life = 0; }, true, "life"},
        {"power and torque", [](TLoadCase &l) { l.Torque = 100; }, true, "torque"},
        {"neither power nor torque", [](TLoadCase &l) { l.Power = UnsetValue; }, true, "power"},
        {"no KA", [](TLoadCase &l) { l.ApplicationFactor = UnsetValue; }, true, "KA"},
        {"no Kv, no grade", [](TLoadCase &l) { l.DynamicFactor = UnsetValue; }, true, "Kv"},
        {"grade 12", [](TLoadCase &l) { l.AccuracyGrade = 12; }, true, "accuracy grade"},
        {"no KHβ", [](TLoadCase &l) { l.FaceLoadFactorContact = UnsetValue; }, true, "KFβ"},
        {"life factor 0.9", [](TLoadCase &l) { l.LifeFactorAt1e10 = 0.9; }, true, "10^10"},
        {"wheel material", [](TLoadCase &l) { l.Wheel.Material.reset(); }, false, "wheel: the material"},
        {"pinion σFlim", [](TLoadCase &l) { l.Pinion.BendingStrength = UnsetValue; }, false, "pinion: the nominal stress"},
        {"wheel Rz", [](TLoadCase &l) { l.Wheel.RootRoughness = 41; }, false, "wheel: the root roughness"},
        {"thin rim", [](TLoadCase &l) { l.Pinion.RimThickness = 2.8; }, false, "pinion: the rim thickness sR = 2.8 mm"},
    };
    for (const TCase &c : cases) {
        TLoadCase l = DocsLoad();
        c.Change(l);
        const TRating r = Rate(DocsPair(), l);
        if (c.Whole) {
            EXPECT_NE(r.Failure.find(c.Named), std::string::npos) << c.Name << ": " << r.Failure;
            EXPECT_EQ(r.Pinion.Stress, UnsetValue) << c.Name;
            EXPECT_EQ(r.PermissibleTorque, UnsetValue) << c.Name;
            continue;
        }
        EXPECT_EQ(r.Failure, "") << c.Name;
        const bool pinion = std::string(c.Named).starts_with("pinion");
        const TGearRating &failed = pinion ? r.Pinion : r.Wheel;
        const TGearRating &other = pinion ? r.Wheel : r.Pinion;
        EXPECT_NE(failed.Failure.find(c.Named), std::string::npos) << c.Name << ": " << failed.Failure;
        EXPECT_EQ(failed.SafetyFactor, UnsetValue) << c.Name;
        EXPECT_EQ(other.Failure, "") << c.Name;
    }
}

// Deep teeth (haP 1.2·mn, z 40/80: εαn 2.086) of grade 4 or better carry
// less root stress, YDT = -0.666·εαn + 2.366; of grade 5 they do not.
TEST(Rating, DeepToothFactorOfAFineGrade)
{
    const TResultSet result = Calculate(LibraryPair(40, 80, 0, 34, 34, 3.0));
    const double ean = result.GearPair.VirtualContactRatio;
    ASSERT_GT(ean, 2.05);
    ASSERT_LT(ean, 2.5);
    TLoadCase l = DocsLoad();
    l.AccuracyGrade = 5;
    const TRating coarse = Rate(result, l);
    l.AccuracyGrade = 4;
    const TRating fine = Rate(result, l);
    ASSERT_EQ(fine.Failure, "");
    EXPECT_EQ(coarse.Pinion.DeepToothFactor, 1);
    EXPECT_NEAR(fine.Pinion.DeepToothFactor, -0.666 * ean + 2.366, 1e-12);
    EXPECT_NEAR(fine.Wheel.Stress / coarse.Wheel.Stress, -0.666 * ean + 2.366, 1e-12);
}

// A rim thicker than 1.2·ht changes nothing; a thinner one raises σF by YB.
TEST(Rating, RimThickness)
{
    const TRating solid = Rate(DocsPair(), DocsLoad());
    TLoadCase l = DocsLoad();
    l.Pinion.RimThickness = 1.2 * 5.625;
    EXPECT_EQ(Rate(DocsPair(), l).Pinion.Stress, solid.Pinion.Stress);
    l.Pinion.RimThickness = 5.625;
    const TRating thin = Rate(DocsPair(), l);
    EXPECT_NEAR(thin.Pinion.Stress / solid.Pinion.Stress, 1.6 * std::log(2.242), 1e-12);
    EXPECT_EQ(thin.Wheel.Stress, solid.Wheel.Stress);
}

} // namespace

// The safety factors alone: every figure of both gears as Rate has it, and
// no permissible torque, power or life; a failure is the same failure.
TEST(Rating, SafetyFactorsAloneAreThoseOfTheFullRating)
{
    TLoadCase graded = DocsLoad();
    graded.DynamicFactor = UnsetValue;
    graded.AccuracyGrade = 8;
    TLoadCase noLife = DocsLoad();
    noLife.Life = UnsetValue;
    const TResultSet internal = Calculate(InternalWheel());
    for (const auto &[result, load] : {std::pair{&DocsPair(), DocsLoad()}, std::pair{&DocsPair(), graded},
                                       std::pair{&internal, DocsLoad()}, std::pair{&DocsPair(), noLife}}) {
        const TRating full = Rate(*result, load);
        const TRating alone = RateSafetyFactors(*result, load);
        EXPECT_EQ(alone.Failure, full.Failure);
        EXPECT_EQ(alone.DynamicFactor, full.DynamicFactor);
        EXPECT_EQ(alone.FaceLoadFactor, full.FaceLoadFactor);
        for (const auto &[a, f] : {std::pair{&alone.Pinion, &full.Pinion}, std::pair{&alone.Wheel, &full.Wheel}}) {
            EXPECT_EQ(a->Failure, f->Failure);
            EXPECT_EQ(a->Stress, f->Stress);
            EXPECT_EQ(a->LimitStress, f->LimitStress);
            EXPECT_EQ(a->SafetyFactor, f->SafetyFactor);
            EXPECT_EQ(a->Holds, f->Holds);
        }
        EXPECT_EQ(alone.PermissibleTorque, UnsetValue);
        EXPECT_EQ(alone.PermissiblePower, UnsetValue);
        EXPECT_EQ(alone.PermissibleLife.Kind, TRatingLife::Exceeded);
        EXPECT_EQ(alone.PermissibleLife.Hours, UnsetValue);
        if (full.Failure.empty()) {
            EXPECT_NE(full.PermissibleTorque, UnsetValue);
        }
    }
}
