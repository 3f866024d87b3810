#include "main/datafile.h"

#include <charconv>
#include <cmath>
#include <cstddef>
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

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

void AppendNumber(std::string &out, double value)
{
    if (!std::isfinite(value))
        value = UnsetItem;
    // The widest double in fixed notation with four decimals has 315 characters.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, Decimals);
    const std::size_t length = ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0;
    if (length < FieldWidth)
        out.append(FieldWidth - length, ' ');
    out.append(buffer, length);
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

// The token as the engineer would recognise it: control characters shown as
// \xNN, long tokens cut (not inside a UTF-8 character) and marked with "...".
std::string Quote(std::string_view token)
{
    std::size_t shown = token.size();
    if (shown > QuoteLimit) {
        shown = QuoteLimit;
        while (shown > 0 && (static_cast<unsigned char>(token[shown]) & 0xC0) == 0x80)
            --shown;
    }
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (c < 0x20 || c == 0x7F) {
            quoted += "\\x";
            quoted += Hex[c >> 4];
            quoted += Hex[c & 0x0F];
        } else {
            quoted += static_cast<char>(c);
        }
    }
    if (shown < token.size())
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
    TDataFileParse result;
    std::size_t pos = 0;
    int count = 0;
    while (count < DataFileItemCount) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos == text.size())
            break;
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
    result.Ok = true;
    return result;
}
