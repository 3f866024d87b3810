#include "main/userfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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
        got += static_cast<std::size_t>(n);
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

std::string WriteTargetProblem(const std::string &path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    return NotRegular(status);
}
