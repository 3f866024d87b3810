/*
 * Tests the 24-number data file in both directions. FormatDataFile writes seven CRLF-ended lines
 * of fixed-width fields with four decimals. ParseDataFile reads text back into items, or returns
 * one exact error message. DataFileItemsOf and InputSetOf map an input set to items and back. The
 * helpers build test texts from the example's tokens, joined with other separators or with one
 * token replaced, and Lines splits written text at each CRLF so single lines can be checked; the
 * input-set tests chain writing, reading and Calculate.
 */
#include "formats/datafile.h"
#include "formats/datafileinput.h"
#include "tests/exampledatafile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A spur pair as the window writes it; 9999.999 marks the fields left empty.
const TDataFileItems ExampleItems{2,     20,       15,       0.76, 0.76,     0,     0,      20,
                                  0.2,   30,       46.21,    9999.999, 9999.999, 2.1, 60,     -0.2,
                                  28,    9999.999, 1.6,      118.63, 9999.999, 82.5,  9999.999, 9999.999};

// The text must be exactly what FormatDataFile makes of ExampleItems, and the parser must read it
// back to them.
const std::string ExampleText = ExampleDataFile;

// The example's numbers as separate tokens, to rebuild the file with other
// separators or with one item replaced.
std::vector<std::string> ExampleTokens()
{
    // Same order and values as ExampleItems, each written as the file writes it, so index i here
    // is item i there.
    return {"2.0000",  "20.0000",   "15.0000",   "0.7600",  "0.7600",    "0.0000",  "0.0000",   "20.0000",
            "0.2000",  "30.0000",   "46.2100",   "9999.9990", "9999.9990", "2.1000",  "60.0000",  "-0.2000",
            "28.0000", "9999.9990", "1.6000",    "118.6300", "9999.9990", "82.5000", "9999.9990", "9999.9990"};
}

// The separator goes only between tokens, so the text ends on the last token with no line end,
// which the parser must accept.
std::string Join(const std::vector<std::string> &tokens, const std::string &separator)
{
    std::string text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0)
            text += separator;
        text += tokens[i];
    }
    return text;
}

// The next search starts after the inserted text, so a replacement that contains from is not
// replaced again; e.g. turning each CRLF into CR steps one character past each CR.
std::string ReplaceAll(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// index is zero-based, one less than the item number in the parser's messages; the result is all
// on one line, separated by spaces.
std::string ExampleWithToken(int index, const std::string &token)
{
    std::vector<std::string> tokens = ExampleTokens();
    tokens[index] = token;
    return Join(tokens, " ");
}

// The items expected when ExampleWithToken gives the same index a token that reads as value.
TDataFileItems ExampleWithItem(int index, double value)
{
    TDataFileItems items = ExampleItems;
    items[index] = value;
    return items;
}

// Only CRLF ends a line, and text after the last CRLF is dropped, so the line count also checks
// that every line, the last included, ends in CRLF.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// ---------------------------------------------------------------- writing

TEST(DataFileFormat, WritesTheExampleByteForByte)
{
    // 271 bytes: 24 fields of 10 characters, 17 single spaces between fields on lines of 3, 4, 3,
    // 4, 3, 4 and 3 items, and 7 CRLFs.
    const std::string text = FormatDataFile(ExampleItems);
    EXPECT_EQ(text.size(), 271u);
    EXPECT_EQ(text, ExampleText);
}

TEST(DataFileFormat, InternalWheelTeethAreWrittenNegative)
{
    const std::vector<std::string> lines = Lines(FormatDataFile(ExampleWithItem(14, -60)));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "  -60.0000    -0.2000    28.0000");
}

// One value written as the first item of line 1 next to two zeros: the field
// text, and that the separator stays one space whatever the width.
TEST(DataFileFormat, FieldTextOfOneValue)
{
    struct TCase
    {
        // Field is the exact text of item 1, padding included.
        double Value;
        const char *Field;
    };
    // The cases cover plain fields, wide ones, rounding at the fourth decimal, the sign of tiny
    // values, the unset value and values that are not finite.
    const TCase cases[] = {
        // Fits in ten characters: right-aligned.
        {0, "    0.0000"},
        {1234.5678, " 1234.5678"},
        {-999.99995, "-1000.0000"}, // just above half: the carry widens it to exactly 10
        // Ten characters or more: in full, no leading space.
        {12345.6789, "12345.6789"},
        {-1234.5678, "-1234.5678"},
        {123456.789, "123456.7890"},
        {-12345.6789, "-12345.6789"},
        {1e20, "100000000000000000000.0000"},
        // Correct rounding to four decimals, judged on the exact binary value.
        {0.123456, "    0.1235"},
        {-0.123456, "   -0.1235"},
        {1.00005, "    1.0001"},   // stored a little above the half
        {2.00005, "    2.0000"},   // stored a little below the half
        {-1.00005, "   -1.0001"},
        {0.99995, "    1.0000"},   // rounds up across the decimal point
        {9.99995, "   10.0000"},
        {0.03125, "    0.0312"},   // exact ties go to the even digit, as C's printf does
        {0.09375, "    0.0938"},
        // A minus only before a value that is negative to four decimals.
        {-0.0, "    0.0000"},
        {-0.00001, "    0.0000"},
        {-0.00004999, "    0.0000"},
        {-0.00005001, "   -0.0001"},
        {-1e-300, "    0.0000"},
        {-10.00001, "  -10.0000"},
        // The unset value, also as an angle in degrees.
        {9999.999, " 9999.9990"},
        {572957.7378, "572957.7378"},
        // Not finite: written as unset so the file can be read back.
        {std::numeric_limits<double>::quiet_NaN(), " 9999.9990"},
        {std::numeric_limits<double>::infinity(), " 9999.9990"},
        {-std::numeric_limits<double>::infinity(), " 9999.9990"},
    };
    for (const TCase &c : cases) {
        TDataFileItems items{};
        items[0] = c.Value;
        const std::vector<std::string> lines = Lines(FormatDataFile(items));
        ASSERT_EQ(lines.size(), 7u) << c.Field;
        EXPECT_EQ(lines[0], std::string(c.Field) + "     0.0000     0.0000") << "value " << c.Value;
    }
}

