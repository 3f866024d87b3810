#include "formats/positionfile.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace {

constexpr std::size_t FieldWidth = 7;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void AppendInteger(std::string &out, int value)
{
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::size_t length = ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0;
    if (length < FieldWidth)
        out.append(FieldWidth - length, ' ');
    out.append(buffer, length);
}

// Reads one integer after optional white space and moves pos past it.
std::optional<int> ReadInteger(std::string_view text, std::size_t &pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    std::size_t start = pos;
    // from_chars takes a minus but no plus.
    if (pos < text.size() && text[pos] == '+')
        start = ++pos;
    else if (pos < text.size() && text[pos] == '-')
        ++pos;
    const std::size_t digits = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    if (pos == digits)
        return std::nullopt;
    if (pos < text.size() && !IsBlank(text[pos]))
        return std::nullopt;
    int value = 0;
    const char *end = text.data() + pos;
    const auto [stop, ec] = std::from_chars(text.data() + start, end, value);
    if (ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::string FormatPositionFile(TWindowPosition position)
{
    std::string text;
    AppendInteger(text, position.Left);
    text += ' ';
    AppendInteger(text, position.Top);
    text += "\r\n";
    return text;
}

std::optional<TWindowPosition> ParsePositionFile(std::string_view text)
{
    std::size_t pos = 0;
    const std::optional<int> left = ReadInteger(text, pos);
    if (!left)
        return std::nullopt;
    const std::optional<int> top = ReadInteger(text, pos);
    if (!top)
        return std::nullopt;
    return TWindowPosition{*left, *top};
}
