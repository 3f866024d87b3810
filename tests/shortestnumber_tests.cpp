// The quick shortest text of kelvo-batch's csv and json numbers against
// std::to_chars, byte for byte, on hard and random doubles; and, apart from
// to_chars, that each text reads back to its double and that one digit fewer
// does not. KELVO_SHORTEST_SWEEP=N widens the random part to N values for a
// sweep by hand.

#include "batch/shortestnumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Reference(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "?";
}

// Where the quick way must decide: zero, and normal doubles from 2^-17 to below 2^53.
bool InRange(double value)
{
    const double size = std::fabs(value);
    return size == 0 || (size >= 0x1p-17 && size < 0x1p53);
}

// The significant digits of a text: those of its mantissa without sign,
// point and leading zeros, and without the trailing zeros of a whole number.
int SignificantDigits(const std::string &text)
{
    const std::string mantissa = text.substr(0, text.find('e'));
    std::string digits;
    for (const char c : mantissa)
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0'))
            digits += c;
    if (mantissa.find('.') == std::string::npos)
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    return static_cast<int>(digits.size());
}

struct TTally
{
    long long Checked = 0, InRange = 0;
};

void Check(double value, TTally &tally)
{
    const std::string expected = Reference(value);
    std::string shown;
    AppendShortestNumber(shown, value);
    ASSERT_EQ(shown, expected) << std::hexfloat << value;
    ++tally.Checked;
    char fast[ShortestNumberRoom];
    char *end = WriteShortestNumber(fast, value);
    if (!InRange(value) || std::isnan(value)) {
        ASSERT_EQ(end, nullptr) << "decided out of its range: " << std::hexfloat << value;
        return;
    }
    ++tally.InRange;
    // Within its range the quick way decides everything, ties included.
    ASSERT_NE(end, nullptr) << "left to to_chars: " << std::hexfloat << value;
    const std::string text(fast, end);
    ASSERT_EQ(text, expected) << std::hexfloat << value;
    // Independent of to_chars' choice: the text reads back, and the nearest
    // text of one significant digit fewer does not (below a power of two the
    // nearest may lie on the near side, where the gap is half: left out).
    double read = 0;
    const auto [readEnd, readError] = std::from_chars(text.data(), text.data() + text.size(), read);
    ASSERT_TRUE(readError == std::errc() && readEnd == text.data() + text.size()) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(value)) << text;
    const int digits = SignificantDigits(text);
    const bool powerOfTwo = (std::bit_cast<std::uint64_t>(value) & ((std::uint64_t{1} << 52) - 1)) == 0;
    if (digits > 1 && !powerOfTwo) {
        char shorter[64];
        const auto [shorterEnd, ec] = std::to_chars(shorter, shorter + sizeof shorter, value,
                                                    std::chars_format::scientific, digits - 2);
        ASSERT_TRUE(ec == std::errc());
        double back = 0;
        std::from_chars(shorter, shorterEnd, back, std::chars_format::scientific);
        ASSERT_NE(back, value) << text << " is not the shortest: " << std::string(shorter, shorterEnd);
    }
}

void CheckBothSigns(double value, TTally &tally)
{
    Check(value, tally);
    Check(-value, tally);
}

TEST(ShortestNumber, TextsWorkedByHand)
{
    // Expected texts written by hand from the rule: the fewest digits that read
    // back, fixed unless scientific is shorter (a tie stays fixed).
    const std::pair<double, const char *> cases[] = {
        {0.0, "0"},          {-0.0, "-0"},          {1.0, "1"},           {2.5, "2.5"},
        {0.1, "0.1"},        {-0.3, "-0.3"},        {0.1 + 0.2, "0.30000000000000004"},
        {100.0, "100"},      {1e15, "1e+15"},       {123456.0, "123456"}, {0.001, "0.001"},
        {0.0001, "1e-04"},   {0.00012, "0.00012"},  {1.5e-5, "1.5e-05"},  {45.41104721640332, "45.41104721640332"},
        {1.0 / 3.0, "0.3333333333333333"}, {2.0 / 3.0, "0.6666666666666666"}, {9007199254740991.0, "9007199254740991"},
        {1e22, "1e+22"},     {5e-324, "5e-324"},    {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto &[value, text] : cases) {
        std::string shown;
        AppendShortestNumber(shown, value);
        EXPECT_EQ(shown, text) << std::hexfloat << value;
    }
}

TEST(ShortestNumber, EqualsToCharsOnEdgeDoubles)
{
    TTally tally;
    const double specials[] = {
        0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
        0x1p53, std::nextafter(0x1p53, 0.0), 0x1p-17, std::nextafter(0x1p-17, 0.0), std::nextafter(0x1p-17, 1.0),
        0x1p52, std::nextafter(0x1p52, 0.0), 0x1p63, 1e300, 1e-300, 9999.999,
    };
    for (const double value : specials)
        CheckBothSigns(value, tally);
    // Every power of two with its neighbours: the gap below is half the gap above.
    for (int e = -1074; e <= 1023; ++e) {
        const double power = std::ldexp(1.0, e);
        CheckBothSigns(power, tally);
        CheckBothSigns(std::nextafter(power, 0.0), tally);
        CheckBothSigns(std::nextafter(power, 1e308), tally);
    }
    // Powers of ten and short decimals with their neighbours: bounds and ties
    // fall on decimal candidates here if anywhere.
    for (int e = -30; e <= 30; ++e)
        for (int digits = 1; digits <= 999; digits += digits < 100 ? 1 : 7) {
            char text[32];
            std::snprintf(text, sizeof text, "%de%d", digits, e);
            double value = 0;
            std::from_chars(text, text + std::char_traits<char>::length(text), value);
            CheckBothSigns(value, tally);
            CheckBothSigns(std::nextafter(value, 0.0), tally);
            CheckBothSigns(std::nextafter(value, 1e308), tally);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    // Whole numbers, and odd multiples of small powers of two (exact ties at the last digit).
    for (std::int64_t n = 1; n < 10'000'000; n += 1 + n / 50)
        for (const double value : {double(n), double(n) / 1024, double(n) * 1e9 + 0.5})
            CheckBothSigns(value, tally);
    std::printf("%lld doubles checked, %lld of them in the quick range\n", tally.Checked, tally.InRange);
}

TEST(ShortestNumber, EqualsToCharsOnRandomDoubles)
{
    TTally tally;
    const char *sweep = std::getenv("KELVO_SHORTEST_SWEEP");
    const long long randomCount = sweep != nullptr ? std::atoll(sweep) : 300'000;
    std::mt19937_64 random(20261217);
    std::uniform_int_distribution<int> exponent(-20, 55);
    std::uniform_real_distribution<double> unit(1.0, 2.0);
    std::uniform_int_distribution<int> decimals(0, 9);
    TTally ranged;
    for (long long i = 0; i < randomCount; ++i) {
        // Random bit patterns (every exponent, subnormals, NaNs), random
        // mantissas over the quick range, and numbers of a few decimals as
        // the results of gear geometry often are.
        CheckBothSigns(std::bit_cast<double>(random()), tally);
        CheckBothSigns(std::ldexp(unit(random), exponent(random)), ranged);
        const double rounded = std::round(unit(random) * 1e6) / std::pow(10.0, decimals(random));
        CheckBothSigns(rounded, ranged);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("%lld random bit patterns checked (%lld in the quick range), %lld values in range\n", tally.Checked,
                tally.InRange, ranged.Checked);
}

} // namespace