// Numbers wider than ten characters at the start, middle and end of a line and at the end of the
// file.
TEST(DataFileFormat, WideNumbersKeepOneSeparatorAndTheLineEnd)
{
    TDataFileItems items{};
    items[3] = 123456.789;   // first of line 2
    items[4] = -12345.6789;  // inside line 2
    items[6] = 572957.7378;  // last of line 2
    items[23] = -1e15;       // last item of the file
    const std::string text = FormatDataFile(items);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 7u);
    // A wide field pushes the rest of its line right instead of eating into the next field: each
    // is still preceded by exactly one space.
    EXPECT_EQ(lines[1], "123456.7890 -12345.6789     0.0000 572957.7378");
    EXPECT_EQ(lines[6], "    0.0000     0.0000 -1000000000000000.0000");
    // The file still ends in CRLF after a 22-character last field.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// ---------------------------------------------------------------- reading

TEST(DataFileParse, AcceptedTexts)
{
    // Each case must read without error into Expected, compared exactly item by item.
    struct TCase
    {
        const char *Name;
        std::string Text;
        TDataFileItems Expected;
    };
    // denorm_min is the smallest positive double, about 4.94e-324, the value the denormal cases
    // must give.
    const double denormMin = std::numeric_limits<double>::denorm_min();
    // 400 zeros make a mantissa far longer than a double holds: 2 followed by 400 zeros times
    // 1e-400 is exactly 2, while 0. followed by 400 zeros and then 1 is 1e-401, which underflows
    // to 0.
    const std::string manyZeros(400, '0');
    // Accepted: any run of white space as the separator, CR, LF or CRLF line ends, one leading
    // UTF-8 byte order mark, anything after the 24th number, signs, exponents, digits missing on
    // one side of the point, and correctly rounded values.
    const TCase cases[] = {
        {"the example", ExampleText, ExampleItems},
        {"line feeds only", ReplaceAll(ExampleText, "\r\n", "\n"), ExampleItems},
        {"carriage returns only", ReplaceAll(ExampleText, "\r\n", "\r"), ExampleItems},
        {"all on one line", Join(ExampleTokens(), " "), ExampleItems},
        {"tabs", Join(ExampleTokens(), "\t"), ExampleItems},
        {"runs of mixed white space", Join(ExampleTokens(), "  \r\n\t\v\f  "), ExampleItems},
        {"no line end after the last number", Join(ExampleTokens(), "\r\n"), ExampleItems},
        {"leading white space", " \r\n\t  " + ExampleText, ExampleItems},
        {"text after the 24th number", ExampleText + "garbage 1,5 abc\nmore", ExampleItems},
        {"a 25th number", ExampleText + "   5.0000\r\n", ExampleItems},
        {"NUL after the 24th number", ExampleText + std::string("\0\0x", 3), ExampleItems},
        {"garbage glued after the 24th number's separator", Join(ExampleTokens(), " ") + " 12abc", ExampleItems},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" + ExampleText, ExampleItems},
        {"byte order mark before white space", "\xEF\xBB\xBF \r\n" + ExampleText, ExampleItems},
        {"exponents",
         ReplaceAll(ReplaceAll(Join(ExampleTokens(), " "), "2.0000 20.0000 15.0000", "2e0 2.0E1 1.5e+1"),
                    "9999.9990", "9.999999E3"),
         ExampleItems},
        {"negative exponents", ExampleWithToken(3, "76e-2"), ExampleItems},
        {"plus signs", ExampleWithToken(0, "+2") + " ", ExampleItems},
        {"plus on exponent and mantissa", ExampleWithToken(14, "+6.0e+1"), ExampleItems},
        {"no digits before the point", ExampleWithToken(8, ".2"), ExampleItems},
        {"negative without digits before the point", ExampleWithToken(15, "-.2"), ExampleItems},
        {"no digits after the point", ExampleWithToken(9, "30."), ExampleItems},
        {"point then exponent", ExampleWithToken(9, "3.e1"), ExampleItems},
        {"leading zeros", ExampleWithToken(11, "0009999.9990"), ExampleItems},
        {"more decimals than written", ExampleWithToken(2, "15.00000000000000000000001"), ExampleItems},
        {"long exact mantissa", ExampleWithToken(0, "2" + manyZeros + "e-400"), ExampleItems},
        // Correct rounding: the exact decimal of the double nearest 0.1, and
        // 2^53 + 1 which lies halfway between two doubles (ties to even).
        {"exact decimal of a double", ExampleWithToken(8, "0.1000000000000000055511151231257827021181583404541015625"),
         ExampleWithItem(8, 0.1)},
        {"halfway between two doubles", ExampleWithToken(8, "9007199254740993"),
         ExampleWithItem(8, 9007199254740992.0)},
        {"largest double", ExampleWithToken(8, "1.7976931348623157e308"),
         ExampleWithItem(8, std::numeric_limits<double>::max())},
        // Too small for a double: read as the nearest one, a denormal or zero.
        {"smallest denormal", ExampleWithToken(8, "4.9406564584124654e-324"), ExampleWithItem(8, denormMin)},
        {"rounds up to the smallest denormal", ExampleWithToken(8, "3e-324"), ExampleWithItem(8, denormMin)},
        {"underflow to zero", ExampleWithToken(8, "1e-400"), ExampleWithItem(8, 0)},
        {"underflow with a huge exponent", ExampleWithToken(8, "-7e-99999999999999999999"), ExampleWithItem(8, 0)},
        {"underflow written out", ExampleWithToken(8, "0." + manyZeros + "1"), ExampleWithItem(8, 0)},
        {"zero with a huge exponent", ExampleWithToken(8, "0e99999999999999999999"), ExampleWithItem(8, 0)},
    };
    for (const TCase &c : cases) {
        const TDataFileParse parsed = ParseDataFile(c.Text);
        EXPECT_TRUE(parsed.Ok) << c.Name << ": " << parsed.Error;
        EXPECT_EQ(parsed.Error, "") << c.Name;
        // EXPECT_EQ on doubles fails on a difference of even one unit in the last place, which the
        // rounding cases rely on.
        for (int i = 0; i < DataFileItemCount; ++i)
            EXPECT_EQ(parsed.Items[i], c.Expected[i]) << c.Name << ", item " << i + 1;
    }
}

