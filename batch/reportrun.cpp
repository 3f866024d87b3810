#include "batch/reportrun.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <system_error>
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

} // namespace

std::string MakeReport(const std::string &name, const std::string &text, const TBatchOptions &options,
                       std::string &pdf)
{
    std::string problem;
    const std::string helper = HelperPath(problem);
    if (helper.empty())
        return problem;
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return Reason(errno);
    TDescriptor inputRead(input[0]), inputWrite(input[1]);
    if (::pipe2(output, O_CLOEXEC) != 0)
        return Reason(errno);
    TDescriptor outputRead(output[0]), outputWrite(output[1]);

    std::vector<std::string> arguments{helper, name};
    if (options.Cutter) {
        arguments.emplace_back("--cutter");
        for (const double value : {options.NumberOfTeethCutter, options.RackShiftCoefficientCutter}) {
            std::string number;
            AppendShortestNumber(number, value);
            arguments.push_back(number);
        }
    }
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputRead.Fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.Fd, STDOUT_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return "its program " + helper + " cannot be started: " + Reason(spawned);
    inputRead.Close();
    outputWrite.Close();

    {
        // The helper reads all of its input before it writes: no deadlock.
        // One that ended early is told by its exit status below.
        const TPipeSignalIgnored ignored;
        std::string_view rest = text;
        while (!rest.empty()) {
            const ssize_t n = ::write(inputWrite.Fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        inputWrite.Close();
    }
    int readError = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(outputRead.Fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        pdf.append(buffer, static_cast<std::size_t>(n));
    }
    outputRead.Close();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return Reason(errno);
    }
    if (WIFSIGNALED(status))
        return "its program " + helper + " ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "its program " + helper + " failed";
    if (readError != 0)
        return Reason(readError);
    return {};
}
