// Validity warnings at both sides of each limit, and the details list: every
// value it shows is the result set's, in the unit it names.

#include "gear/details.h"
#include "gear/warnings.h"
#include "tests/workedexamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

} // namespace

TEST(Validity, NoWarningOnTheWorkedExamples)
{
    for (const auto &[name, input] : {std::pair{"spur", SpurCentreDistance()}, std::pair{"helical", HelicalBacklash()},
                                      std::pair{"shifted", ShiftedTransverseBacklash()},
                                      std::pair{"internal", InternalWheel()}}) {
        const std::vector<TWarning> warnings = CheckValidity(Calculate(input));
        std::string codes;
        for (const TWarning &w : warnings)
            codes += w.Code + "/" + w.Gear + ": " + w.Message + "\n";
        EXPECT_TRUE(warnings.empty()) << name << "\n" << codes;
    }
}

// Each limit from both sides: one step inside gives no warning of that code,
// one step outside gives exactly it, for the gear it concerns.
TEST(Validity, EachWarningAtBothSidesOfItsLimit)
{
    const TResultSet spur = Calculate(SpurCentreDistance());
    const double mn = spur.BasicRack.NormalModule;
    const double eps = 1e-9;
    // The undercut limit of the pinion, as the rack generates it.
    const auto undercutLimit = [&](const TGearResult &g) {
        const double sinAt = std::sin(spur.BasicRack.TransversePressureAngle);
        return (g.Deddendum - g.RootFilletRadius * (1 - std::sin(spur.BasicRack.NormalPressureAngle)) -
                g.ReferenceDiameter / 2 * sinAt * sinAt) /
               mn;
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
    ASSERT_EQ(groups.size(), 6u);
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