// -0 equals 0 under ==, so signbit is the only way to see the sign.
TEST(DataFileParse, SignOfZeroIsKept)
{
    EXPECT_TRUE(std::signbit(ParseDataFile(ExampleWithToken(5, "-0.0000")).Items[5]));
    // -1e-400 underflows to zero yet keeps its minus, unlike +1e-400.
    EXPECT_TRUE(std::signbit(ParseDataFile(ExampleWithToken(5, "-1e-400")).Items[5]));
    EXPECT_FALSE(std::signbit(ParseDataFile(ExampleWithToken(5, "1e-400")).Items[5]));
}

TEST(DataFileParse, RejectedTexts)
{
    struct TCase
    {
        const char *Name;
        std::string Text;
        std::string Error;
    };
    std::vector<std::string> tokens = ExampleTokens();
    // Joins the first count tokens, so the text ends after count numbers.
    const auto firstTokens = [&tokens](std::size_t count) {
        return Join(std::vector<std::string>(tokens.begin(), tokens.begin() + count), " ");
    };
    // The token shown in a message is cut to at most 20 bytes followed by "...", never inside a
    // character; invisible characters are written as their code point, bytes that are not valid
    // UTF-8 as \xHH, and only the first fault in file order is reported.
    const TCase cases[] = {
        {"empty", "", "the file holds no numbers"},
        {"only white space", " \r\n\t\r\n  ", "the file holds no numbers"},
        {"one number", "2.0000\r\n", "item 2 of 24 (line 1, number 2) is missing: the file ends after 1 number"},
        {"ends early", firstTokens(4), "item 5 of 24 (line 2, number 2) is missing: the file ends after 4 numbers"},
        {"ends after a line", firstTokens(7) + "\r\n",
         "item 8 of 24 (line 3, number 1) is missing: the file ends after 7 numbers"},
        {"last item missing", firstTokens(23) + "\r\n",
         "item 24 of 24 (line 7, number 3) is missing: the file ends after 23 numbers"},
        {"word at the end of a line", ExampleWithToken(6, "abc"),
         "item 7 of 24 (line 2, number 4): \"abc\" is not a number"},
        {"word at the start of a line", ExampleWithToken(7, "abc"),
         "item 8 of 24 (line 3, number 1): \"abc\" is not a number"},
        {"decimal comma", ExampleWithToken(0, "1,5"),
         "item 1 of 24 (line 1, number 1): \"1,5\" is not a number (the decimal point must be \".\")"},
        {"inf", ExampleWithToken(23, "inf"), "item 24 of 24 (line 7, number 3): \"inf\" is not a number"},
        {"infinity", ExampleWithToken(23, "-Infinity"),
         "item 24 of 24 (line 7, number 3): \"-Infinity\" is not a number"},
        {"nan", ExampleWithToken(10, "nan"), "item 11 of 24 (line 4, number 1): \"nan\" is not a number"},
        {"hexadecimal float", ExampleWithToken(13, "0x1p3"),
         "item 14 of 24 (line 4, number 4): \"0x1p3\" is not a number"},
        {"hexadecimal", ExampleWithToken(1, "0x10"), "item 2 of 24 (line 1, number 2): \"0x10\" is not a number"},
        {"double minus", ExampleWithToken(2, "--1"), "item 3 of 24 (line 1, number 3): \"--1\" is not a number"},
        {"plus minus", ExampleWithToken(2, "+-1"), "item 3 of 24 (line 1, number 3): \"+-1\" is not a number"},
        {"sign alone", ExampleWithToken(2, "-"), "item 3 of 24 (line 1, number 3): \"-\" is not a number"},
        {"point alone", ExampleWithToken(2, "."), "item 3 of 24 (line 1, number 3): \".\" is not a number"},
        {"sign and point", ExampleWithToken(2, "+."), "item 3 of 24 (line 1, number 3): \"+.\" is not a number"},
        {"exponent without digits", ExampleWithToken(16, "1e"),
         "item 17 of 24 (line 5, number 3): \"1e\" is not a number"},
        {"exponent sign without digits", ExampleWithToken(16, "1e+"),
         "item 17 of 24 (line 5, number 3): \"1e+\" is not a number"},
        {"exponent alone", ExampleWithToken(16, "e5"), "item 17 of 24 (line 5, number 3): \"e5\" is not a number"},
        {"fractional exponent", ExampleWithToken(16, "1e5.5"),
         "item 17 of 24 (line 5, number 3): \"1e5.5\" is not a number"},
        {"two points", ExampleWithToken(16, "1.2.3"), "item 17 of 24 (line 5, number 3): \"1.2.3\" is not a number"},
        {"letters glued to a number", ExampleWithToken(17, "12abc"),
         "item 18 of 24 (line 6, number 1): \"12abc\" is not a number"},
        {"overflow", ExampleWithToken(3, "1e400"), "item 4 of 24 (line 2, number 1): \"1e400\" is too large to be stored"},
        {"negative overflow", ExampleWithToken(3, "-1.8e308"),
         "item 4 of 24 (line 2, number 1): \"-1.8e308\" is too large to be stored"},
        {"overflow written out", ExampleWithToken(3, "1" + std::string(400, '0')),
         "item 4 of 24 (line 2, number 1): \"1" + std::string(19, '0') + "...\" is too large to be stored"},
        {"NUL inside a number", ExampleWithToken(2, std::string("1\0" "5", 3)),
         "item 3 of 24 (line 1, number 3): \"1\\x005\" is not a number"},
        {"NUL as a separator", "2.0000" + std::string(1, '\0') + "20.0000",
         "item 1 of 24 (line 1, number 1): \"2.0000\\x0020.0000\" is not a number"},
        {"long garbage is cut", ExampleWithToken(0, std::string(1000, 'x')),
         "item 1 of 24 (line 1, number 1): \"" + std::string(20, 'x') + "...\" is not a number"},
        {"a cut never splits a UTF-8 character", ExampleWithToken(0, std::string(19, 'x') + "\xC2\xB0" "C"),
         "item 1 of 24 (line 1, number 1): \"" + std::string(19, 'x') + "...\" is not a number"},
        {"first fault wins", ExampleWithToken(4, "abc") + " 1e400",
         "item 5 of 24 (line 2, number 2): \"abc\" is not a number"},
        // What cannot be seen is shown: invisible characters by their code, bytes that are no UTF-8 by value.
        {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + Join(ExampleTokens(), " "),
         "item 1 of 24 (line 1, number 1): \"<U+FEFF>2.0000\" is not a number"},
        {"byte order mark inside", ExampleWithToken(3, "0.76\xEF\xBB\xBF"),
         "item 4 of 24 (line 2, number 1): \"0.76<U+FEFF>\" is not a number"},
        {"UTF-16 byte order mark", "\xFF\xFE" + Join(ExampleTokens(), " "),
         "item 1 of 24 (line 1, number 1): \"\\xFF\\xFE2.0000\" is not a number"},
        {"non-breaking space as a separator", ExampleWithToken(0, "2.0\xC2\xA0" "20.0"),
         "item 1 of 24 (line 1, number 1): \"2.0<U+00A0>20.0\" is not a number"},
        {"zero-width space", ExampleWithToken(5, "\xE2\x80\x8B" "0"),
         "item 6 of 24 (line 2, number 3): \"<U+200B>0\" is not a number"},
        {"narrow no-break space and word joiner", ExampleWithToken(5, "1\xE2\x80\xAF" "0\xE2\x81\xA0"),
         "item 6 of 24 (line 2, number 3): \"1<U+202F>0<U+2060>\" is not a number"},
        {"ideographic space", ExampleWithToken(5, "1\xE3\x80\x80"),
         "item 6 of 24 (line 2, number 3): \"1<U+3000>\" is not a number"},
        {"soft hyphen and direction mark", ExampleWithToken(5, "\xC2\xAD" "1\xE2\x80\x8F"),
         "item 6 of 24 (line 2, number 3): \"<U+00AD>1<U+200F>\" is not a number"},
        {"tag character beyond the first plane", ExampleWithToken(5, "1\xF3\xA0\x80\x81"),
         "item 6 of 24 (line 2, number 3): \"1<U+E0001>\" is not a number"},
        {"C1 control", ExampleWithToken(5, "1\xC2\x85"),
         "item 6 of 24 (line 2, number 3): \"1<U+0085>\" is not a number"},
        {"Latin-1 byte, no UTF-8", ExampleWithToken(5, "1\xB0"),
         "item 6 of 24 (line 2, number 3): \"1\\xB0\" is not a number"},
        {"overlong encoding", ExampleWithToken(5, "\xC0\xAE" "5"),
         "item 6 of 24 (line 2, number 3): \"\\xC0\\xAE5\" is not a number"},
        {"encoded surrogate", ExampleWithToken(5, "\xED\xA0\x80"),
         "item 6 of 24 (line 2, number 3): \"\\xED\\xA0\\x80\" is not a number"},
        {"cut short at the end", ExampleWithToken(23, "1\xE2\x80"),
         "item 24 of 24 (line 7, number 3): \"1\\xE2\\x80\" is not a number"},
        {"visible characters stay as they are", ExampleWithToken(5, "1,5\xC2\xB0" "C"),
         "item 6 of 24 (line 2, number 3): \"1,5\xC2\xB0" "C\" is not a number (the decimal point must be \".\")"},
        {"long run of invisible characters is cut", ExampleWithToken(0, std::string(30, '\x01')),
         "item 1 of 24 (line 1, number 1): \"" + [] {
             // Thirty control bytes are cut after twenty, each shown as \x01, so the expected text
             // is built in a loop.
             std::string shown;
             for (int i = 0; i < 20; ++i)
                 shown += "\\x01";
             return shown;
         }() + "...\" is not a number"},
        {"a cut never splits an invisible character", ExampleWithToken(0, std::string(18, 'x') + "\xEF\xBB\xBF"),
         "item 1 of 24 (line 1, number 1): \"" + std::string(18, 'x') + "...\" is not a number"},
    };
    // A failure must leave Ok false, and the error is compared in full, not as a prefix.
    for (const TCase &c : cases) {
        const TDataFileParse parsed = ParseDataFile(c.Text);
        EXPECT_FALSE(parsed.Ok) << c.Name;
        EXPECT_EQ(parsed.Error, c.Error) << c.Name;
    }
}

