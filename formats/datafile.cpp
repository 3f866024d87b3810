#include "formats/datafile.h"

#include "gear/calculation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace {

// How many numbers each written line holds; the lines add up to the 24 items.
constexpr std::array<int, 7> LineSizes{3, 4, 3, 4, 3, 4, 3};

// The value a field has when nothing was entered.
constexpr double UnsetItem = 9999.999;

constexpr int FieldWidth = 10;
constexpr int Decimals = 4;

// Longest token text quoted back in an error, so a megabyte of garbage does
// not end up in a message box.
constexpr std::size_t QuoteLimit = 20;

// By table: most of a data file is the padding of its fields.
constexpr std::array<bool, 256> BlankTable = [] {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '\r', '\n', '\v', '\f'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool IsBlank(char c)
{
    return BlankTable[static_cast<unsigned char>(c)];
}

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

void AppendNumber(std::string &out, double value)
{
    if (!std::isfinite(value))
        value = UnsetItem;
    // The widest double in fixed notation with four decimals has 315 characters.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, Decimals);
    std::size_t length = ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0;
    const char *text = buffer;
    // A minus goes only before a negative value: -0 and values that round to
    // zero are written without one.
    if (length > 0 && buffer[0] == '-' &&
        std::all_of(buffer + 1, buffer + length, [](char c) { return c == '0' || c == '.'; })) {
        ++text;
        --length;
    }
    if (length < FieldWidth)
        out.append(FieldWidth - length, ' ');
    out.append(text, length);
}

std::string ItemName(int index)
{
    int line = 0;
    int first = 0;
    while (index >= first + LineSizes[line]) {
        first += LineSizes[line];
        ++line;
    }
    return "item " + std::to_string(index + 1) + " of " + std::to_string(DataFileItemCount) + " (line " +
           std::to_string(line + 1) + ", number " + std::to_string(index - first + 1) + ")";
}

// Characters that show nothing, or show as a blank, in a message box: the
// C1 controls, the Unicode space separators other than the plain space, and
// the format characters (zero-width spaces and joiners, direction marks, the
// byte order mark, variation selectors, tags), and the noncharacters.
bool IsInvisible(char32_t c)
{
    struct TRange
    {
        char32_t First, Last;
    };
    static constexpr TRange Ranges[] = {
        {0x0080, 0x00A0}, {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},
        {0x1680, 0x1680}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x2000, 0x200F}, {0x2028, 0x202F},
        {0x205F, 0x206F}, {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xFDD0, 0xFDEF},
        {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    if ((c & 0xFFFE) == 0xFFFE) // U+FFFE, U+FFFF and their like in every plane
        return true;
    for (const TRange &range : Ranges)
        if (c >= range.First && c <= range.Last)
            return true;
    return false;
}

// Length of the well-formed UTF-8 sequence at the start of text and its code
// point, or 0 when the bytes there are no such sequence (a stray continuation
// byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t DecodeUtf8(std::string_view text, char32_t &code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// The token as the engineer would recognise it: what cannot be seen shown in
// a visible form (control characters and bytes that are no UTF-8 as \xNN,
// invisible characters as <U+XXXX>), long tokens cut (never inside a
// character) and marked with "...".
std::string Quote(std::string_view token)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    std::size_t pos = 0;
    while (pos < token.size()) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(token.substr(pos), code);
        if (pos + (length == 0 ? 1 : length) > QuoteLimit)
            break;
        if (length == 0 || code < 0x20 || code == 0x7F) {
            const auto c = static_cast<unsigned char>(token[pos]);
            quoted += "\\x";
            quoted += Hex[c >> 4];
            quoted += Hex[c & 0x0F];
            ++pos;
            continue;
        }
        if (IsInvisible(code)) {
            quoted += "<U+";
            const int digits = code > 0xFFFF ? 5 : 4;
            for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
                quoted += Hex[(code >> shift) & 0x0F];
            quoted += '>';
        } else {
            quoted.append(token.substr(pos, length));
        }
        pos += length;
    }
    if (pos < token.size())
        quoted += "...";
    quoted += '"';
    return quoted;
}

