// kelvo-batch's formats in memory: numbers as the window shows them and as
// they read back, and file names and messages that would break a CSV or JSON
// line. The program as a whole is checked against stored outputs (batch/).

#include "batch/batchformat.h"
#include "batch/records.h"
#include "gear/iso6336.h"
#include "formats/datafile.h"
#include "formats/datafileinput.h"
#include "tests/exampledatafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// The worked example of an internal wheel.
constexpr char InternalWheelFile[] = "    2.0000    20.0000     0.0000\r\n"
                                     "    0.7600     0.7600     0.0000     0.0000\r\n"
                                     "   20.0000     0.0000    20.0000\r\n"
                                     "   44.0000  9999.9990    35.0000  9999.9990\r\n"
                                     "  -60.0000    -0.2000    20.0000\r\n"
                                     "  116.0000  9999.9990   125.0000  9999.9990\r\n"
                                     " 9999.9990     0.0000  9999.9990\r\n";

std::string Display(double value, int decimals = 3)
{
    std::string text;
    AppendDisplayNumber(text, value, decimals);
    return text;
}

TEST(BatchNumbers, DisplayedAsTheWindowShowsThem)
{
    struct TCase
    {
        double Value;
        const char *Shown;
    };
    const TCase cases[] = {
        {0, "0.0"},
        {2, "2.0"},
        {1.66, "1.66"},
        {0.8970191740140241, "0.897"},
        {2.5664910876668117, "2.566"},
        {62.2615781803548, "62.262"},
        {0.1 + 0.2, "0.3"},
        {1.0005, "1.0"},  // stored a little below the half
        {1.0015, "1.002"}, // stored a little above it
        {-0.2172680421748718, "-0.217"},
        // No minus before a value shown as zero.
        {-0.0, "0.0"},
        {-0.0004, "0.0"},
        {-0.00051, "-0.001"},
        {9999.999, "9999.999"},
        {-9999.999, "-9999.999"},
        {123456.7891, "123456.789"},
        {1e20, "100000000000000000000.0"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Display(c.Value), c.Shown) << c.Value;
    EXPECT_EQ(Display(0.1234564, 6), "0.123456");
    EXPECT_EQ(Display(20, 6), "20.0");
}

TEST(BatchNumbers, ShortestTextReadsBackToTheSameDouble)
{
    const double values[] = {0.1,
                             2,
                             -0.0,
                             1.6182698116561287,
                             62.2615781803548,
                             14.999999999999998,
                             1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max()};
    for (const double value : values) {
        std::string text;
        AppendShortestNumber(text, value);
        double back = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
        EXPECT_EQ(back, value) << text;
        // Not one digit more than needed: a shorter text reads back to another double.
        if (text.size() > 2 && text.find('e') == std::string::npos && text.find('.') != std::string::npos) {
            const std::string shorter = text.substr(0, text.size() - 1);
            double other = 0;
            std::from_chars(shorter.data(), shorter.data() + shorter.size(), other);
            EXPECT_NE(other, value) << text;
        }
    }
    std::string two;
    AppendShortestNumber(two, 2);
    EXPECT_EQ(two, "2");
}

// Names and messages with the characters each format must guard against.
TEST(BatchRecords, NamesAndMessagesKeepTheLineIntact)
{
    struct TCase
    {
        TBatchFormat Format;
        std::string Name;
        std::string Message;
        std::string Record;
    };
    const std::string quoteAndComma = "a \"b\", c.dat";
    const std::vector<TCase> cases = {
        {TBatchFormat::Csv, quoteAndComma, "bad: \"x\"",
         "\"a \"\"b\"\", c.dat\",error,,,,,,,,,,,,,,,,,,,,,,\"bad: \"\"x\"\"\",\n"},
        {TBatchFormat::Csv, "line\nbreak.dat", "no", "\"line\nbreak.dat\",error,,,,,,,,,,,,,,,,,,,,,,no,\n"},
        {TBatchFormat::Csv, " padded.dat", "m", "\" padded.dat\",error,,,,,,,,,,,,,,,,,,,,,,m,\n"},
        {TBatchFormat::Json, quoteAndComma, "back\\slash\ttab",
         "{\"file\":\"a \\\"b\\\", c.dat\",\"ok\":false,\"error\":\"back\\\\slash\\u0009tab\"}\n"},
        // UTF-8 passes; bytes that are no UTF-8 (a Latin-1 name, an overlong form, a
        // surrogate) become U+FFFD, as JSON text must be UTF-8.
        {TBatchFormat::Json, "Zahnr\xC3\xA4" "der-\xE4-\xC0\xAE-\xED\xA0\x80.dat", "\x01",
         "{\"file\":\"Zahnr\xC3\xA4" "der-\xEF\xBF\xBD-\xEF\xBF\xBD\xEF\xBF\xBD-\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         ".dat\",\"ok\":false,\"error\":\"\\u0001\"}\n"},
        {TBatchFormat::Text, "x.dat", "it does not exist.", "x.dat\n  error: it does not exist.\n\n"},
    };
    for (const TCase &c : cases) {
        TBatchOptions options;
        options.Format = c.Format;
        std::string out;
        AppendUnreadRecord(c.Name, c.Message, options, out);
        EXPECT_EQ(out, c.Record) << c.Name;
    }
}

TEST(BatchRecords, ReadFailureNamesTheFileOrStandardInput)
{
    TBatchOptions options;
    options.Format = TBatchFormat::Json;
    std::string out;
    TBatchOutcome outcome = AppendDataFileRecord("short.dat", "2.0 20.0", options, out);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_EQ(outcome.Error, "The file short.dat cannot be opened: item 3 of 24 (line 1, number 3) is missing: the "
                             "file ends after 2 numbers");
    EXPECT_EQ(out, "{\"file\":\"short.dat\",\"ok\":false,\"error\":\"" + outcome.Error + "\"}\n");
    out.clear();
    outcome = AppendDataFileRecord("-", "", options, out);
    EXPECT_EQ(outcome.Error, "The standard input cannot be read: the file holds no numbers");
}

TEST(BatchRecords, CutterOnlyForAnInternalWheel)
{
    const std::string internal = InternalWheelFile;
    TBatchOptions options;
    options.Format = TBatchFormat::Json;
    options.Cutter = true;
    options.NumberOfTeethCutter = 25;
    options.RackShiftCoefficientCutter = -0.1;
    for (const bool isInternal : {false, true}) {
        std::string out;
        const TBatchOutcome outcome =
            AppendDataFileRecord("x.dat", isInternal ? internal : std::string(ExampleDataFile), options, out);
        EXPECT_TRUE(outcome.Ok) << outcome.Error;
        EXPECT_EQ(outcome.Note, "");
        const std::size_t wheel = out.find("\"Wheel\":{");
        ASSERT_NE(wheel, std::string::npos);
        const std::string cutter = isInternal ? "\"NumberOfTeethCutter\":25,\"RackShiftCoefficient\":-0.2,"
                                                "\"RackShiftCoefficientCutter\":-0.1"
                                              : "\"NumberOfTeethCutter\":null,\"RackShiftCoefficient\":-0.2,"
                                                "\"RackShiftCoefficientCutter\":null";
        EXPECT_NE(out.find(cutter, wheel), std::string::npos) << out.substr(wheel, 200);
        // The pinion never takes the cutter.
        EXPECT_NE(out.find("\"NumberOfTeethCutter\":null"), std::string::npos);
        EXPECT_LT(out.find("\"NumberOfTeethCutter\":null"), wheel);
    }
    // Without --cutter the internal wheel is computed, with a note.
    options.Cutter = false;
    std::string out;
    const TBatchOutcome outcome = AppendDataFileRecord("x.dat", internal, options, out);
    EXPECT_TRUE(outcome.Ok);
    EXPECT_NE(outcome.Note.find("the wheel is internal and no cutter was given"), std::string::npos);
}

// The object that follows "key": in json, braces matched; empty when there is none.
std::string JsonObject(const std::string &json, const std::string &key)
{
    const std::size_t start = json.find("\"" + key + "\":{");
    if (start == std::string::npos)
        return {};
    const std::size_t open = json.find('{', start);
    int depth = 0;
    for (std::size_t i = open; i < json.size(); ++i) {
        depth += json[i] == '{' ? 1 : json[i] == '}' ? -1 : 0;
        if (depth == 0)
            return json.substr(open, i - open + 1);
    }
    return {};
}

// The number of "key": in object, read back; empty for null. Fails the test
// when the key is missing or holds something else.
std::optional<double> JsonNumber(const std::string &object, const std::string &key)
{
    const std::string start = "\"" + key + "\":";
    const std::size_t at = object.find(start);
    if (at == std::string::npos) {
        ADD_FAILURE() << key << " missing in " << object;
        return std::nullopt;
    }
    if (object.compare(at + start.size(), 4, "null") == 0)
        return std::nullopt;
    const char *first = object.data() + at + start.size();
    double value = 0;
    const auto [end, ec] = std::from_chars(first, object.data() + object.size(), value);
    EXPECT_TRUE(ec == std::errc() && (*end == ',' || *end == '}')) << key << " in " << object;
    return value;
}

// Each gear carries the ISO 6336-3 comparison values of the model, exactly,
// and null where the model has none (the internal wheel's YF, YS, products).
TEST(BatchJson, Iso6336ComparisonOfEachGear)
{
    TBatchOptions options;
    options.Format = TBatchFormat::Json;
    options.Cutter = true;
    options.NumberOfTeethCutter = 25;
    options.RackShiftCoefficientCutter = 0;
    for (const bool internal : {false, true}) {
        std::string out;
        const TBatchOutcome outcome =
            AppendDataFileRecord("x.dat", internal ? InternalWheelFile : ExampleDataFile, options, out);
        ASSERT_TRUE(outcome.Ok && outcome.Results) << outcome.Error;
        const TIso6336Comparison iso = Iso6336ComparisonOf(*outcome.Results);
        // The internal wheel is the case of null.
        EXPECT_EQ(iso.Wheel.Iso2019.Product.has_value(), !internal);
        for (const auto &[name, gear] : {std::pair{"Pinion", &iso.Pinion}, std::pair{"Wheel", &iso.Wheel}}) {
            const std::string own = JsonObject(out, name);
            const std::string e2006 = JsonObject(own, "ISO6336_2006");
            const std::string e2019 = JsonObject(own, "ISO6336_2019");
            const struct
            {
                const std::string &Object;
                const char *Key;
                std::optional<double> Expected;
            } rows[] = {
                {own, "RootFactorProduct", gear->RootFactorProduct},
                {e2006, "ToothFormFactor", gear->Iso2006.ToothFormFactor},
                {e2006, "StressCorrectionFactor", gear->Iso2006.StressCorrectionFactor},
                {e2006, "HelixAngleFactor", gear->Iso2006.HelixAngleFactor},
                {e2006, "Product", gear->Iso2006.Product},
                {e2019, "ToothFormFactor", gear->Iso2019.ToothFormFactor},
                {e2019, "StressCorrectionFactor", gear->Iso2019.StressCorrectionFactor},
                {e2019, "HelixAngleFactor", gear->Iso2019.HelixAngleFactor},
                {e2019, "ContactRatioFactor", gear->Iso2019.ContactRatioFactor},
                {e2019, "Product", gear->Iso2019.Product},
            };
            for (const auto &row : rows)
                EXPECT_EQ(JsonNumber(row.Object, row.Key), row.Expected)
                    << (internal ? "internal " : "") << name << " " << row.Key;
            // Nothing else in the editions' objects.
            EXPECT_EQ(std::count(e2006.begin(), e2006.end(), ':'), 4) << e2006;
            EXPECT_EQ(std::count(e2019.begin(), e2019.end(), ':'), 5) << e2019;
        }
    }
    // A failed calculation's partial results carry no comparison.
    const std::string notMeshing = "    2.0000    20.0000    15.0000\r\n"
                                   "    0.7600     0.7600     0.0000     0.0000\r\n"
                                   "   20.0000     0.0000    20.0000\r\n"
                                   " 9999.9990     2.0000  9999.9990     2.5000\r\n"
                                   "   40.0000     0.0000    25.0000\r\n"
                                   " 9999.9990     2.0000  9999.9990     2.5000\r\n"
                                   " 9999.9990    50.0000  9999.9990\r\n";
    std::string out;
    const TBatchOutcome failed = AppendDataFileRecord("x.dat", notMeshing, options, out);
    ASSERT_FALSE(failed.Ok);
    EXPECT_NE(out.find("\"Pinion\":{"), std::string::npos) << out;
    EXPECT_EQ(out.find("ISO6336"), std::string::npos) << out;
    EXPECT_EQ(out.find("RootFactorProduct"), std::string::npos) << out;
}

// ------------------------------------------------------------ shift sweeps

// Records split as the format writes them: a line each, or a block ending in
// a blank line for text.
std::vector<std::string> Records(const std::string &out, TBatchFormat format)
{
    std::vector<std::string> records;
    const std::string end = format == TBatchFormat::Text ? "\n\n" : "\n";
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t next = out.find(end, at);
        const std::size_t stop = next == std::string::npos ? out.size() : next + end.size();
        records.push_back(out.substr(at, stop - at));
        at = stop;
    }
    return records;
}