// ---------------------------------------------------------------- round trip

TEST(DataFileRoundTrip, ReadsBackTheValuesRoundedToFourDecimals)
{
    // Values at the writer's rounding edges: halves stored above and below, exact ties, tiny
    // negatives, numbers wider than the field, and the unset value.
    const TDataFileItems written{0.123456, 2.00005,   1.00005,  -0.00001,   123456.789,  9999.999,
                                 572957.7378, 1e20,   -12345.67891, 3.14159265, -999.99995, 0.99995,
                                 1e-300,  -1e-300,    0.03125,  0.09375,    20,          -60,
                                 0.5,     1234567.891234, 2.5e-5, -2.5e-5, 46.21,       118.63};
    // Each value as four decimals make it, e.g. 2.00005 becomes 2.0 because its stored double lies
    // below the half, and -1e-300 becomes +0, not -0.
    const TDataFileItems expected{0.1235,  2.0,       1.0001,   0.0,        123456.789,  9999.999,
                                  572957.7378, 1e20,  -12345.6789, 3.1416,  -1000.0,     1.0,
                                  0.0,     0.0,       0.0312,   0.0938,     20,          -60,
                                  0.5,     1234567.8912, 0.0,   0.0,        46.21,       118.63};
    const std::string text = FormatDataFile(written);
    const TDataFileParse parsed = ParseDataFile(text);
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    // == alone would let -0 pass for 0, so the sign bit is compared too.
    for (int i = 0; i < DataFileItemCount; ++i)
        EXPECT_TRUE(parsed.Items[i] == expected[i] && std::signbit(parsed.Items[i]) == std::signbit(expected[i]))
            << "item " << i + 1 << " written " << written[i] << " read " << parsed.Items[i];
    // Writing the read items again gives the same bytes: values already at four decimals are
    // stable.
    EXPECT_EQ(FormatDataFile(parsed.Items), text);
}

