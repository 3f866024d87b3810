#include "formats/positionfile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(PositionFileFormat, WritesTwoFieldsOfSevenAndCrLf)
{
    struct TCase
    {
        TWindowPosition Position;
        std::string Text;
    };
    const TCase cases[] = {
        {{120, 80}, "    120      80\r\n"},
        {{-1200, 150}, "  -1200     150\r\n"},
        {{0, 0}, "      0       0\r\n"},
        {{-8, 100}, "     -8     100\r\n"},
        {{1234567, -123456}, "1234567 -123456\r\n"},
        {{12345678, 5}, "12345678       5\r\n"},
        {{INT_MIN, INT_MAX}, "-2147483648 2147483647\r\n"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FormatPositionFile(c.Position), c.Text) << c.Position.Left << ", " << c.Position.Top;
    EXPECT_EQ(FormatPositionFile({120, 80}).size(), 17u);
}

TEST(PositionFileParse, AcceptedTexts)
{
    struct TCase
    {
        std::string Text;
        int Left;
        int Top;
    };
    const TCase cases[] = {
        {"    120      80\r\n", 120, 80},
        {"     -8     100\r\n", -8, 100},
        {"-8 100", -8, 100},
        {"-8\t100", -8, 100},
        {"-8\n100", -8, 100},
        {"-8\r\n100\r\n", -8, 100},
        {" \r\n\t -8 \t\r\n  100", -8, 100},
        {"-8 100 garbage", -8, 100},
        {"-8 100\r\n-9 200\r\n", -8, 100},
        {"-8 100 " + std::string(1, '\0'), -8, 100},
        {"+5 +6", 5, 6},
        {"-0 0", 0, 0},
        {"007 0008", 7, 8},
        {"-2147483648 2147483647", INT_MIN, INT_MAX},
        {"0000000000000000000012 3", 12, 3},
    };
    for (const TCase &c : cases) {
        const std::optional<TWindowPosition> position = ParsePositionFile(c.Text);
        ASSERT_TRUE(position.has_value()) << '"' << c.Text << '"';
        EXPECT_EQ(position->Left, c.Left) << '"' << c.Text << '"';
        EXPECT_EQ(position->Top, c.Top) << '"' << c.Text << '"';
    }
}

TEST(PositionFileParse, RejectedTexts)
{
    const std::string cases[] = {
        "",
        " \r\n\t ",
        "abc",
        "120",
        "120 \r\n",
        "120 abc",
        "12abc 80",
        "120 80abc",
        "120,80",
        "1.5 2",
        "0x10 5",
        "- 5 6",
        "+ 5 6",
        "-",
        "+-5 6",
        "5 --6",
        "2147483648 0",
        "0 -2147483649",
        "99999999999999999999 1",
        std::string("5\0 6", 4),
        std::string("\0" "5 6", 4),
    };
    for (const std::string &text : cases)
        EXPECT_FALSE(ParsePositionFile(text).has_value()) << '"' << text << '"';
}

TEST(PositionFileRoundTrip, ReadsBackWhatWasWritten)
{
    const TWindowPosition positions[] = {
        {0, 0}, {120, 80}, {-1200, 150}, {-8, -100000}, {9999999, 1234567}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN},
    };
    for (const TWindowPosition &written : positions) {
        const std::optional<TWindowPosition> read = ParsePositionFile(FormatPositionFile(written));
        ASSERT_TRUE(read.has_value()) << written.Left << ", " << written.Top;
        EXPECT_EQ(read->Left, written.Left);
        EXPECT_EQ(read->Top, written.Top);
    }
}

} // namespace