std::string Shortest(double v)
{
    std::string text;
    AppendShortestNumber(text, v);
    return text;
}

// Each point of a sweep is, bit for bit, the record of the file's pair with
// its x1 and x2 and the file's basic rack, with the shifts after the file's
// name: an entered tip or root diameter is turned into the rack's addendum or
// dedendum at the file's own shifts (worked here from da = d + 2 s (x mn +
// haP), df = d - 2 s (hfP - x mn)), so that the diameters follow the tool.
TEST(BatchShifts, SweepRecordsAreThoseOfDataFilesHoldingTheShifts)
{
    // A 12-tooth pinion on the example's rack: the sweep crosses undercut.
    std::string smallPinion = ExampleDataFile;
    smallPinion.replace(smallPinion.find("   20.0000     0.2000"), 21, "   12.0000     0.2000");
    struct TCase
    {
        const char *Name;
        std::string Text;
        bool Cutter;
    } cases[] = {{"example.dat", ExampleDataFile, false},
                 {"internal.dat", InternalWheelFile, true},
                 {"small pinion.dat", smallPinion, false}};
    for (const TCase &c : cases)
        for (const TBatchFormat format : {TBatchFormat::Text, TBatchFormat::Csv, TBatchFormat::Json}) {
            TBatchOptions plain;
            plain.Format = format;
            plain.Cutter = c.Cutter;
            plain.NumberOfTeethCutter = 25;
            plain.RackShiftCoefficientCutter = 0;
            TBatchOptions sweep = plain;
            sweep.Shift = TShiftMode::Sweep;
            sweep.SweepFrom = -0.6;
            sweep.SweepTo = 0.6;
            sweep.SweepStep = 0.15;
            std::string out;
            AppendDataFileRecord(c.Name, c.Text, sweep, out);
            const std::vector<std::string> records = Records(out, format);
            ASSERT_EQ(records.size(), 9u) << c.Name << "\n" << out;

            const TDataFileParse parse = ParseDataFile(c.Text);
            ASSERT_TRUE(parse.Ok);
            TInputSet input = InputSetOf(parse.Items);
            if (c.Cutter) {
                input.Wheel.NumberOfTeethCutter = 25;
                input.Wheel.RackShiftCoefficientCutter = 0;
            }
            // The diameters of the file's own shifts, also where its tooth root fails.
            TResultSet own;
            try {
                own = Calculate(input);
            } catch (const TCalculationFailure &failure) {
                own = failure.Partial;
            }
            TInputSet rack = input;
            for (const auto &[gear, result] : {std::pair{&rack.Pinion, &own.Pinion}, std::pair{&rack.Wheel, &own.Wheel}}) {
                const double d = result->ReferenceDiameter, s = gear->NumberOfTeeth < 0 ? -1 : 1;
                const double shift = gear->RackShiftCoefficient * rack.NormalModule;
                if (gear->Tip == TEntered::First)
                    gear->Addendum = s * (gear->TipDiameter - d) / 2 - shift;
                if (gear->Root == TEntered::First)
                    gear->Deddendum = s * (d - gear->RootDiameter) / 2 + shift;
                gear->Tip = gear->Root = TEntered::Second;
            }
            const double sum = input.Pinion.RackShiftCoefficient + input.Wheel.RackShiftCoefficient;
            for (std::size_t i = 0; i < records.size(); ++i) {
                TInputSet shifted = input;
                shifted.Pinion.RackShiftCoefficient = -0.6 + 0.15 * double(i);
                shifted.Wheel.RackShiftCoefficient = sum - shifted.Pinion.RackShiftCoefficient;
                const std::string file = FormatDataFile(DataFileItemsOf(shifted));
                // The shifts as the data file holds them.
                const TInputSet read = InputSetOf(ParseDataFile(file).Items);
                const double x1 = read.Pinion.RackShiftCoefficient, x2 = read.Wheel.RackShiftCoefficient;
                TInputSet point = rack;
                TBatchOutcome pointOutcome;
                point.Pinion.RackShiftCoefficient = x1;
                point.Wheel.RackShiftCoefficient = x2;
                std::string expected;
                AppendInputRecord(c.Name, point, plain, nullptr, expected, pointOutcome);
                std::string annotation;
                switch (format) {
                case TBatchFormat::Json:
                    annotation = ",\"sweep\":{\"x1\":" + Shortest(x1) + ",\"x2\":" + Shortest(x2) + "}";
                    break;
                case TBatchFormat::Csv:
                    annotation = "," + Shortest(x1) + "," + Shortest(x2);
                    break;
                case TBatchFormat::Text:
                    annotation = " (x1 = " + Shortest(x1) + ", x2 = " + Shortest(x2) + ")";
                    break;
                }
                const std::size_t at = expected.find(format == TBatchFormat::Csv ? "," : format == TBatchFormat::Json ? ",\"ok\"" : "\n");
                ASSERT_NE(at, std::string::npos);
                expected.insert(at, annotation);
                EXPECT_EQ(records[i], expected) << c.Name << " point " << i;
            }
        }
}