TEST(DataFileRoundTrip, UnsetValueComesBackExactly)
{
    TDataFileItems items;
    // Every item is set to the unset value 9999.999.
    items.fill(9999.999);
    const TDataFileParse parsed = ParseDataFile(FormatDataFile(items));
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    // Exact equality: the written 9999.9990 must parse to the very same double, not to a
    // neighbour.
    for (const double value : parsed.Items)
        EXPECT_TRUE(value == 9999.999);
}

// ---------------------------------------------------------------- input set

// Every quantity of the input set, by name, for comparing two sets.
std::vector<std::pair<std::string, double>> Quantities(const TInputSet &s)
{
    // Enums are cast to double so that one list of pairs covers every member; the order is fixed,
    // so the same index names the same quantity in two lists.
    std::vector<std::pair<std::string, double>> q = {
        {"NormalModule", s.NormalModule}, {"NormalPressureAngle", s.NormalPressureAngle},
        {"HelixAngle", s.HelixAngle}, {"CenterDistance", s.CenterDistance},
        {"NormalBaseBacklash", s.NormalBaseBacklash}, {"TransverseBaseBacklash", s.TransverseBaseBacklash},
        {"Arrangement", static_cast<double>(s.Arrangement)}};
    // Pinion and wheel share one list of names, told apart by their prefix.
    for (auto [gear, name] : {std::pair{&s.Pinion, "Pinion."}, std::pair{&s.Wheel, "Wheel."}}) {
        const std::string n = name;
        q.insert(q.end(), {{n + "NumberOfTeeth", gear->NumberOfTeeth},
                           {n + "RackShiftCoefficient", gear->RackShiftCoefficient},
                           {n + "Facewidth", gear->Facewidth},
                           {n + "TipDiameter", gear->TipDiameter},
                           {n + "Addendum", gear->Addendum},
                           {n + "RootDiameter", gear->RootDiameter},
                           {n + "Deddendum", gear->Deddendum},
                           {n + "RootFilletRadius", gear->RootFilletRadius},
                           {n + "ResidualFilletUndercut", gear->ResidualFilletUndercut},
                           {n + "NumberOfTeethCutter", gear->NumberOfTeethCutter},
                           {n + "RackShiftCoefficientCutter", gear->RackShiftCoefficientCutter},
                           {n + "Tip", static_cast<double>(gear->Tip)},
                           {n + "Root", static_cast<double>(gear->Root)}});
    }
    return q;
}

