// kelvo-batch's records of the strength rating: what each format prints is
// what the rating computed (Rate called directly), and σF0 against a hand
// calculation of Ft/(b·mn)·YF·YS·Yβ·YB·YDT.

#include "batch/batchformat.h"
#include "formats/datafile.h"
#include "formats/datafileinput.h"
#include "formats/loadcase.h"
#include "gear/iso6336.h"
#include "gear/rating.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// tests/batch/helical-backlash.dat: mn 2, αn 20°, β 15°, z 20/40, b 20/25, x 0.
constexpr char HelicalFile[] = "    2.0000    20.0000    15.0000\n"
                               "    0.7600     0.7600     0.0000     0.0000\n"
                               "   20.0000     0.0000    20.0000\n"
                               " 9999.9990     2.0000  9999.9990     2.5000\n"
                               "   40.0000     0.0000    25.0000\n"
                               " 9999.9990     2.0000  9999.9990     2.5000\n"
                               " 9999.9990     0.1000  9999.9990\n";

// tests/batch/rated-helical.load.
constexpr char HelicalLoad[] = "power = 5\n"
                               "speed = 1500\n"
                               "life = 20000\n"
                               "application-factor = 1.25\n"
                               "accuracy-grade = 6\n"
                               "face-load-factor-contact = 1.3\n"
                               "pinion.material = Eh\n"
                               "pinion.sigma-f-lim = 500\n"
                               "pinion.root-roughness = 10\n"
                               "wheel.material = V\n"
                               "wheel.sigma-f-lim = 300\n"
                               "wheel.root-roughness = 10\n";

TLoadCase Load(std::string_view text = HelicalLoad)
{
    const TLoadCaseRead read = ParseLoadCase(text);
    EXPECT_EQ(read.Status, TLoadCaseRead::Ok) << read.Line << ": " << read.Reason;
    return read.LoadCase;
}

TInputSet Input(std::string_view text)
{
    const TDataFileParse parse = ParseDataFile(text);
    EXPECT_TRUE(parse.Ok) << parse.Error;
    return InputSetOf(parse.Items);
}

std::string Record(TBatchFormat format, const TLoadCase &load, std::string_view file = HelicalFile)
{
    TBatchOptions options;
    options.Format = format;
    options.Load = load;
    options.Rated = true;
    std::string out;
    AppendBatchHeader(options, out);
    const TBatchOutcome outcome = AppendDataFileRecord("helical.dat", file, options, out);
    EXPECT_TRUE(outcome.Ok) << outcome.Error;
    return out;
}

double NumberAt(std::string_view text, std::size_t at)
{
    double value = std::nan("");
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    EXPECT_EQ(ec, std::errc()) << text.substr(at, 30);
    return value;
}

// The number after "key": in the object that opens at the index-th
// occurrence of opening (0: the pinion's, 1: the wheel's).
double JsonNumber(const std::string &json, std::string_view opening, int index, std::string_view key)
{
    std::size_t at = 0;
    for (int i = 0; i <= index; ++i) {
        at = json.find(opening, i == 0 ? 0 : at + 1);
        if (at == std::string::npos) {
            ADD_FAILURE() << opening << " #" << index << " missing";
            return std::nan("");
        }
    }
    const std::size_t close = json.find('}', at);
    const std::string quoted = "\"" + std::string(key) + "\":";
    const std::size_t field = json.find(quoted, at);
    if (field == std::string::npos || field > close) {
        ADD_FAILURE() << key << " missing in " << opening << " #" << index;
        return std::nan("");
    }
    return NumberAt(json, field + quoted.size());
}

// The CSV column named name of the first line after the header.
std::string CsvValue(const std::string &csv, std::string_view name)
{
    const std::size_t lineEnd = csv.find('\n');
    const std::string_view header(csv.data(), lineEnd);
    const std::string_view line(csv.data() + lineEnd + 1, csv.find('\n', lineEnd + 1) - lineEnd - 1);
    std::size_t column = 0;
    for (std::size_t at = 0;;) {
        const std::size_t comma = header.find(',', at);
        if (header.substr(at, comma - at) == name)
            break;
        if (comma == std::string_view::npos) {
            ADD_FAILURE() << name << " is no column";
            return {};
        }
        at = comma + 1;
        ++column;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < column; ++i)
        start = line.find(',', start) + 1;
    return std::string(line.substr(start, line.find(',', start) - start));
}

