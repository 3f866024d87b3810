#include "batch/reportrun.h"

#include "formats/loadcase.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

// The helper lies where the build tree and the installed tree both put it,
// relative to this program's own file. The system resolves that file's links,
// so ".." may be taken away as written.
std::string HelperPath(std::string &problem)
{
    std::string self(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
    if (length <= 0 || static_cast<std::size_t>(length) == self.size()) {
        problem = "the program's own folder cannot be found: " + Reason(length < 0 ? errno : ENAMETOOLONG);
        return {};
    }
    self.resize(static_cast<std::size_t>(length));
    return (std::filesystem::path(self).parent_path() / KELVO_REPORT_HELPER).lexically_normal().string();
}

// Closes a descriptor once, at the latest when it goes out of scope.
class TDescriptor
{
public:
    explicit TDescriptor(int fd = -1) : Fd(fd) {}
    ~TDescriptor() { Close(); }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;
    void Close()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }
    int Fd;
};

// While it lives, a write to a helper that has ended fails with EPIPE instead
// of ending kelvo-batch.
class TPipeSignalIgnored
{
public:
    TPipeSignalIgnored() : Old(std::signal(SIGPIPE, SIG_IGN)) {}
    ~TPipeSignalIgnored() { std::signal(SIGPIPE, Old); }
    TPipeSignalIgnored(const TPipeSignalIgnored &) = delete;
    TPipeSignalIgnored &operator=(const TPipeSignalIgnored &) = delete;

private:
    void (*Old)(int);
};

// Longer than the helper takes on a loaded machine, in a build with sanitizers.
constexpr double DefaultTimeout = 60;

// The helper's time in seconds: KELVO_REPORT_TIMEOUT when it is a positive
// number, otherwise DefaultTimeout.
double TimeoutSeconds()
{
    const char *text = std::getenv("KELVO_REPORT_TIMEOUT");
    if (text == nullptr)
        return DefaultTimeout;
    const std::string_view view(text);
    double seconds = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), seconds);
    if (ec != std::errc() || end != view.data() + view.size() || !(seconds > 0))
        return DefaultTimeout;
    // Far beyond any run, and still a time the clock can hold.
    return std::min(seconds, 1e9);
}

// A report of two pages has a few hundred kilobytes; a helper that writes on
// and on must not fill the memory before its time is up.
constexpr std::size_t ReportSizeLimit = std::size_t(64) << 20;

// A whole PDF document: its header first and its end-of-file marker last,
// after which only white space may follow.
bool IsWholePdf(std::string_view pdf)
{
    if (!pdf.starts_with("%PDF-"))
        return false;
    // PDF's white space, NUL among it.
    constexpr std::string_view WhiteSpace("\0\t\n\f\r ", 6);
    while (!pdf.empty() && WhiteSpace.find(pdf.back()) != std::string_view::npos)
        pdf.remove_suffix(1);
    return pdf.ends_with("%%EOF");
}

} // namespace

std::string MakeReport(const std::string &name, const std::string &text, const TBatchOptions &options,
                       std::string &pdf)
{
    std::string problem;
    const std::string helper = HelperPath(problem);
    if (helper.empty())
        return problem;
    const double timeout = TimeoutSeconds();
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return Reason(errno);
    TDescriptor inputRead(input[0]), inputWrite(input[1]);
    if (::pipe2(output, O_CLOEXEC) != 0)
        return Reason(errno);
    TDescriptor outputRead(output[0]), outputWrite(output[1]);
    // Written only as far as the helper reads, so that one that never reads
    // cannot hold kelvo-batch past its time.
    if (::fcntl(inputWrite.Fd, F_SETFL, O_NONBLOCK) != 0)
        return Reason(errno);

    std::vector<std::string> arguments{helper, name};
    if (options.Cutter) {
        arguments.emplace_back("--cutter");
        for (const double value : {options.NumberOfTeethCutter, options.RackShiftCoefficientCutter}) {
            std::string number;
            AppendShortestNumber(number, value);
            arguments.push_back(number);
        }
    }
    // Passed as text, written anew from what was read: no path reaches the
    // helper, and no shell sees the argument.
    if (options.Load) {
        arguments.emplace_back("--load-text");
        arguments.push_back(LoadCaseText(*options.Load));
    }
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputRead.Fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.Fd, STDOUT_FILENO);
    // A group of its own, so that a helper stopped for its time takes along
    // whatever it started, which would otherwise hold kelvo-batch's standard
    // error open.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return "its program " + helper + " cannot be started: " + Reason(spawned);
    inputRead.Close();
    outputWrite.Close();

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeout));
    const auto timeLeft = [&] { return deadline - std::chrono::steady_clock::now(); };
    enum { Running, Done, TimedOut, TooLarge } state = Running;
    int readError = 0;
    std::string_view rest = text;
    if (rest.empty())
        inputWrite.Close();
    {
        const TPipeSignalIgnored ignored;
        char buffer[1 << 16];
        while (state == Running) {
            const auto left = timeLeft();
            if (left <= decltype(left)::zero()) {
                state = TimedOut;
                break;
            }
            pollfd descriptors[2] = {{outputRead.Fd, POLLIN, 0}, {inputWrite.Fd, POLLOUT, 0}};
            const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
            const int ready = ::poll(descriptors, inputWrite.Fd >= 0 ? 2 : 1,
                                     static_cast<int>(std::min<long long>(milliseconds, 1 << 30)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0) {
                readError = errno;
                break;
            }
            if (inputWrite.Fd >= 0 && descriptors[1].revents != 0) {
                const ssize_t n = ::write(inputWrite.Fd, rest.data(), rest.size());
                if (n >= 0)
                    rest.remove_prefix(static_cast<std::size_t>(n));
                else if (errno != EAGAIN && errno != EINTR)
                    rest = {}; // It stopped reading: its exit status tells why.
                if (rest.empty())
                    inputWrite.Close();
            }
            if (descriptors[0].revents == 0)
                continue;
            const ssize_t n = ::read(outputRead.Fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                readError = errno;
            else if (n == 0)
                state = Done;
            else if (pdf.size() + static_cast<std::size_t>(n) > ReportSizeLimit)
                state = TooLarge;
            else
                pdf.append(buffer, static_cast<std::size_t>(n));
            if (readError != 0)
                break;
        }
        inputWrite.Close();
        outputRead.Close();
    }
    // Its output is closed; it is given the rest of its time to end.
    int status = 0;
    for (auto pause = std::chrono::milliseconds(1); state == Done;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0 && errno != EINTR)
            return Reason(errno);
        if (timeLeft() <= std::chrono::steady_clock::duration::zero())
            state = TimedOut;
        else {
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, timeLeft()));
            pause = std::min(2 * pause, std::chrono::milliseconds(50));
        }
    }
    if (state != Done) {
        ::kill(-pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                return Reason(errno);
        }
    }
    const std::string program = "its program " + helper;
    if (state == TimedOut) {
        std::string seconds;
        AppendShortestNumber(seconds, timeout);
        return program + " did not finish within " + seconds + (timeout == 1 ? " second" : " seconds") +
               " and was stopped";
    }
    if (state == TooLarge)
        return program + " wrote more than " + std::to_string(ReportSizeLimit >> 20) +
               " MiB, far more than a report, and was stopped";
    if (readError != 0)
        return Reason(readError);
    if (WIFSIGNALED(status))
        return program + " ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return program + " failed";
    if (pdf.empty())
        return program + " wrote nothing";
    if (!IsWholePdf(pdf))
        return program + " wrote no whole PDF document";
    return {};
}
