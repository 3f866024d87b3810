#include "batch/shortestnumber.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

__extension__ typedef unsigned __int128 TUint128;

constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// 10^0 ... 10^21, the scales of WriteShortestNumber; 10^21 < 2^70.
constexpr std::array<TUint128, 22> WidePowersOfTen = [] {
    std::array<TUint128, 22> powers{};
    TUint128 power = 1;
    for (TUint128 &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";

// value < 10^8 as eight digits, leading zeros included.
[[gnu::always_inline]] inline void WriteEightDigits(char *out, std::uint32_t value)
{
    // value / 10^6 in fixed point with 48 fraction bits, rounded up: the error
    // stays below one step of the last pair after three times 100 (checked
    // for every value by hand).
    constexpr int Bits = 48;
    constexpr std::uint64_t Mask = (std::uint64_t{1} << Bits) - 1;
    std::uint64_t t = ((std::uint64_t{1} << Bits) / 1'000'000 + 1) * value;
    std::memcpy(out, DigitPairs + 2 * (t >> Bits), 2);
    t = (t & Mask) * 100;
    std::memcpy(out + 2, DigitPairs + 2 * (t >> Bits), 2);
    t = (t & Mask) * 100;
    std::memcpy(out + 4, DigitPairs + 2 * (t >> Bits), 2);
    t = (t & Mask) * 100;
    std::memcpy(out + 6, DigitPairs + 2 * (t >> Bits), 2);
}

} // namespace

char *WriteShortestNumber(char *out, double value)
{
    // value = m · 2^e exactly. Scaled by 10^k, with k the smallest power that
    // makes the gap between neighbouring doubles more than 1, the value and
    // the bounds of the numbers that read back to it, halfway to each
    // neighbour, are fractions over 2^(2 - e) whose numerators fit in 128
    // bits. The shortest text is then the multiple of the largest power of ten
    // that lies between the bounds, the one nearest the value where there are
    // two (the even one of a tie, as reading rounds); all of it integer work.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0 && fraction == 0) {
        if (negative)
            *out++ = '-';
        *out++ = '0';
        return out;
    }
    const int exponent = biased - 1075;
    if (biased == 0 || exponent > 0 || exponent < -69)
        return nullptr;
    const std::uint64_t mantissa = fraction | (std::uint64_t{1} << 52);
    // floor(-e · log10 2) + 1, exact for these e (78913 / 2^18 is log10 2 to 6 digits).
    const int k = ((-exponent * 78913) >> 18) + 1;
    const int shift = 2 - exponent;
    const TUint128 scale = WidePowersOfTen[static_cast<std::size_t>(k)];
    const TUint128 mask = (TUint128{1} << shift) - 1;
    const TUint128 exact = TUint128{4 * mantissa} * scale;
    // Below a power of two the neighbour is half as far away.
    const TUint128 lower = exact - (fraction == 0 ? scale : 2 * scale);
    const TUint128 upper = exact + 2 * scale;
    // A text exactly halfway between two doubles reads back to the one of
    // even mantissa: the bounds belong to an even one. The integers within
    // the bounds: [first, last].
    const bool even = (mantissa & 1) == 0;
    std::uint64_t first = static_cast<std::uint64_t>(lower >> shift) + ((lower & mask) == 0 && even ? 0 : 1);
    std::uint64_t last = static_cast<std::uint64_t>(upper >> shift) - ((upper & mask) == 0 && !even ? 1 : 0);
    // The value scaled, cut to whole units of the candidates' last digit, and
    // what was cut: its first digit, and whether all below it are zero.
    std::uint64_t digits = static_cast<std::uint64_t>(exact >> shift);
    const TUint128 rest = exact & mask;
    unsigned removed = 0;
    bool zerosBelow = rest == 0;
    int dropped = 0;
    for (;;) {
        const std::uint64_t nextFirst = (first + 9) / 10;
        const std::uint64_t nextLast = last / 10;
        if (nextFirst > nextLast)
            break;
        first = nextFirst;
        last = nextLast;
        zerosBelow = zerosBelow && removed == 0;
        removed = static_cast<unsigned>(digits % 10);
        digits /= 10;
        ++dropped;
    }
    // The candidates are the multiples of 10^dropped within the bounds; the
    // nearest to the value is below or above it.
    bool up;
    if (dropped == 0) {
        const TUint128 half = TUint128{1} << (shift - 1);
        up = rest > half || (rest == half && (digits & 1) != 0);
    } else {
        up = removed > 5 || (removed == 5 && (!zerosBelow || (digits & 1) != 0));
    }
    digits += up ? 1 : 0;
    if (digits < first || digits > last)
        return nullptr;

    // The text is made in a buffer, digits ending at Last, and copied out
    // whole. All 18 places are written (digits < 2^57), the leading zeros
    // then left out.
    constexpr int Last = 40;
    char buffer[Last + 40];
    char *end = buffer + Last;
    const std::uint64_t lowSixteen = digits % 10'000'000'000'000'000;
    std::memcpy(end - 18, DigitPairs + 2 * (digits / 10'000'000'000'000'000), 2);
    WriteEightDigits(end - 16, static_cast<std::uint32_t>(lowSixteen / 100'000'000));
    WriteEightDigits(end - 8, static_cast<std::uint32_t>(lowSixteen % 100'000'000));
    const int estimate = (std::bit_width(digits) * 1233) >> 12; // floor or floor - 1 of log10
    const int count = estimate + (digits >= PowersOfTen[static_cast<std::size_t>(estimate)] ? 1 : 0);
    char *start = end - count;
    // The value is digits · 10^(dropped - k); its scientific exponent:
    const int power = count - 1 + dropped - k;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 4; // |power| < 100 here
    const int fixedLength = power >= 0 ? (power >= count - 1 ? power + 1 : count + 1) : count + 1 - power;
    if (fixedLength <= scientificLength) {
        if (power < 0) {
            for (int i = -1; i > power; --i)
                *--start = '0';
            *--start = '.';
            *--start = '0';
        } else if (power >= count - 1) {
            for (int i = count - 1; i < power; ++i)
                *end++ = '0';
        } else {
            // The decimals (at most 16) one place to the right, the point before them.
            std::memmove(start + power + 2, start + power + 1, 16);
            start[power + 1] = '.';
            ++end;
        }
    } else {
        start[-1] = start[0];
        if (count > 1) {
            start[0] = '.';
            --start;
        }
        *end++ = 'e';
        *end++ = power < 0 ? '-' : '+';
        const int magnitude = power < 0 ? -power : power;
        std::memcpy(end, DigitPairs + 2 * magnitude, 2);
        end += 2;
    }
    if (negative)
        *--start = '-';
    std::memcpy(out, start, ShortestNumberRoom);
    return out + (end - start);
}

void AppendShortestNumber(std::string &out, double value)
{
    char buffer[ShortestNumberRoom];
    out.append(buffer, WriteAnyShortestNumber(buffer, value));
}
