// The rating's rows of the Details list: every value the one Rate gives, the
// verdict in words, and the reasons where nothing is rated.

#include "gear/details.h"
#include "gear/rating.h"
#include "tests/workedexamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace WorkedExamples;

// Steel builds a gear input of material class Eh with a fixed root roughness of 10, so that only
// the bending strength differs between gears: Load gives 500 to the pinion and 430 to the wheel,
// and one verdict case gives the pinion 1500.
TRatingGearInput Steel(double strength)
{
    TRatingGearInput g;
    g.Material = TMaterialClass::Eh;
    g.BendingStrength = strength;
    g.RootRoughness = 10;
    return g;
}

// Power, speed and life chosen apart from any figure the rows derive.
TLoadCase Load(double power)
{
    TLoadCase l;
    l.Power = power;
    l.Speed = 1470;
    l.Life = 12000;
    l.ApplicationFactor = 1.25;
    l.DynamicFactor = 1.1;
    l.FaceLoadFactor = 1.2;
    l.TransverseLoadFactor = 1.05;
    l.MeshLoadFactor = 1.02;
    l.MinimumSafetyFactor = 1.5;
    // The pinion gets the higher strength of the two, so each gear's rows carry values of their
    // own.
    l.Pinion = Steel(500);
    l.Wheel = Steel(430);
    return l;
}

// Group returns the group with the given title. If no group matches, it records a non-fatal
// failure and returns a static empty group, so the caller goes on and finds no rows instead of
// reading through a bad reference.
const TDetailGroup &Group(const std::vector<TDetailGroup> &groups, const std::string &title)
{
    for (const TDetailGroup &g : groups)
        if (g.Title == title)
            return g;
    ADD_FAILURE() << "no group " << title;
    static const TDetailGroup none;
    return none;
}

// The one row of a symbol in a group.
const TDetailRow *Row(const TDetailGroup &group, const std::string &symbol)
{
    // The loop scans every row rather than stopping at the first match, so a symbol that appears
    // twice is reported. A missing symbol yields nullptr, which callers check with ASSERT_NE
    // before reading.
    const TDetailRow *found = nullptr;
    for (const TDetailRow &row : group.Rows)
        if (symbol == row.Symbol) {
            EXPECT_EQ(found, nullptr) << "two rows " << symbol << " in " << group.Title;
            found = &row;
        }
    return found;
}

// Each expected load row is a symbol, a unit and a getter. A getter is used because most values
// come from the rating, but n1 comes from the load case.
struct TPairRow
{
    const char *Symbol, *Unit;
    std::function<double(const TRating &)> Value;
};

// The field is named through a pointer to member, so one table serves both the pinion's group and
// the wheel's group.
struct TGearRow
{
    const char *Symbol, *Unit;
    double TGearRating::*Member;
};

