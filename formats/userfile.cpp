#include "formats/userfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string NotRegular(const struct stat &status)
{
    return S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file (a named pipe, a device or a socket)";
}

std::string ErrnoReason(int error) { return std::generic_category().message(error) + "."; }

std::string Bytes(unsigned long long count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::string TooLarge(unsigned long long size, std::size_t limit, bool atLeast)
{
    return std::string("it holds ") + (atLeast ? "more than " : "") + Bytes(size) +
           ", far more than a data file (at most " + Bytes(limit) + " are read).";
}

class TDescriptor
{
public:
    explicit TDescriptor(int fd) : Fd(fd) {}
    ~TDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;
    int Fd;
};

} // namespace

TUserFileRead ReadUserFile(const std::string &path, std::size_t limit)
{
    TUserFileRead result;
    // O_NONBLOCK: opening a named pipe for reading must not wait for a writer.
    const TDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Fd < 0) {
        if (errno == ENOENT) {
            result.Status = TUserFileRead::Missing;
            return result;
        }
        result.Reason = ErrnoReason(errno);
        return result;
    }
    struct stat status {};
    if (::fstat(file.Fd, &status) != 0) {
        result.Reason = ErrnoReason(errno);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.Reason = NotRegular(status) + ".";
        return result;
    }
    if (static_cast<unsigned long long>(status.st_size) > limit) {
        result.Reason = TooLarge(static_cast<unsigned long long>(status.st_size), limit, false);
        return result;
    }
    // Room for what the file holds now and one byte more, so that a file that
    // grew shows; more room only as it keeps growing, never beyond limit + 1.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (text.size() > limit)
                break;
            text.resize(std::min(limit + 1, std::max<std::size_t>(2 * text.size(), 4096)));
        }
        const ssize_t n = ::read(file.Fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.Reason = ErrnoReason(errno);
            return result;
        }
        if (n == 0)
            break;
        const bool shortRead = static_cast<std::size_t>(n) < text.size() - got;
        got += static_cast<std::size_t>(n);
        // A regular file reads short only at its end: when that end is the
        // size fstat gave, a second read would only return 0. A file that
        // grew fills the spare byte and is read on; one that shrank reads on
        // to its end.
        if (shortRead && got == static_cast<std::size_t>(status.st_size))
            break;
    }
    if (got > limit) {
        result.Reason = TooLarge(limit, limit, true);
        return result;
    }
    text.resize(got);
    result.Status = TUserFileRead::Ok;
    result.Text = std::move(text);
    return result;
}

TWriteTarget ResolveWriteTarget(const std::string &path)
{
    TWriteTarget target;
    target.Path = path;
    // As many links as the system itself follows before it gives up (ELOOP).
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(target.Path.c_str(), &status) != 0) {
            if (errno != ENOENT)
                target.Problem = std::generic_category().message(errno);
            else if (links > 0)
                target.Problem = "it is a link to " + target.Path + ", which does not exist";
            return target;
        }
        if (!S_ISLNK(status.st_mode)) {
            target.Exists = true;
            target.Mode = status.st_mode & 07777;
            target.Size = static_cast<unsigned long long>(status.st_size);
            if (!S_ISREG(status.st_mode))
                target.Problem = NotRegular(status);
            return target;
        }
        if (links == 40) {
            target.Problem = std::generic_category().message(ELOOP);
            return target;
        }
        std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(target.Path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) == link.size()) {
            // Changed while it was read: the next round looks again.
            if (length < 0 && errno != EINVAL && errno != ENOENT) {
                target.Problem = std::generic_category().message(errno);
                return target;
            }
            continue;
        }
        link.resize(static_cast<std::size_t>(length));
        if (link.empty()) {
            target.Problem = std::generic_category().message(ENOENT);
            return target;
        }
        const std::size_t slash = target.Path.rfind('/');
        if (link.front() == '/' || slash == std::string::npos)
            target.Path = link;
        else
            target.Path = target.Path.substr(0, slash + 1) + link;
    }
}

std::string WriteTargetProblem(const std::string &path) { return ResolveWriteTarget(path).Problem; }

namespace {

// A name beside the target that no other file has, created exclusively:
// never a file, a pipe or a link that is already there. Hidden, so that a
// listing of the folder does not show it while it is written, and short
// whatever the target's name: that name plus a suffix would pass the
// system's limit of 255 bytes for a long but valid name.
int CreateTemporary(const std::string &target, unsigned mode, std::string &name)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            // Without the system's random numbers: the time and the process still differ.
            const auto mixed = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                               static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
            for (std::size_t i = 0; i < sizeof random; ++i)
                random[i] = static_cast<unsigned char>((mixed >> (8 * i)) + static_cast<unsigned>(attempt));
        }
        name = folder + ".kelvo-";
        for (const unsigned char byte : random)
            name += Letters[byte % (sizeof Letters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::string WriteWholeFile(const std::string &path, std::string_view bytes)
{
    const TWriteTarget target = ResolveWriteTarget(path);
    if (!target.Problem.empty())
        return target.Problem;
    // A file nobody else may read until it has the old file's permissions; a
    // new one gets what the user's umask allows.
    std::string temporary;
    const int fd = CreateTemporary(target.Path, target.Exists ? 0600 : 0666, temporary);
    if (fd < 0)
        return std::generic_category().message(errno);
    int error = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (error == 0 && target.Exists && ::fchmod(fd, target.Mode) != 0)
        error = errno;
    // Some file systems report a full disk only here, and a rename that
    // reaches the disk before the data would leave an empty file after a crash.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.Path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return std::generic_category().message(error);
    }
    return {};
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

bool SettingsFileUsable(const std::string &path, unsigned long long limit)
{
    const TWriteTarget target = ResolveWriteTarget(path);
    return target.Problem.empty() && target.Size <= limit;
}