// Compares the lists position by position and reports each differing quantity by name; both lists
// come from Quantities, so their sizes agree.
void ExpectSameInputSet(const TInputSet &actual, const TInputSet &expected, const std::string &what)
{
    const auto a = Quantities(actual);
    const auto e = Quantities(expected);
    ASSERT_EQ(a.size(), e.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].second, e[i].second) << what << ": " << a[i].first;
}

// Pinion and wheel differ in every item, and each choice of one set is the
// other's, so that swapped items or alternatives in reader or writer show.
struct TInputSetCase
{
    const char *Name;
    TInputSet Entered;   // as the window holds it, stale values in the alternatives not entered
    const char *File;    // the bytes written
    TInputSet Read;      // what reading the file gives
};

std::vector<TInputSetCase> InputSetCases()
{
    // a: a pinion with tip diameter and dedendum entered, an internal wheel with addendum and root
    // diameter entered, and the arrangement by normal base backlash; each alternative not entered
    // holds a stale value.
    TInputSet a;
    a.NormalModule = 2.5;
    a.NormalPressureAngle = DegreesToRadians(20.5);
    a.HelixAngle = DegreesToRadians(12.25);
    // Initializer order: teeth, rack shift, facewidth, tip diameter, addendum, root diameter,
    // dedendum, fillet radius, residual undercut, cutter teeth, cutter rack shift, tip choice,
    // root choice.
    a.Pinion = {17, 0.15, 31, 44.25, 9.1, 33.3, 2.6, 0.38, 0.01, 21, 0.05, TEntered::First, TEntered::Second};
    a.Wheel = {-53, -0.35, 29, 130.5, 1.85, 141.75, 7.7, 0.45, 0.02, 22, 0.06, TEntered::Second, TEntered::First};
    a.CenterDistance = 41.125;
    a.NormalBaseBacklash = 0.125;
    a.TransverseBaseBacklash = 0.333;
    a.Arrangement = TEntered::Second;
    // What reading the file gives: every alternative not entered comes back unset, and so do the
    // cutter values, which no file item holds.
    TInputSet aRead = a;
    aRead.Pinion = {17, 0.15, 31, 44.25, UnsetValue, UnsetValue, 2.6, 0.38, 0.01, UnsetValue, UnsetValue,
                    TEntered::First, TEntered::Second};
    aRead.Wheel = {-53, -0.35, 29, UnsetValue, 1.85, 141.75, UnsetValue, 0.45, 0.02, UnsetValue, UnsetValue,
                   TEntered::Second, TEntered::First};
    // The centre distance is not the entered arrangement, and the transverse base backlash is
    // never written from the set.
    aRead.CenterDistance = UnsetValue;
    aRead.TransverseBaseBacklash = UnsetValue;

    // b mirrors a: each choice is the other one, the wheel is external, and the arrangement is by
    // centre distance.
    TInputSet b;
    b.NormalModule = 3;
    b.NormalPressureAngle = DegreesToRadians(25);
    b.HelixAngle = DegreesToRadians(-8.5);
    b.Pinion = {23, -0.05, 18.5, 77.7, 2.95, 66.6, 3.05, 0.9, 0.03, 24, 0.07, TEntered::Second, TEntered::First};
    b.Wheel = {71, 0.45, 17.5, 222.25, 8.8, 55.5, 3.45, 1.1, 0.04, 25, 0.08, TEntered::First, TEntered::Second};
    b.CenterDistance = 142.0625;
    b.NormalBaseBacklash = 0.2;
    b.TransverseBaseBacklash = 0.25;
    b.Arrangement = TEntered::First;
    TInputSet bRead = b;
    bRead.Pinion = {23, -0.05, 18.5, UnsetValue, 2.95, 66.6, UnsetValue, 0.9, 0.03, UnsetValue, UnsetValue,
                    TEntered::Second, TEntered::First};
    bRead.Wheel = {71, 0.45, 17.5, 222.25, UnsetValue, UnsetValue, 3.45, 1.1, 0.04, UnsetValue, UnsetValue,
                   TEntered::First, TEntered::Second};
    // Both backlashes come back unset, since the centre distance is the entered arrangement.
    bRead.NormalBaseBacklash = UnsetValue;
    bRead.TransverseBaseBacklash = UnsetValue;

    // Item order over the seven lines: module and the two angles in degrees; both fillet radii,
    // then both residual undercuts; pinion teeth, rack shift and facewidth; pinion tip and root
    // values; the same two lines for the wheel; centre distance and the two backlashes.
    return {
        {"internal wheel, backlash entered", a,
         "    2.5000    20.5000    12.2500\r\n"
         "    0.3800     0.4500     0.0100     0.0200\r\n"
         "   17.0000     0.1500    31.0000\r\n"
         "   44.2500  9999.9990  9999.9990     2.6000\r\n"
         "  -53.0000    -0.3500    29.0000\r\n"
         " 9999.9990     1.8500   141.7500  9999.9990\r\n"
         " 9999.9990     0.1250  9999.9990\r\n",
         aRead},
        {"external wheel, centre distance entered", b,
         "    3.0000    25.0000    -8.5000\r\n"
         "    0.9000     1.1000     0.0300     0.0400\r\n"
         "   23.0000    -0.0500    18.5000\r\n"
         " 9999.9990     2.9500    66.6000  9999.9990\r\n"
         "   71.0000     0.4500    17.5000\r\n"
         "  222.2500  9999.9990  9999.9990     3.4500\r\n"
         "  142.0625  9999.9990  9999.9990\r\n",
         bRead},
    };
}

