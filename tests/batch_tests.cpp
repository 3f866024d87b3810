// kelvo-batch's formats in memory: numbers as the window shows them and as
// they read back, and file names and messages that would break a CSV or JSON
// line. The program as a whole is checked against stored outputs (batch/).

#include "batch/batchformat.h"
#include "tests/exampledatafile.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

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
    // The worked example of an internal wheel.
    const std::string internal = "    2.0000    20.0000     0.0000\r\n"
                                 "    0.7600     0.7600     0.0000     0.0000\r\n"
                                 "   20.0000     0.0000    20.0000\r\n"
                                 "   44.0000  9999.9990    35.0000  9999.9990\r\n"
                                 "  -60.0000    -0.2000    20.0000\r\n"
                                 "  116.0000  9999.9990   125.0000  9999.9990\r\n"
                                 " 9999.9990     0.0000  9999.9990\r\n";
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

} // namespace