TEST(RatingDetails, EveryRowIsTheRatingsOwnValueWithItsUnit)
{
    const TResultSet result = Calculate(HelicalBacklash());
    const TLoadCase load = Load(12);
    // The asserts below make sure that every value is rated and the life is unlimited, so every
    // row here holds a rated value and Lh,perm is the only non-finite one.
    const TRating rating = Rate(result, load);
    ASSERT_EQ(rating.Failure, "");
    ASSERT_EQ(rating.Pinion.Failure, "");
    ASSERT_EQ(rating.Wheel.Failure, "");
    ASSERT_EQ(rating.PermissibleLife.Kind, TRatingLife::Unlimited) << "the life row is tested below";
    const std::vector<TDetailGroup> groups = RatingDetailsOf(rating);
    // The groups come in a fixed order: the load first, then the pinion, then the wheel.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Title, "Load");
    EXPECT_EQ(groups[1].Title, "Root strength of the pinion");
    EXPECT_EQ(groups[2].Title, "Root strength of the wheel");

    const std::vector<TPairRow> pairRows = {
        {"T1", "N\u00B7m", [](const TRating &r) { return r.Torque; }},
        {"P", "kW", [](const TRating &r) { return r.Power; }},
        // As entered: the rating keeps T1 and P only.
        {"n1", "1/min", [&load](const TRating &) { return load.Speed; }},
        {"v", "m/s", [](const TRating &r) { return r.PitchLineVelocity; }},
        {"Ft", "N", [](const TRating &r) { return r.TangentialForce; }},
        {"u", "", [](const TRating &r) { return r.GearRatio; }},
        {"KA", "", [](const TRating &r) { return r.ApplicationFactor; }},
        {"K\u03B3", "", [](const TRating &r) { return r.MeshLoadFactor; }},
        {"Kv", "", [](const TRating &r) { return r.DynamicFactor; }},
        {"KF\u03B2", "", [](const TRating &r) { return r.FaceLoadFactor; }},
        {"KF\u03B1", "", [](const TRating &r) { return r.TransverseLoadFactor; }},
        {"SFmin", "", [](const TRating &r) { return r.MinimumSafetyFactor; }},
        {"T1,perm", "N\u00B7m", [](const TRating &r) { return r.PermissibleTorque; }},
        {"Pperm", "kW", [](const TRating &r) { return r.PermissiblePower; }},
    };
    for (const TPairRow &expected : pairRows) {
        const TDetailRow *row = Row(groups[0], expected.Symbol);
        ASSERT_NE(row, nullptr) << expected.Symbol;
        // The tolerance is relative, at 1e-12 of the expected magnitude: a value of 100 allows a
        // difference of up to 1e-10. An expected value of zero allows no difference at all.
        EXPECT_NEAR(row->Value, expected.Value(rating), std::fabs(expected.Value(rating)) * 1e-12) << expected.Symbol;
        EXPECT_STREQ(row->Unit, expected.Unit) << expected.Symbol;
    }
    const TDetailRow *life = Row(groups[0], "Lh,perm");
    ASSERT_NE(life, nullptr);
    // With unlimited life, the row's value is not finite, and the row's name states the kind in
    // parentheses.
    EXPECT_FALSE(std::isfinite(life->Value));
    EXPECT_EQ(DetailName(*life), "Permissible life (unlimited)");

    const std::vector<TGearRow> gearRows = {
        {"b", "mm", &TGearRating::Facewidth},
        {"YF", "", &TGearRating::ToothFormFactor},
        {"YS", "", &TGearRating::StressCorrectionFactor},
        {"Y\u03B2", "", &TGearRating::HelixAngleFactor},
        {"YB", "", &TGearRating::RimThicknessFactor},
        {"YDT", "", &TGearRating::DeepToothFactor},
        {"\u03C3F0", "N/mm\u00B2", &TGearRating::NominalStress},
        {"\u03C3F", "N/mm\u00B2", &TGearRating::Stress},
        {"NL", "", &TGearRating::LoadCycles},
        {"YNT", "", &TGearRating::LifeFactor},
        {"Y\u03B4relT", "", &TGearRating::NotchSensitivityFactor},
        {"YRrelT", "", &TGearRating::SurfaceFactor},
        {"YX", "", &TGearRating::SizeFactor},
        {"\u03C3FP", "N/mm\u00B2", &TGearRating::PermissibleStress},
        {"\u03C3FG", "N/mm\u00B2", &TGearRating::LimitStress},
        {"SF", "", &TGearRating::SafetyFactor},
    };
    // Each group is paired with its own gear through pointers, so a row taken from the wrong gear
    // shows up as a mismatch.
    for (const auto &[group, gear] : {std::pair{&groups[1], &rating.Pinion}, std::pair{&groups[2], &rating.Wheel}}) {
        // The table has 16 symbols, so each group must hold exactly 17 rows. Any extra row, or a
        // missing verdict, changes the count.
        ASSERT_EQ(group->Rows.size(), gearRows.size() + 1) << group->Title << ": the rows and the verdict";
        for (const TGearRow &expected : gearRows) {
            const TDetailRow *row = Row(*group, expected.Symbol);
            ASSERT_NE(row, nullptr) << group->Title << " " << expected.Symbol;
            // This comparison is exact, so the row must carry the gear's field without any change.
            EXPECT_EQ(row->Value, gear->*expected.Member) << group->Title << " " << expected.Symbol;
            EXPECT_STREQ(row->Unit, expected.Unit) << expected.Symbol;
        }
    }
    // The two gears differ (facewidth, YF), so a row read from the wrong gear shows.
    EXPECT_NE(Row(groups[1], "YF")->Value, Row(groups[2], "YF")->Value);
}

