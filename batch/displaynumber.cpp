#include "batch/displaynumber.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

char *WriteDisplayNumber3(char *out, double value)
{
    // value = m · 2^e exactly, so value · 1000 = m · 1000 · 2^e, an integer
    // below 2^63 shifted right: rounding it is integer work, and only an exact
    // half (rounded to even by to_chars) is left undecided.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF)
        return nullptr;
    // Values of 2^53 and more are integers; they are rare here and to_chars has them.
    const int exponent = biased == 0 ? -1074 : biased - 1075;
    if (exponent > 0)
        return nullptr;
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const std::uint64_t scaled = mantissa * 1000;
    const int shift = -exponent;
    std::uint64_t thousandths;
    if (shift == 0) {
        thousandths = scaled;
    } else if (shift >= 64) {
        // scaled < 2^63, so the value is below half a thousandth.
        thousandths = 0;
    } else {
        thousandths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest == half)
            return nullptr;
        if (rest > half)
            ++thousandths;
    }
    // Not "-0.0": a value that rounds to zero shows no sign.
    if ((bits >> 63) != 0 && thousandths != 0)
        *out++ = '-';
    std::uint64_t integer = thousandths / 1000;
    auto decimals = static_cast<unsigned>(thousandths % 1000);
    char digits[20];
    char *first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);
    const auto length = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(out, first, length);
    out += length;
    *out++ = '.';
    *out++ = static_cast<char>('0' + decimals / 100);
    decimals %= 100;
    if (decimals != 0) {
        *out++ = static_cast<char>('0' + decimals / 10);
        if (decimals % 10 != 0)
            *out++ = static_cast<char>('0' + decimals % 10);
    }
    return out;
}

void AppendDisplayNumber(std::string &out, double value, int maxDecimals)
{
    if (maxDecimals == 3) {
        char fast[32];
        if (char *end = WriteDisplayNumber3(fast, value)) {
            out.append(fast, end);
            return;
        }
    }
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maxDecimals);
    if (ec != std::errc()) {
        out += "?";
        return;
    }
    const char *first = buffer;
    const char *last = end;
    const char *point = std::find(first, last, '.');
    if (point != last)
        while (last > point + 2 && last[-1] == '0')
            --last;
    // Not "-0.0": a value that rounds to zero shows no sign.
    if (*first == '-' && std::all_of(first + 1, last, [](char c) { return c == '0' || c == '.'; }))
        ++first;
    out.append(first, last);
}
