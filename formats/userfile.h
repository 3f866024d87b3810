#pragma once

// Reading and writing a file whose name a user gave: the data file chosen in
// a dialog or on a command line, the window position file, the settings file,
// drawings and reports. Such a name may lead to a named pipe, a device, a link
// or a file of gigabytes; none of them may block the program, fill its memory
// or be written through. Plain C++ and POSIX, no Qt.

#include <cstddef>
#include <string>
#include <string_view>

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

// Where a write to path lands: the file its chain of symbolic links ends in.
struct TWriteTarget
{
    // The name the new file is renamed to: path itself, or the end of its links.
    std::string Path;
    bool Exists = false;
    // Of the existing file.
    unsigned Mode = 0;
    unsigned long long Size = 0;
    // Why nothing may be written there, as the end of a sentence without its
    // full stop ("it is a folder"); empty when it is a regular file or
    // nothing exists there. A new file renamed over the old one must not
    // replace a named pipe, a device or a folder, and a link that leads
    // nowhere is not followed to wherever it names.
    std::string Problem;
};
TWriteTarget ResolveWriteTarget(const std::string &path);

// Why nothing may be written at path (see TWriteTarget::Problem).
std::string WriteTargetProblem(const std::string &path);

// Writes bytes as the whole new content of the file path leads to: into a
// temporary file of a short unique name created beside it (never an existing
// name, never through a link; ".kelvo-" and eight letters, so that a name of
// the longest length allowed can still be written), flushed to the disk, then
// renamed over it. Returns
// why it failed, as the end of a sentence without its full stop ("No space
// left on device"), or empty. On failure the old file is kept byte for byte
// and no temporary file is left. A replaced file keeps its permissions.
std::string WriteWholeFile(const std::string &path, std::string_view bytes);

// A write past the file size limit (RLIMIT_FSIZE) raises SIGXFSZ, which ends
// the process before the write can fail and be reported: every program calls
// this first, so that such a write fails with EFBIG like one to a full disk.
void IgnoreFileSizeSignal();

// Whether a settings file that a library opens and rewrites without looking
// at what it is (QSettings) may be left to it at path: nothing there yet, or
// a regular file (links to one followed) of at most limit bytes. A named pipe
// would block the program, a link to a device be read without end and
// written through.
bool SettingsFileUsable(const std::string &path, unsigned long long limit);