// The verdict is a word of the row, whether SF reaches SFmin; its value is
// SF / SFmin. 12 kW holds for both gears of the helical pair, 120 kW for none,
// and a stronger pinion holds where the wheel does not.
TEST(RatingDetails, TheVerdictSaysInWordsWhetherSFReachesSFmin)
{
    const TResultSet result = Calculate(HelicalBacklash());
    struct TCase
    {
        double Power, PinionStrength;
    };
    // A power of 0 in the third case is only a marker; the load for that case is built inside the
    // if below.
    for (const TCase c : {TCase{12, 500}, TCase{120, 500}, TCase{0, 0}}) {
        TLoadCase load = Load(c.Power);
        if (c.Power == 0) {
            // Between the two: the wheel's SF just below SFmin, the pinion's far above.
            const double wheelAt12 = Rate(result, Load(12)).Wheel.SafetyFactor;
            // The factor wheelAt12 / 1.5 aims the wheel's SF at SFmin, and the extra 1.02 raises
            // the power by 2%, pushing the wheel's SF just below SFmin. For example, if the
            // wheel's SF were 3.0 at 12 kW, the power would become 12 · 2.0 · 1.02 = 24.48 kW.
            load.Power = 12 * wheelAt12 / 1.5 * 1.02;
            // A strength of 1500, three times the usual 500, keeps the pinion far above SFmin at
            // that power.
            load.Pinion = Steel(1500);
        }
        const TRating rating = Rate(result, load);
        const std::vector<TDetailGroup> groups = RatingDetailsOf(rating);
        for (const auto &[title, gear] : {std::pair{"Root strength of the pinion", &rating.Pinion},
                                          std::pair{"Root strength of the wheel", &rating.Wheel}}) {
            const TDetailRow *verdict = Row(Group(groups, title), "SF/SFmin");
            ASSERT_NE(verdict, nullptr) << title;
            // The value 1.5 is SFmin as set by Load. The expected verdict is worked out here,
            // apart from the rating's own Holds.
            const bool holds = gear->SafetyFactor >= 1.5;
            EXPECT_EQ(gear->Holds, holds) << "the rating itself";
            // Both prefixes are checked, so a name that starts with neither phrase fails as well
            // as a name with the wrong one.
            EXPECT_EQ(std::string(verdict->Name).starts_with("Holds"), holds) << title << " " << verdict->Name;
            EXPECT_EQ(std::string(verdict->Name).starts_with("Does not hold"), !holds) << title << " " << verdict->Name;
            // The verdict's value is SF / SFmin: an SF of 3.0 gives 2.0, and any value below 1
            // means the gear does not hold.
            EXPECT_NEAR(verdict->Value, gear->SafetyFactor / 1.5, 1e-12) << title;
        }
        if (c.Power == 0) {
            EXPECT_TRUE(rating.Pinion.Holds);
            EXPECT_FALSE(rating.Wheel.Holds);
        }
    }
}

