#pragma once

// Reading (and checking before writing) a file whose name a user gave: the data file chosen in a dialog or
// on a command line, or the window position file. Such a name may lead to a
// named pipe, a device or a file of gigabytes; none of them may block the
// program or fill its memory. Plain C++ and POSIX, no Qt.

#include <cstddef>
#include <string>

// A data file has a few hundred bytes; anything near this is no data file.
inline constexpr std::size_t DataFileSizeLimit = 1024 * 1024;

struct TUserFileRead
{
    enum TStatus { Ok, Missing, Refused };
    TStatus Status = Refused;
    // The whole file when Ok.
    std::string Text;
    // When Refused: why, as the end of a sentence ("it is a folder.").
    std::string Reason;
};

// Reads the regular file at path (a symbolic link is followed) when it holds
// at most limit bytes. Missing when nothing exists at path. Never waits for a
// writer of a pipe and never reads more than limit + 1 bytes.
TUserFileRead ReadUserFile(const std::string &path, std::size_t limit);

// Why nothing may be written at path, as the end of a sentence without its
// full stop ("it is a folder"); empty when nothing exists there or it is a
// regular file (a symbolic link is followed). A save renames a new file over
// the old one, which must not replace a named pipe or a device.
std::string WriteTargetProblem(const std::string &path);