TEST(DataFileInputSet, WritesTheEnteredValuesAndReadsThemBack)
{
    for (const TInputSetCase &c : InputSetCases()) {
        // The stale values must not reach the file, which holds the unset value in their place.
        const std::string text = FormatDataFile(DataFileItemsOf(c.Entered));
        EXPECT_EQ(text, c.File) << c.Name;
        const TDataFileParse parsed = ParseDataFile(text);
        ASSERT_TRUE(parsed.Ok) << c.Name << ": " << parsed.Error;
        // InputSetOf turns the items into a set, choosing each alternative from which of its items
        // are set.
        const TInputSet read = InputSetOf(parsed.Items);
        ExpectSameInputSet(read, c.Read, c.Name);
        // Written again, the set read gives the same bytes.
        EXPECT_EQ(FormatDataFile(DataFileItemsOf(read)), c.File) << c.Name;
        // And the same results as the set it was written from.
        const TResultSet fromWindow = Calculate(c.Entered);
        const TResultSet fromFile = Calculate(read);
        EXPECT_EQ(fromFile.Pinion.ToothFormFactorISO, fromWindow.Pinion.ToothFormFactorISO) << c.Name;
        EXPECT_EQ(fromFile.Wheel.StressCorrectionFactor, fromWindow.Wheel.StressCorrectionFactor) << c.Name;
    }
}

