#pragma once

// The load case of a data file, NAME.load beside NAME.dat: UTF-8 text, one
// "key = value" a line, '#' starts a comment, '.' the decimal separator, the
// units fixed by the key. A file with a fault anywhere is refused as a whole,
// with the line and the reason. Plain C++, no Qt.

#include "gear/rating.h"

#include <cstddef>
#include <string>
#include <string_view>

// A load case has a few hundred bytes.
inline constexpr std::size_t LoadCaseSizeLimit = 64 * 1024;

struct TLoadCaseRead
{
    enum TStatus { Ok, Missing, Refused };
    TStatus Status = Refused;
    // When Ok; the defaults of TLoadCase for every key not given.
    TLoadCase LoadCase;
    // When Refused: the line (from 1) the fault is on, or 0 when the file
    // itself was refused (too large, a folder, unreadable); and why, as a
    // sentence without its full stop.
    int Line = 0;
    std::string Reason;
};

TLoadCaseRead ParseLoadCase(std::string_view text);

// Reads the file at path as other user files are read (regular file, size limit).
TLoadCaseRead ReadLoadCaseFile(const std::string &path);

// The text of a load case, every value that is set, numbers in the shortest
// form that reads back to the same double. Save it with WriteWholeFile.
std::string LoadCaseText(const TLoadCase &load);

// NAME.load for NAME.dat (any other name: the name with ".load" appended).
std::string LoadCasePathOf(const std::string &dataFilePath);
