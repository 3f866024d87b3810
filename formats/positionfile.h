#pragma once

// The window position file: the top-left corner of the main window, kept
// between runs. Only the text is made and read here; the window does the I/O.

#include <optional>
#include <string>
#include <string_view>

// Its name, in the working directory.
inline constexpr const char *PositionFileName = "KelvoCalculator.cnf";

struct TWindowPosition
{
    int Left = 0;
    int Top = 0;
};

// Left and Top each right-aligned in 7 characters (wider values in full), one
// space between, CR LF at the end. Independent of the locale.
std::string FormatPositionFile(TWindowPosition position);

// Two integers, each after any white space; whatever follows the second is
// ignored. Each must be followed by white space or the end of the text, so
// "12abc" is malformed. Nothing when the text does not hold a valid position
// (the window then centres itself).
std::optional<TWindowPosition> ParsePositionFile(std::string_view text);
