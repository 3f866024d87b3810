// The fast three-decimal text of kelvo-batch against std::to_chars on hard
// and random doubles. KELVO_DISPLAY_SWEEP=N widens the random part to N
// values for a sweep by hand.

#include "batch/batchformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The window's "0.0##" made the plain way: correctly rounded by to_chars,
// trailing zeros cut to one decimal, no minus before a zero.
std::string Reference(double value)
{
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (ec != std::errc())
        return "?";
    std::string text(buffer, end);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        while (text.size() > point + 2 && text.back() == '0')
            text.pop_back();
    if (text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

// value · 1000 is exact in the 64-bit long double (53 + 10 bits), so an
// exact half there is the tie the fast path must leave to to_chars.
bool ExactHalf(double value)
{
    const long double scaled = std::fabs(static_cast<long double>(value) * 1000.0L);
    return scaled - std::floor(scaled) == 0.5L;
}

struct TTally
{
    long long Checked = 0, Declined = 0;
};

void Check(double value, TTally &tally)
{
    std::string shown;
    AppendDisplayNumber(shown, value);
    const std::string expected = Reference(value);
    ASSERT_EQ(shown, expected) << std::hexfloat << value;
    char fast[32];
    char *end = WriteDisplayNumber3(fast, value);
    ++tally.Checked;
    const bool decidable = std::isfinite(value) && std::fabs(value) < 0x1p53 && !ExactHalf(value);
    if (end == nullptr) {
        ++tally.Declined;
        ASSERT_FALSE(decidable) << "declined " << std::hexfloat << value;
    } else {
        ASSERT_TRUE(decidable) << "decided " << std::hexfloat << value;
        ASSERT_EQ(std::string(fast, end), expected) << std::hexfloat << value;
    }
}

void CheckBothSigns(double value, TTally &tally)
{
    Check(value, tally);
    Check(-value, tally);
}

TEST(DisplayNumber, SmallCasesWorkedByHand)
{
    // Expected texts worked out by hand, not by either conversion.
    const std::pair<double, const char *> cases[] = {
        {0.0, "0.0"},         {-0.0, "0.0"},       {1.0, "1.0"},         {1.5, "1.5"},
        {1.25, "1.25"},       {45.41104721, "45.411"}, {-2.0004, "-2.0"}, {-0.0004, "0.0"},
        {0.0005000001, "0.001"}, {0.0004999999, "0.0"}, {999.9996, "1000.0"}, {-999.9995001, "-1000.0"},
        {0.1, "0.1"},         {123456.789, "123456.789"}, {1.0625, "1.062"}, {1.1875, "1.188"},
        {std::numeric_limits<double>::denorm_min(), "0.0"},
    };
    for (const auto &[value, text] : cases) {
        std::string shown;
        AppendDisplayNumber(shown, value);
        EXPECT_EQ(shown, text) << std::hexfloat << value;
    }
}

TEST(DisplayNumber, EqualsToCharsOnHardAndRandomDoubles)
{
    TTally tally;
    const double specials[] = {
        0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 0x1p53, std::nextafter(0x1p53, 0.0), 0x1p52, 0x1p63, 1e300,
    };
    for (const double value : specials)
        CheckBothSigns(value, tally);

    // Every k/2000 (the halves of the thousandths) up to 10^4, exactly
    // representable or not, with the doubles on either side.
    for (std::int64_t k = 0; k <= 20'000'000; k += k < 40'000 ? 1 : 997) {
        const double half = static_cast<double>(k) / 2000.0;
        CheckBothSigns(half, tally);
        CheckBothSigns(std::nextafter(half, 0.0), tally);
        CheckBothSigns(std::nextafter(half, 1e300), tally);
    }
    // Exact ties at many scales: odd multiples of 1/16 (1000 · j/16 = 62.5 · j).
    for (std::int64_t j = 1; j < 2'000'000; j += 2 + 2 * (j / 1000))
        CheckBothSigns(static_cast<double>(j) / 16.0, tally);

    const char *sweep = std::getenv("KELVO_DISPLAY_SWEEP");
    const long long randomCount = sweep != nullptr ? std::atoll(sweep) : 80'000;
    std::mt19937_64 random(20240521);
    std::uniform_int_distribution<int> exponent(-1100, 60);
    std::uniform_real_distribution<double> unit(1.0, 2.0);
    for (long long i = 0; i < randomCount; ++i) {
        // Random bit patterns (every exponent, subnormals, NaNs), values over
        // the range of the tables, and values near a half of a thousandth.
        CheckBothSigns(std::bit_cast<double>(random()), tally);
        CheckBothSigns(std::ldexp(unit(random), exponent(random)), tally);
        const double near = (std::floor(unit(random) * 1e6) + 0.5) / 1000.0;
        CheckBothSigns(std::nextafter(near, (i & 1) != 0 ? 0.0 : 1e300), tally);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Check() has seen that only ties, huge values and non-numbers are left to
    // to_chars; most of the values checked here must have gone the fast way
    // (half of the random bit patterns are huge or not numbers).
    EXPECT_LT(tally.Declined * 4, tally.Checked);
    std::printf("%lld doubles checked, %lld left to to_chars\n", tally.Checked, tally.Declined);
}

} // namespace