// A sweep's points past the shift at which a tooth is pointed are error
// records naming it and its normal tip thickness, with the results computed
// there; the points before are computed. Spur z 20 / 40, mn 2, haP 2 mm: the
// pinion's san, from the involute tooth thickness at the tip, sat = da (pi /
// 2z + 2 x tan an / z + inv an - inv aa), da = 40 + 4 x + 4, is 0 at x1 =
// 1.2223.
TEST(BatchShifts, PointsWithAPointedToothAreErrors)
{
    const std::string spur = "    2.0000    20.0000     0.0000\n"
                             "    0.7600     0.7600     0.0000     0.0000\n"
                             "   20.0000     0.0000    20.0000\n"
                             " 9999.9990     2.0000  9999.9990     2.5000\n"
                             "   40.0000     0.0000    20.0000\n"
                             " 9999.9990     2.0000  9999.9990     2.5000\n"
                             "   60.0000  9999.9990  9999.9990\n";
    const auto san = [](double x) {
        const double an = 20 * std::acos(-1.0) / 180, db = 40 * std::cos(an), da = 44 + 4 * x;
        const auto inv = [](double a) { return std::tan(a) - a; };
        return da * (std::acos(-1.0) / 40 + 2 * x * std::tan(an) / 20 + inv(an) - inv(std::acos(db / da)));
    };
    TBatchOptions options;
    options.Format = TBatchFormat::Json;
    options.Shift = TShiftMode::Sweep;
    options.SweepFrom = 1.15;
    options.SweepTo = 1.35;
    options.SweepStep = 0.1;
    std::string out;
    const TBatchOutcome outcome = AppendDataFileRecord("spur.dat", spur, options, out);
    EXPECT_FALSE(outcome.Ok);
    const std::vector<std::string> records = Records(out, TBatchFormat::Json);
    ASSERT_EQ(records.size(), 3u) << out;
    const double shifts[] = {1.15, 1.25, 1.35};
    for (std::size_t i = 0; i < 3; ++i) {
        const double x1 = shifts[i];
        const bool pointed = san(x1) <= 0;
        EXPECT_EQ(pointed, x1 > 1.2223) << x1;
        EXPECT_NE(records[i].find(pointed ? "\"ok\":false" : "\"ok\":true"), std::string::npos) << records[i];
        char text[128];
        std::snprintf(text, sizeof text, "The teeth of the pinion are pointed: the normal tip thickness san = %.3f mm",
                      san(x1));
        EXPECT_EQ(records[i].find(text) != std::string::npos, pointed) << text << "\n" << records[i].substr(0, 300);
        // The results computed there come with the error.
        EXPECT_EQ(records[i].find("\"TipToothThickness\":null"), std::string::npos) << x1;
    }
    EXPECT_NE(outcome.Error.find("at 2 points of the sweep"), std::string::npos) << outcome.Error;
}