TEST(BatchRating, JsonGivesWhatRateComputed)
{
    const TLoadCase load = Load();
    const TResultSet results = Calculate(Input(HelicalFile));
    const TRating rating = Rate(results, load);
    ASSERT_EQ(rating.Failure, "");
    const std::string json = Record(TBatchFormat::Json, load);
    struct TGearCase
    {
        const char *Key;
        double TGearRating::*Member;
    };
    const TGearCase gearCases[] = {
        {"SigmaF0", &TGearRating::NominalStress},
        {"SigmaF", &TGearRating::Stress},
        {"SigmaFP", &TGearRating::PermissibleStress},
        {"SigmaFG", &TGearRating::LimitStress},
        {"SafetyFactor", &TGearRating::SafetyFactor},
        {"ToothFormFactor", &TGearRating::ToothFormFactor},
        {"StressCorrectionFactor", &TGearRating::StressCorrectionFactor},
        {"HelixAngleFactor", &TGearRating::HelixAngleFactor},
        {"LoadCycles", &TGearRating::LoadCycles},
        {"LifeFactor", &TGearRating::LifeFactor},
        {"RelativeNotchSensitivityFactor", &TGearRating::NotchSensitivityFactor},
        {"RelativeSurfaceFactor", &TGearRating::SurfaceFactor},
        {"SizeFactor", &TGearRating::SizeFactor},
    };
    // The shortest text of a double reads back to the same double.
    for (const int gear : {0, 1}) {
        const TGearRating &rated = gear == 0 ? rating.Pinion : rating.Wheel;
        for (const TGearCase &c : gearCases)
            EXPECT_EQ(JsonNumber(json, "\"RootStrength\":{", gear, c.Key), rated.*c.Member)
                << c.Key << " of gear " << gear;
        EXPECT_EQ(JsonNumber(json, "\"RootStrength\":{", gear, "TangentialLoad"), rating.TangentialForce);
        EXPECT_EQ(JsonNumber(json, "\"RootStrength\":{", gear, "DynamicFactor"), rating.DynamicFactor);
        EXPECT_EQ(JsonNumber(json, "\"RootStrength\":{", gear, "FaceLoadFactor"), rating.FaceLoadFactor);
    }
    // Each gear's own speed: the wheel of 40 teeth turns at half the pinion's 1500 1/min.
    EXPECT_EQ(JsonNumber(json, "\"RootStrength\":{", 0, "Speed"), 1500);
    EXPECT_EQ(JsonNumber(json, "\"RootStrength\":{", 1, "Speed"), 750);
    EXPECT_EQ(JsonNumber(json, "\"Load\":{", 0, "Torque"), rating.Torque);
    EXPECT_EQ(JsonNumber(json, "\"Load\":{", 0, "Power"), rating.Power);
    EXPECT_EQ(JsonNumber(json, "\"Load\":{", 0, "PermissibleTorque"), rating.PermissibleTorque);
    EXPECT_EQ(JsonNumber(json, "\"Load\":{", 0, "PermissiblePower"), rating.PermissiblePower);
}