TEST(RatingDetails, APermissibleLifeIsInHoursOrSaysWhyNone)
{
    const TResultSet result = Calculate(HelicalBacklash());
    // The map records which kinds of life the loads produce; the final check needs all three
    // kinds.
    std::map<TRatingLife::TKind, bool> seen;
    // From far below the endurance limit to beyond the static strength.
    for (const double power : {12.0, 20.0, 30.0, 120.0}) {
        const TRating rating = Rate(result, Load(power));
        ASSERT_EQ(rating.Failure, "");
        const std::vector<TDetailGroup> groups = RatingDetailsOf(rating);
        const TDetailRow *life = Row(groups.front(), "Lh,perm");
        ASSERT_NE(life, nullptr);
        EXPECT_STREQ(life->Unit, "h");
        const TRatingLife &expected = rating.PermissibleLife;
        seen[expected.Kind] = true;
        // Only a Finite life carries hours. Unlimited and Exceeded both carry a non-finite value,
        // and only the row's name tells them apart.
        switch (expected.Kind) {
        case TRatingLife::Finite:
            EXPECT_EQ(life->Value, expected.Hours) << power;
            EXPECT_EQ(DetailName(*life), "Permissible life") << power;
            break;
        case TRatingLife::Unlimited:
            EXPECT_FALSE(std::isfinite(life->Value)) << power;
            EXPECT_EQ(DetailName(*life), "Permissible life (unlimited)") << power;
            break;
        case TRatingLife::Exceeded:
            EXPECT_FALSE(std::isfinite(life->Value)) << power;
            EXPECT_EQ(DetailName(*life), "Permissible life (not even statically)") << power;
            break;
        }
    }
    EXPECT_EQ(seen.size(), 3u) << "the loads reach all three kinds of life";
}

// What is not rated has no number: the internal wheel's group has one unknown
// row whose note is the rating's reason; a pair not rated at all, likewise.
TEST(RatingDetails, WhatIsNotRatedShowsItsReasonNeverANumber)
{
    // For the internal-wheel pair, the rating as a whole and the pinion succeed, while the wheel
    // carries a reason of its own.
    const TRating internal = Rate(Calculate(InternalWheel()), Load(12));
    ASSERT_EQ(internal.Failure, "");
    ASSERT_EQ(internal.Pinion.Failure, "");
    ASSERT_NE(internal.Wheel.Failure, "");
    const std::vector<TDetailGroup> groups = RatingDetailsOf(internal);
    const TDetailGroup &wheel = Group(groups, "Root strength of the wheel");
    // A gear that is not rated has a single row with no number; the row's name contains the gear's
    // failure text.
    ASSERT_EQ(wheel.Rows.size(), 1u);
    EXPECT_FALSE(std::isfinite(wheel.Rows[0].Value));
    EXPECT_NE(DetailName(wheel.Rows[0]).find(internal.Wheel.Failure), std::string::npos) << DetailName(wheel.Rows[0]);
    EXPECT_NE(internal.Wheel.Failure.find("internal"), std::string::npos);
    // Its pinion is rated as any other.
    EXPECT_EQ(Row(Group(groups, "Root strength of the pinion"), "SF")->Value, internal.Pinion.SafetyFactor);

    TLoadCase noSpeed = Load(12);
    // An unset speed makes the whole rating fail, so the pair itself is not rated.
    noSpeed.Speed = UnsetValue;
    const TRating none = Rate(Calculate(HelicalBacklash()), noSpeed);
    ASSERT_NE(none.Failure, "");
    const std::vector<TDetailGroup> notRated = RatingDetailsOf(none);
    ASSERT_FALSE(notRated.empty());
    std::size_t notes = 0;
    for (const TDetailGroup &group : notRated)
        for (const TDetailRow &row : group.Rows) {
            EXPECT_FALSE(std::isfinite(row.Value)) << group.Title << " " << row.Symbol << ": " << row.Value;
            // Rows whose name contains the reason are counted. Requiring exactly one such row
            // means the reason appears once across all groups, while every row must still be
            // non-finite.
            notes += DetailName(row).find(none.Failure) != std::string::npos;
        }
    EXPECT_EQ(notes, 1u) << "the reason once";
}

} // namespace