// The header names the shifts; a file that cannot be read keeps the columns.
TEST(BatchShifts, CsvColumnsAndUnreadFiles)
{
    TBatchOptions options;
    options.Format = TBatchFormat::Csv;
    options.Shift = TShiftMode::Balance;
    std::string out;
    AppendBatchHeader(options, out);
    EXPECT_EQ(out.rfind("file,x1,x2,value,status,", 0), 0u) << out;
    const std::size_t columns = std::count(out.begin(), out.end(), ',');
    out.clear();
    AppendUnreadRecord("gone.dat", "The file gone.dat cannot be opened: no such file", options, out);
    EXPECT_EQ(out.rfind("gone.dat,,,,error,", 0), 0u) << out;
    EXPECT_EQ(std::size_t(std::count(out.begin(), out.end(), ',')), columns) << out;
}

// The balance point's record is computed at exactly its shifts, where the
// pinion's and the wheel's YF YS Ybeta / b agree.
TEST(BatchShifts, BalanceRecordAtTheBalancePoint)
{
    TBatchOptions options;
    options.Format = TBatchFormat::Json;
    options.Shift = TShiftMode::Balance;
    std::string out;
    const TBatchOutcome outcome = AppendDataFileRecord("example.dat", ExampleDataFile, options, out);
    ASSERT_TRUE(outcome.Ok) << outcome.Error;
    const TResultSet &r = *outcome.Results;
    const double x1 = r.Pinion.RackShiftCoefficient, x2 = r.Wheel.RackShiftCoefficient;
    EXPECT_NE(out.find(",\"balance\":{\"x1\":" + Shortest(x1) + ",\"x2\":" + Shortest(x2) + ",\"value\":"),
              std::string::npos)
        << out.substr(0, 200);
    const auto figure = [](const TGearResult &g) {
        return g.ToothFormFactorISO * g.StressCorrectionFactor * g.HelixAngleFactor / g.Facewidth;
    };
    EXPECT_NEAR(figure(r.Pinion) / figure(r.Wheel), 1, 1e-7);
    EXPECT_DOUBLE_EQ(x1 + x2, 0.2 - 0.2);
    // The example's rack shifts add up to 0; at a shift of 1e-6 either way the
    // other gear is the weaker one.
    TInputSet input = *outcome.Input;
    double sides[2];
    for (int k = 0; k < 2; ++k) {
        input.Pinion.RackShiftCoefficient = x1 + (k == 0 ? -1e-6 : 1e-6);
        input.Wheel.RackShiftCoefficient = x2 - (k == 0 ? -1e-6 : 1e-6);
        const TResultSet side = Calculate(input);
        sides[k] = figure(side.Pinion) - figure(side.Wheel);
    }
    EXPECT_LT(sides[0] * sides[1], 0);

    // No balance point: an error naming the range, the shifts null.
    TBatchOptions text = options;
    out.clear();
    std::string never = ExampleDataFile;
    never.replace(never.find("    2.0000"), 10, "    0.0000"); // module 0: nothing computes
    const TBatchOutcome none = AppendDataFileRecord("never.dat", never, text, out);
    EXPECT_FALSE(none.Ok);
    EXPECT_NE(none.Error.find("from -1 to 1.5"), std::string::npos) << none.Error;
    EXPECT_EQ(out.rfind("{\"file\":\"never.dat\",\"balance\":null,\"ok\":false", 0), 0u) << out;
}

} // namespace

