// kelvo-batch-report: paints the report for kelvo-batch --report (see
// batch/reportrun.h), so that kelvo-batch itself never loads Qt.

#include "batch/batchformat.h"
#include "batch/batchreport.h"
#include "formats/loadcase.h"
#include "formats/userfile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string &name, const std::string &message)
{
    std::fprintf(stderr, "kelvo-batch: %s: %s\n", name.c_str(), message.c_str());
    std::exit(1);
}

double Number(const std::string &name, const char *text)
{
    double value = 0;
    const std::string_view view(text);
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (ec != std::errc() || end != view.data() + view.size())
        Fail(name, std::string("the report cannot be made: \"") + text + "\" is not a number");
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    IgnoreFileSizeSignal();
    TBatchOptions options;
    bool usage = argc < 2;
    for (int i = 2; i < argc && !usage; ++i) {
        if (std::strcmp(argv[i], "--cutter") == 0 && i + 2 < argc && !options.Cutter) {
            options.Cutter = true;
            options.NumberOfTeethCutter = Number(argv[1], argv[i + 1]);
            options.RackShiftCoefficientCutter = Number(argv[1], argv[i + 2]);
            i += 2;
        } else if (std::strcmp(argv[i], "--load-text") == 0 && i + 1 < argc && !options.Load) {
            // The text itself, not a file: kelvo-batch has read and checked
            // the file, and the helper opens nothing of the user's.
            const TLoadCaseRead read = ParseLoadCase(argv[++i]);
            if (read.Status != TLoadCaseRead::Ok)
                Fail(argv[1], "the report cannot be made: the load case is refused: " + read.Reason);
            options.Load = read.LoadCase;
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fputs("Usage: kelvo-batch-report NAME [--cutter Z0 X0] [--load-text TEXT] < DATA > PDF (run by "
                   "kelvo-batch --report)\n",
                   stderr);
        return 2;
    }
    const std::string name = argv[1];
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(name, "the report cannot be made: " + std::generic_category().message(errno));
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > DataFileSizeLimit)
            Fail(name, "the report cannot be made: the data file is too large");
    }
    std::string record;
    const TBatchOutcome outcome = AppendDataFileRecord(name, text, options, record);
    if (!outcome.Results || !outcome.Input)
        Fail(name, "no report written: " + outcome.Error);
    const std::string pdf = BatchReportPdf(name, *outcome.Input, *outcome.Results, options.Load);
    std::string_view rest = pdf;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(name, "the report cannot be passed on: " + std::generic_category().message(errno));
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}