TEST(BatchRating, CsvAndTextGiveTheSafetyFactorsAndVerdicts)
{
    // 40 kW instead of 5: neither gear holds.
    for (const char *power : {"5", "40"}) {
        std::string text = HelicalLoad;
        text.replace(text.find("power = 5"), 9, std::string("power = ") + power);
        const TLoadCase load = Load(text);
        const TRating rating = Rate(Calculate(Input(HelicalFile)), load);
        ASSERT_EQ(rating.Failure, "");
        ASSERT_EQ(rating.Pinion.Holds, rating.Wheel.Holds) << "the table assumes both gears share the verdict";
        const std::string verdict = rating.Pinion.Holds ? "holds" : "does not hold";
        EXPECT_EQ(rating.Pinion.Holds, power == std::string("5")) << power;

        const std::string csv = Record(TBatchFormat::Csv, load);
        EXPECT_EQ(NumberAt(CsvValue(csv, "PinionSafetyFactor"), 0), rating.Pinion.SafetyFactor) << power;
        EXPECT_EQ(NumberAt(CsvValue(csv, "WheelSafetyFactor"), 0), rating.Wheel.SafetyFactor) << power;
        EXPECT_EQ(CsvValue(csv, "MinimumSafetyFactor"), "1.4");
        EXPECT_EQ(CsvValue(csv, "PinionVerdict"), verdict);
        EXPECT_EQ(CsvValue(csv, "WheelVerdict"), verdict);
        EXPECT_EQ(CsvValue(csv, "NotRated"), "");

        const std::string table = Record(TBatchFormat::Text, load);
        std::string row = "  Root safety factor SF";
        row.append(32 + 2 - row.size(), ' ');
        char pinion[32], wheel[32];
        // Each number in eleven characters, its decimal point at the eighth.
        std::snprintf(pinion, sizeof pinion, "%10.3f ", rating.Pinion.SafetyFactor);
        std::snprintf(wheel, sizeof wheel, "%10.3f", rating.Wheel.SafetyFactor);
        EXPECT_NE(table.find(row + pinion + wheel + "\n"), std::string::npos) << table;
        EXPECT_NE(table.find("  root strength: pinion " + verdict + ", wheel " + verdict + " (SFmin = 1.4)\n"),
                  std::string::npos)
            << table;
    }
}

// σF0 = Ft/(b·mn)·YF·YS·Yβ·YB·YDT worked by hand: T1 = 5 kW·30000/(π·1500/min)
// = 31.831 N·m, d1 = 20·2/cos 15° = 41.411 mm, Ft = 2000·T1/d1 = 1537.32 N;
// b is the gear's own facewidth up to the narrower one's plus 2·mn (pinion 20,
// wheel min(25, 24) = 24); YB = 1 (solid), YDT = 1 (εαn 1.59, below 2).
// YF, YS and Yβ are the 2019 edition's of the pair (their own tests check them).
TEST(BatchRating, NominalStressByHand)
{
    const TResultSet results = Calculate(Input(HelicalFile));
    const TIso6336Comparison iso = Iso6336ComparisonOf(results);
    const std::string json = Record(TBatchFormat::Json, Load());
    const double pi = std::acos(-1.0);
    const double torque = 5.0 * 30000 / (pi * 1500);
    const double d1 = 20 * 2 / std::cos(15 * pi / 180);
    const double ft = 2000 * torque / d1;
    EXPECT_NEAR(ft, 1537.32, 0.01);
    struct TCase
    {
        int Gear;
        double Facewidth;
        const TIso6336Factors2019 &Factors;
    };
    const TCase cases[] = {{0, 20, iso.Pinion.Iso2019}, {1, 24, iso.Wheel.Iso2019}};
    for (const TCase &c : cases) {
        ASSERT_TRUE(c.Factors.ToothFormFactor && c.Factors.StressCorrectionFactor);
        const double expected = ft / (c.Facewidth * 2) * *c.Factors.ToothFormFactor *
                                *c.Factors.StressCorrectionFactor * c.Factors.HelixAngleFactor * 1 * 1;
        EXPECT_NEAR(JsonNumber(json, "\"RootStrength\":{", c.Gear, "SigmaF0"), expected, expected * 1e-12)
            << "gear " << c.Gear;
    }
    // The numbers of the pinion as a pocket calculation gives them.
    EXPECT_NEAR(JsonNumber(json, "\"RootStrength\":{", 0, "SigmaF0"), 93.68, 0.01);
    EXPECT_NEAR(JsonNumber(json, "\"RootStrength\":{", 1, "SigmaF0"), 74.91, 0.01);
}

} // namespace