namespace {

// The points of a sweep are counted before any is computed, from the
// integers i of x1 = FROM + i * STEP; the counts worked by hand.
TEST(BatchSweep, PointsCountedBeforeComputing)
{
    struct TCase
    {
        double From, To, Step;
        std::size_t Points;
    };
    const std::size_t Beyond = MostSweepPoints + 1;
    const TCase cases[] = {
        {0.1, 0.1, 0.05, 1},
        {-0.6, 0.6, 0.3, 5},
        // -0.1 + 3 * 0.1 is 0.20000000000000004: TO itself is the last point.
        {-0.1, 0.2, 0.1, 4},
        {-1, 1.5, 0.0001, 25001},
        {-1, 1.5, 0.7, 4},
        // At the limit, and one point past it.
        {0, 9.9999, 0.0001, 100000},
        {0, 10, 0.0001, Beyond},
        {0, 1e308, 1e303, Beyond},
        // A step below the spacing of the doubles there (2^944 at 1e300):
        // FROM + i * STEP never passes TO, however long one counts.
        {1e300, 1e300, 1, Beyond},
        // The doubles near 1e17 are 16 apart: FROM + i * STEP stays 1e17
        // while i * STEP is below 8, so 80,001 points, all the same (which
        // the range of the shift refuses, below).
        {1e17, 1e17, 0.0001, 80001},
        {1, 0, 0.1, 0},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(SweepPointCount(c.From, c.To, c.Step), c.Points) << c.From << ":" << c.To << ":" << c.Step;
}

TEST(BatchSweep, RefusedOutsideTheRangeOfTheShift)
{
    struct TCase
    {
        double From, To, Step;
        const char *Problem; // empty: a sweep that runs
    };
    const TCase cases[] = {
        {-1, 1.5, 0.0001, ""},
        {-0.6, 0.6, 0.3, ""},
        {1e300, 1e300, 1, "FROM 1e+300 lies outside -1 ... 1.5"},
        {1e17, 1e17, 0.0001, "FROM 1e+17 lies outside -1 ... 1.5"},
        {0, 10, 0.0001, "TO 10 lies outside -1 ... 1.5"},
        {-1.0001, 0, 0.1, "FROM -1.0001 lies outside"},
        {0, 1.5001, 0.1, "TO 1.5001 lies outside"},
        {0, 1, 0.00001, "STEP must be at least 0.0001"},
        {1, 0, 0.1, "TO is below FROM"},
    };
    for (const TCase &c : cases) {
        const std::string problem = SweepProblem(c.From, c.To, c.Step);
        if (*c.Problem == '\0')
            EXPECT_EQ(problem, "") << c.From << ":" << c.To;
        else
            EXPECT_EQ(problem.rfind(c.Problem, 0), 0u) << problem;
    }
}

// Takes each record of a sweep as it is made and empties the output.
class TTakingSink final : public TRecordSink
{
public:
    void RecordDone(std::string &out) override
    {
        Most = std::max(Most, out.size());
        Taken += out;
        out.clear();
        ++Records;
    }
    std::string Taken;
    std::size_t Most = 0;
    std::size_t Records = 0;
};

// A sweep hands over each record as it is made, so that nothing needs to
// hold all of them; what is handed over is the whole output, byte for byte.
TEST(BatchSweep, RecordsHandedOverAsTheyAreMade)
{
    for (const TBatchFormat format : {TBatchFormat::Text, TBatchFormat::Csv, TBatchFormat::Json}) {
        TBatchOptions options;
        options.Format = format;
        options.Shift = TShiftMode::Sweep;
        options.SweepFrom = -1;
        options.SweepTo = 1.5;
        options.SweepStep = 0.01;
        std::string held;
        const TBatchOutcome whole = AppendDataFileRecord("example.dat", ExampleDataFile, options, held);
        TTakingSink sink;
        std::string out;
        const TBatchOutcome taken = AppendDataFileRecord("example.dat", ExampleDataFile, options, out, &sink);
        EXPECT_EQ(sink.Records, 251u);
        EXPECT_EQ(sink.Taken + out, held);
        EXPECT_EQ(taken.Ok, whole.Ok);
        EXPECT_EQ(taken.Error, whole.Error);
        // One record at a time, never the sweep.
        EXPECT_LT(sink.Most * 100, held.size()) << sink.Most << " of " << held.size();
    }
}

// A value of the table or the columns that is not a finite number makes the
// record an error naming it, in every format; an intermediate value without
// a meaning (the profile shift circle inside the base circle) stays null.
TEST(BatchRecords, NonFiniteValueIsAnErrorNotANumber)
{
    const TInputSet input = InputSetOf(ParseDataFile(ExampleDataFile).Items);
    const TResultSet computed = Calculate(input);
    struct TCase
    {
        void (*Spoil)(TResultSet &);
        const char *Named;
    };
    const TCase cases[] = {
        {[](TResultSet &r) { r.Pinion.TipDiameter = std::numeric_limits<double>::infinity(); },
         "PinionTipDiameter"},
        {[](TResultSet &r) { r.Wheel.ToothFormFactorISO = std::numeric_limits<double>::quiet_NaN(); },
         "WheelToothFormFactorISO"},
        {[](TResultSet &r) { r.GearPair.NormalBaseBacklash = -std::numeric_limits<double>::infinity(); },
         "NormalBaseBacklash"},
        {[](TResultSet &r) { r.GearPair.OverlapRatio = std::numeric_limits<double>::quiet_NaN(); },
         "OverlapRatio"},
    };
    for (const TCase &c : cases)
        for (const TBatchFormat format : {TBatchFormat::Text, TBatchFormat::Csv, TBatchFormat::Json}) {
            TResultSet spoilt = computed;
            c.Spoil(spoilt);
            TBatchOptions options;
            options.Format = format;
            options.Details = format == TBatchFormat::Text;
            std::string out;
            const TBatchOutcome outcome = AppendResultRecord("x.dat", input, spoilt, options, out);
            EXPECT_FALSE(outcome.Ok) << c.Named;
            EXPECT_FALSE(outcome.Results);
            EXPECT_NE(outcome.Error.find(c.Named), std::string::npos) << outcome.Error;
            EXPECT_NE(out.find(outcome.Error.substr(0, 40)), std::string::npos) << out;
            for (const char *word : {"inf", "nan"})
                EXPECT_EQ(out.find(word), std::string::npos) << c.Named << "\n" << out;
        }

    TResultSet undefined = computed;
    undefined.Pinion.ProfileShiftPressureAngle = std::numeric_limits<double>::quiet_NaN();
    TBatchOptions json;
    json.Format = TBatchFormat::Json;
    std::string out;
    const TBatchOutcome outcome = AppendResultRecord("x.dat", input, undefined, json, out);
    EXPECT_TRUE(outcome.Ok) << outcome.Error;
    EXPECT_NE(out.find("\"ProfileShiftPressureAngle\":null"), std::string::npos);
}

} // namespace
