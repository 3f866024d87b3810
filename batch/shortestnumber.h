#pragma once

// The numbers of kelvo-batch's csv and json records: the shortest text that
// reads back to the same double, '.' whatever the locale.

#include <charconv>
#include <cstddef>
#include <string>

// The shortest text that reads back to the same double, as std::to_chars
// writes it (fixed or scientific, whichever is shorter).
void AppendShortestNumber(std::string &out, double value);

// AppendShortestNumber's text made without to_chars: writes it at out and
// returns its end, or returns nullptr where it leaves the choice to to_chars
// (values below 2^-17 or of 2^53 and more, subnormals, infinities and NaN).
// The text is at most 24 characters, but out must have room for
// ShortestNumberRoom: it is copied out in one move of that size.
constexpr std::size_t ShortestNumberRoom = 32;
char *WriteShortestNumber(char *out, double value);

// The shortest text of any double at out, which has room for
// ShortestNumberRoom characters; returns its end. to_chars writes the
// numbers that WriteShortestNumber leaves to it.
inline char *WriteAnyShortestNumber(char *out, double value)
{
    if (char *end = WriteShortestNumber(out, value))
        return end;
    return std::to_chars(out, out + ShortestNumberRoom, value).ptr;
}