// [+-] (digits [. digits*] | . digits) [(e|E) [+-] digits], nothing else: from_chars
// alone would also take "inf", "nan" and stop early inside "12abc".
bool HasNumberShape(std::string_view token)
{
    std::size_t i = 0;
    const std::size_t n = token.size();
    if (i < n && (token[i] == '+' || token[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(token[i])) {
        ++i;
        ++digits;
    }
    if (i < n && token[i] == '.') {
        ++i;
        while (i < n && IsDigit(token[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            ++i;
        if (i == n || !IsDigit(token[i]))
            return false;
        while (i < n && IsDigit(token[i]))
            ++i;
    }
    return i == n;
}

// For a token of number shape: the power of ten just above its magnitude,
// saturated, and very negative when all its digits are zero. Used only to tell
// overflow from underflow, which lie hundreds of powers apart, so saturation
// does not matter.
long long DecimalMagnitude(std::string_view token)
{
    constexpr long long Saturation = 1'000'000'000;
    std::size_t i = 0;
    const std::size_t n = token.size();
    if (i < n && (token[i] == '+' || token[i] == '-'))
        ++i;
    long long magnitude = 0;
    bool significant = false;
    for (; i < n && IsDigit(token[i]); ++i) {
        if (token[i] != '0')
            significant = true;
        if (significant && magnitude < Saturation)
            ++magnitude;
    }
    if (i < n && token[i] == '.') {
        for (++i; i < n && IsDigit(token[i]); ++i) {
            if (significant)
                continue;
            if (token[i] != '0')
                significant = true;
            else if (magnitude > -Saturation)
                --magnitude;
        }
    }
    long long exponent = 0;
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        const bool negative = i < n && token[i] == '-';
        if (i < n && (token[i] == '+' || token[i] == '-'))
            ++i;
        for (; i < n && IsDigit(token[i]); ++i)
            if (exponent < Saturation)
                exponent = exponent * 10 + (token[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    if (!significant)
        return -2 * Saturation;
    return magnitude + exponent;
}

enum class TNumberRead { Ok, NotANumber, TooLarge };

TNumberRead ReadNumber(std::string_view token, double &value)
{
    if (!HasNumberShape(token))
        return TNumberRead::NotANumber;
    // from_chars takes no leading plus.
    std::string_view body = token;
    if (body.front() == '+')
        body.remove_prefix(1);
    const char *end = body.data() + body.size();
    const auto [stop, ec] = std::from_chars(body.data(), end, value, std::chars_format::general);
    if (stop != end)
        return TNumberRead::NotANumber;
    if (ec == std::errc())
        return TNumberRead::Ok;
    if (ec != std::errc::result_out_of_range)
        return TNumberRead::NotANumber;
    if (DecimalMagnitude(body) > 0)
        return TNumberRead::TooLarge;
    // Too small for even a denormal: the nearest double is zero.
    value = body.front() == '-' ? -0.0 : 0.0;
    return TNumberRead::Ok;
}

// The common token, [-] digits [. digits] with at most 15 digits, ended by a
// blank or the end: the digits as an integer below 2^53 and a power of ten up
// to 10^15 are both exact doubles, so their quotient is the correctly rounded
// value from_chars gives. Anything else (a plus, an exponent, more digits, no
// number at all) returns false and goes the full way.
bool ReadPlainNumber(std::string_view text, std::size_t &pos, double &value)
{
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *const begin = text.data() + pos;
    const char *const end = text.data() + text.size();
    const char *p = begin;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t digits = 0;
    const char *const wholeStart = p;
    for (; p < end && IsDigit(*p); ++p)
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    auto count = static_cast<int>(p - wholeStart);
    int decimals = 0;
    if (p < end && *p == '.') {
        const char *const decimalStart = ++p;
        for (; p < end && IsDigit(*p); ++p)
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        decimals = static_cast<int>(p - decimalStart);
        count += decimals;
    }
    if (count == 0 || count > 15 || (p < end && !IsBlank(*p)))
        return false;
    const double magnitude = static_cast<double>(digits) / PowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    pos = static_cast<std::size_t>(p - text.data());
    return true;
}

// The facewidths of pinion and wheel: items 10 and 17 (DataFileTable).
struct TFacewidthItem
{
    int Index;
    const char *Gear;
};
constexpr std::array<TFacewidthItem, 2> FacewidthItems{{{9, "pinion"}, {16, "wheel"}}};

TDataFileParse Failure(std::string error)
{
    TDataFileParse result;
    result.Error = std::move(error);
    return result;
}

} // namespace

std::string FormatDataFile(const TDataFileItems &items)
{
    std::string text;
    text.reserve(DataFileItemCount * (FieldWidth + 1) + LineSizes.size());
    std::size_t index = 0;
    for (const int count : LineSizes) {
        for (int i = 0; i < count; ++i) {
            AppendNumber(text, items[index++]);
            text += i + 1 < count ? " " : "\r\n";
        }
    }
    return text;
}

TDataFileParse ParseDataFile(std::string_view text)
{
    // Editors on some systems start a UTF-8 text with a byte order mark.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    TDataFileParse result;
    std::size_t pos = 0;
    int count = 0;
    while (count < DataFileItemCount) {
        const char *p = text.data() + pos;
        const char *const end = text.data() + text.size();
        while (p < end && IsBlank(*p))
            ++p;
        pos = static_cast<std::size_t>(p - text.data());
        if (pos == text.size())
            break;
        if (ReadPlainNumber(text, pos, result.Items[count])) {
            ++count;
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && !IsBlank(text[pos]))
            ++pos;
        const std::string_view token = text.substr(start, pos - start);
        switch (ReadNumber(token, result.Items[count])) {
        case TNumberRead::Ok:
            break;
        case TNumberRead::NotANumber:
            return Failure(ItemName(count) + ": " + Quote(token) + " is not a number" +
                           (token.find(',') != std::string_view::npos ? " (the decimal point must be \".\")" : ""));
        case TNumberRead::TooLarge:
            return Failure(ItemName(count) + ": " + Quote(token) + " is too large to be stored");
        }
        ++count;
    }
    if (count == 0)
        return Failure("the file holds no numbers");
    if (count < DataFileItemCount)
        return Failure(ItemName(count) + " is missing: the file ends after " + std::to_string(count) +
                       (count == 1 ? " number" : " numbers"));
    // No front end computes with a facewidth of 0 or less: the file is refused
    // as the window's field refuses it. One not entered is kept as such.
    for (const TFacewidthItem &item : FacewidthItems) {
        const double value = result.Items[static_cast<std::size_t>(item.Index)];
        std::string error = value == UnsetValue ? std::string() : FacewidthError(value, item.Gear);
        if (!error.empty()) {
            // One sentence with the item first, as the reader's other messages.
            if (error.front() >= 'A' && error.front() <= 'Z')
                error.front() = static_cast<char>(error.front() - 'A' + 'a');
            if (error.back() == '.')
                error.pop_back();
            return Failure(ItemName(item.Index) + ": " + error);
        }
    }
    result.Ok = true;
    return result;
}
