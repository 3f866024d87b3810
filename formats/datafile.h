#pragma once

// The data file: the 24 input values of a gear pair as text. Only the text is
// made and read here; the window opens and writes the file.

#include <array>
#include <string>
#include <string_view>

inline constexpr int DataFileItemCount = 24;
using TDataFileItems = std::array<double, DataFileItemCount>;

// The exact bytes of the file: seven lines of 3, 4, 3, 4, 3, 4, 3 numbers, each
// with four decimals right-aligned in 10 characters, one space between numbers,
// CR LF after each line. Independent of the locale. A value that is not finite
// is written as the unset value 9999.9990, so that the file can be read back;
// no minus sign stands before a value that is zero to four decimals.
std::string FormatDataFile(const TDataFileItems &items);

struct TDataFileParse
{
    bool Ok = false;
    TDataFileItems Items{};
    // When not Ok: one sentence saying what is wrong and at which item.
    std::string Error;
};

// Reads the first 24 numbers separated by any white space; line ends carry no
// meaning and whatever follows the 24th number is ignored; a leading UTF-8
// byte order mark is skipped. A message that quotes the file shows characters
// that cannot be seen in a visible form (\xNN, <U+XXXX>). A number too large
// for a double is an error; one too small to hold reads as the nearest double
// (0 with its sign, or a denormal). A facewidth of 0 or less is refused as
// an input no calculation takes (one not entered, the unset value, is read).
TDataFileParse ParseDataFile(std::string_view text);