// In the example, the pinion's tip diameter 46.21 is set, so its tip is First, and its root
// diameter is unset, so its root is Second; the wheel is the other way round, and the centre
// distance 82.5 makes the arrangement First.
TEST(DataFileInputSet, EachChoiceIsDecidedByItsFirstItem)
{
    const TDataFileParse example = ParseDataFile(ExampleText);
    ASSERT_TRUE(example.Ok);
    const TInputSet read = InputSetOf(example.Items);
    EXPECT_EQ(read.Pinion.Tip, TEntered::First);
    EXPECT_EQ(read.Pinion.Root, TEntered::Second);
    EXPECT_EQ(read.Wheel.Tip, TEntered::Second);
    EXPECT_EQ(read.Wheel.Root, TEntered::First);
    EXPECT_EQ(read.Arrangement, TEntered::First);
    // The file holds degrees and the set holds radians, converted exactly: 20 becomes
    // DegreesToRadians(20).
    EXPECT_EQ(read.NormalPressureAngle, DegreesToRadians(20));
    EXPECT_EQ(FormatDataFile(DataFileItemsOf(read)), ExampleText);

    // Both alternatives unset: the second is the entered one, unset; the
    // second's value is taken whatever the first holds.
    TDataFileItems items = example.Items;
    // Both pinion tip items unset: the choice falls to the second, which stays unset.
    items[10] = UnsetValue;
    items[11] = UnsetValue;
    // Wheel tip diameter 130 set: the tip is First, while the addendum 2.5 is still kept.
    items[17] = 130;
    items[18] = 2.5;
    // Centre distance and normal base backlash unset, transverse base backlash 0.12 set.
    items[21] = UnsetValue;
    items[22] = UnsetValue;
    items[23] = 0.12;
    const TInputSet unset = InputSetOf(items);
    EXPECT_EQ(unset.Pinion.Tip, TEntered::Second);
    EXPECT_EQ(unset.Pinion.Addendum, UnsetValue);
    EXPECT_EQ(unset.Wheel.Tip, TEntered::First);
    EXPECT_EQ(unset.Wheel.Addendum, 2.5);
    EXPECT_EQ(unset.Arrangement, TEntered::Second);
    EXPECT_EQ(unset.NormalBaseBacklash, UnsetValue);
    // A transverse base backlash is read and becomes the arrangement's input.
    EXPECT_EQ(unset.TransverseBaseBacklash, 0.12);
    // No file item holds cutter values, so they read as unset.
    EXPECT_EQ(unset.Pinion.NumberOfTeethCutter, UnsetValue);
}

} // namespace

// A facewidth of 0 or less is refused with the item and the reason, as a
// token that is no number is; one not entered (the unset value) and the
// smallest a file holds are read.
TEST(DataFileParse, FacewidthOfZeroOrLessIsRefused)
{
    // Index is the zero-based token of ExampleTokens, 9 for the pinion's facewidth and 16 for the
    // wheel's; Error is the full message.
    const struct
    {
        int Index;
        const char *Token;
        const char *Error; // nullptr: read
    } cases[] = {
        {9, "0.0000", "item 10 of 24 (line 3, number 3): the facewidth of the pinion b = 0 mm must be greater than 0"},
        {9, "-0.0000", "item 10 of 24 (line 3, number 3): the facewidth of the pinion b = -0 mm must be greater than 0"},
        {16, "-25.0000",
         "item 17 of 24 (line 5, number 3): the facewidth of the wheel b = -25 mm must be greater than 0"},
        {16, "1e-400", "item 17 of 24 (line 5, number 3): the facewidth of the wheel b = 0 mm must be greater than 0"},
        {9, "0.0001", nullptr},
        {16, "9999.9990", nullptr},
        // Other items may be 0 or negative.
        {8, "-0.5000", nullptr},
        {23, "0.0000", nullptr},
    };
    // -0.0000 is refused and shown as -0, and 1e-400 underflows to 0 and is refused too, while
    // 0.0001 and the unset 9999.9990 pass; the rack shift and the last item accept values of 0 or
    // less.
    for (const auto &c : cases) {
        const TDataFileParse parsed = ParseDataFile(ExampleWithToken(c.Index, c.Token));
        EXPECT_EQ(parsed.Ok, c.Error == nullptr) << c.Token;
        // On success the error must be empty, not merely ignored.
        EXPECT_EQ(parsed.Error, c.Error ? c.Error : "") << c.Token;
    }
}

// The items refused are the facewidths of the input set: an input set with a
// facewidth of 0 written by the window's table is not read back.
TEST(DataFileParse, FacewidthItemsAreTheInputSetsFacewidths)
{
    // For each gear in turn, the facewidth set through the input set must land in an item the
    // parser refuses, and the error must name that same gear.
    for (const bool wheel : {false, true}) {
        // The example items as an input set, so every other value is one the parser accepts.
        TInputSet input = InputSetOf(ExampleItems);
        (wheel ? input.Wheel : input.Pinion).Facewidth = 0;
        const TDataFileParse parsed = ParseDataFile(FormatDataFile(DataFileItemsOf(input)));
        EXPECT_FALSE(parsed.Ok);
        EXPECT_NE(parsed.Error.find(wheel ? "facewidth of the wheel" : "facewidth of the pinion"), std::string::npos)
            << parsed.Error;
    }
}
