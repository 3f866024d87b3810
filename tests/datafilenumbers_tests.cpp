// The numbers of a data file as ParseDataFile reads them against
// std::from_chars, bit for bit, on tokens of every shape its quick way takes
// and of the shapes next to them that it must leave to the full way.

#include "formats/datafile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

double FromChars(const std::string &token)
{
    const char *first = token.data() + (token[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, ec] = std::from_chars(first, token.data() + token.size(), value);
    EXPECT_TRUE(ec == std::errc() && end == token.data() + token.size()) << token;
    return value;
}

TEST(DataFileNumbers, ReadBitForBitAsFromChars)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> digitCount(1, 19);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> choice(0, 9);
    const char *blanks[] = {" ", "\r\n", "\t", "  \n"};
    for (int file = 0; file < 4000; ++file) {
        std::vector<std::string> tokens;
        std::string text;
        for (int item = 0; item < DataFileItemCount; ++item) {
            std::string token;
            // The reader refuses a facewidth (items 10 and 17) of 0 or less.
            const bool facewidth = item == 9 || item == 16;
            const int sign = choice(random);
            if (sign < 3 && !facewidth)
                token += '-';
            else if (sign == 3)
                token += '+';
            const int count = digitCount(random);
            const int point = std::uniform_int_distribution<int>(0, count)(random);
            for (int i = 0; i < count; ++i) {
                if (i == point)
                    token += '.';
                token += static_cast<char>('0' + digit(random));
            }
            if (facewidth && !(FromChars(token) > 0))
                token += '1';
            if (choice(random) == 0)
                token += "e-3";
            tokens.push_back(token);
            text += token;
            text += blanks[choice(random) % 4];
        }
        const TDataFileParse parse = ParseDataFile(text);
        ASSERT_TRUE(parse.Ok) << parse.Error << "\n" << text;
        for (int item = 0; item < DataFileItemCount; ++item)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(parse.Items[item]),
                      std::bit_cast<std::uint64_t>(FromChars(tokens[item])))
                << tokens[item];
    }
}

TEST(DataFileNumbers, MinusZeroAndLastTokenWithoutBlank)
{
    const TDataFileParse parse = ParseDataFile("-0.0000 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 .5");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    EXPECT_TRUE(std::signbit(parse.Items[0]));
    EXPECT_EQ(parse.Items[0], 0.0);
    EXPECT_EQ(parse.Items[23], 0.5);
    // A token that starts like a plain number but goes on is still refused.
    const TDataFileParse bad = ParseDataFile("1.5x 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23");
    EXPECT_FALSE(bad.Ok);
    EXPECT_NE(bad.Error.find("\"1.5x\" is not a number"), std::string::npos) << bad.Error;
}

} // namespace
