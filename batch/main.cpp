// kelvo-batch: the calculator on the command line. Computes every data file
// named on the command line and writes the results to standard output, the
// files that could not be read or computed to standard error.

#include "batch/batchformat.h"
#ifdef KELVO_REPORT
#include "batch/batchreport.h"
#endif
#include "gear/toothform.h"
#include "main/toothsvg.h"
#include "main/programstrings.h"
#include "main/userfile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *Program = "kelvo-batch";
constexpr const char *Usage =
    "Usage: kelvo-batch [--format text|csv|json] [--cutter Z0 X0] [--details] [--svg DIR] FILE...\n"
    "       kelvo-batch --report OUT.pdf [--cutter Z0 X0] [other options] FILE\n";
constexpr const char *Help =
    "Computes the tooth-root factors of the gear pair in each data FILE, as the\n"
    "Kelvo Calculator window does, and writes them to standard output.\n"
    "\n"
    "  FILE                a data file written by the window; - reads one from\n"
    "                      standard input\n"
    "  --format FORMAT     text (default): a table per file like the window's;\n"
    "                      csv: a header line, then one line per file;\n"
    "                      json: one JSON object per file and line, every value\n"
    "                      of the calculation (angles in degrees, lengths in mm)\n"
    "  --cutter Z0 X0      number of teeth and rack shift coefficient of the\n"
    "                      pinion-type cutter of an internal wheel (data files do\n"
    "                      not hold them)\n"
    "  --details           text: add the intermediate values of the tooth root\n"
    "  --svg DIR           also draw each computed file's teeth as NAME-pinion.svg\n"
    "                      and NAME-wheel.svg in DIR (made when missing), in mm\n"
    "  --report OUT.pdf    also write the report of the one FILE as a PDF document\n"
    "                      (A4: inputs, factors, warnings, drawings, details)\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "Exit status: 0 when every file was computed, 1 when a file could not be read\n"
    "or computed (each is reported on standard error, the others are still\n"
    "computed), 2 for a usage error.\n";

// Output is collected and written in large pieces: thousands of files are
// usual, and a write per line would cost more than the calculation.
constexpr std::size_t FlushSize = 1 << 16;

struct TArguments
{
    TBatchOptions Options;
    std::vector<std::string> Files;
    // Where the tooth drawings go; empty: none are drawn.
    std::string SvgFolder;
    // Where the report of the one file goes; empty: none is written.
    std::string ReportPath;
};

[[noreturn]] void UsageError(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", Program, message.c_str(), Usage,
                 Program);
    std::exit(2);
}

double NumberArgument(const char *text, const char *what)
{
    const std::string_view view(text);
    double value = 0;
    const char *begin = view.data();
    if (!view.empty() && view.front() == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, view.data() + view.size(), value);
    if (view.empty() || ec != std::errc() || end != view.data() + view.size() || !std::isfinite(value))
        UsageError(std::string("--cutter: ") + what + " \"" + text + "\" is not a number");
    return value;
}

TArguments ParseArguments(int argc, char **argv)
{
    TArguments arguments;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options || arg == "-" || arg.empty() || arg.front() != '-') {
            arguments.Files.emplace_back(arg);
        } else if (arg == "--") {
            options = false;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(Usage, stdout);
            std::fputs(Help, stdout);
            std::exit(std::fflush(stdout) == 0 ? 0 : 1);
        } else if (arg == "--version") {
            std::printf("%s %s\n", Program, ProgramVersion);
            std::exit(std::fflush(stdout) == 0 ? 0 : 1);
        } else if (arg == "--details") {
            arguments.Options.Details = true;
        } else if (arg == "--svg" || arg.rfind("--svg=", 0) == 0) {
            if (arg == "--svg" && i + 1 >= argc)
                UsageError("--svg needs a folder");
            arguments.SvgFolder = arg == "--svg" ? std::string(argv[++i]) : std::string(arg.substr(6));
            if (arguments.SvgFolder.empty())
                UsageError("--svg needs a folder");
        } else if (arg == "--report" || arg.starts_with("--report=")) {
            if (arg == "--report" && i + 1 >= argc)
                UsageError("--report needs the name of the PDF file");
            arguments.ReportPath = arg == "--report" ? std::string(argv[++i]) : std::string(arg.substr(9));
            if (arguments.ReportPath.empty())
                UsageError("--report needs the name of the PDF file");
        } else if (arg == "--format" || arg.starts_with("--format=")) {
            std::string_view format;
            if (arg == "--format") {
                if (i + 1 >= argc)
                    UsageError("--format needs a value: text, csv or json");
                format = argv[++i];
            } else {
                format = arg.substr(std::strlen("--format="));
            }
            if (format == "text")
                arguments.Options.Format = TBatchFormat::Text;
            else if (format == "csv")
                arguments.Options.Format = TBatchFormat::Csv;
            else if (format == "json")
                arguments.Options.Format = TBatchFormat::Json;
            else
                UsageError("--format: \"" + std::string(format) + "\" is none of text, csv and json");
        } else if (arg == "--cutter") {
            if (i + 2 >= argc)
                UsageError("--cutter needs two values: the cutter's number of teeth and rack shift coefficient");
            arguments.Options.Cutter = true;
            arguments.Options.NumberOfTeethCutter = NumberArgument(argv[++i], "the number of teeth");
            arguments.Options.RackShiftCoefficientCutter = NumberArgument(argv[++i], "the rack shift coefficient");
        } else {
            UsageError("unknown option \"" + std::string(arg) + "\"");
        }
    }
    if (arguments.Files.empty())
        UsageError("no FILE given");
    if (!arguments.ReportPath.empty() && arguments.Files.size() != 1)
        UsageError("--report writes the report of one FILE, and " + std::to_string(arguments.Files.size()) +
                   " were given");
    // A slip in the order of the arguments must not turn the data file into a PDF.
    std::error_code same;
    if (!arguments.ReportPath.empty() && arguments.Files.front() != "-" &&
        std::filesystem::equivalent(arguments.ReportPath, arguments.Files.front(), same))
        UsageError("--report " + arguments.ReportPath + " would overwrite the data file itself");
#ifndef KELVO_REPORT
    if (!arguments.ReportPath.empty())
        UsageError("--report: this kelvo-batch was built without Qt and writes no reports");
#endif
    return arguments;
}

// Standard input under the same bound as a file.
TUserFileRead ReadStandardInput()
{
    TUserFileRead result;
    std::string text(DataFileSizeLimit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(STDIN_FILENO, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.Reason = std::generic_category().message(errno) + ".";
            return result;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > DataFileSizeLimit) {
        result.Reason = "it holds more than " + std::to_string(DataFileSizeLimit) +
                        " bytes, far more than a data file.";
        return result;
    }
    text.resize(got);
    result.Status = TUserFileRead::Ok;
    result.Text = std::move(text);
    return result;
}

bool Write(const std::string &text)
{
    return text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// The name a file's drawings take: its own without folder and extension.
std::string DrawingName(const std::string &file)
{
    if (file == "-")
        return "stdin";
    std::string name = std::filesystem::path(file).filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name.empty() ? "drawing" : name;
}

// Writes beside the target and renames over it once complete, so that an
// interrupted run leaves no half drawing under the final name.
std::string WriteFile(const std::filesystem::path &path, const std::string &text)
{
    if (std::string problem = WriteTargetProblem(path.string()); !problem.empty())
        return problem;
    const std::filesystem::path partial = path.string() + ".part";
    std::FILE *out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr)
        return std::strerror(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const int error = errno;
    if (std::fclose(out) != 0 || !written) {
        std::remove(partial.c_str());
        return std::strerror(written ? errno : error);
    }
    std::error_code renamed;
    std::filesystem::rename(partial, path, renamed);
    if (renamed) {
        std::remove(partial.c_str());
        return renamed.message();
    }
    return {};
}

// The pinion's and the wheel's tooth of a computed file as SVG drawings;
// false when one could not be drawn or written (said on standard error).
bool WriteDrawings(const std::string &folder, const std::string &file, const TResultSet &results)
{
    bool ok = true;
    for (const bool wheel : {false, true}) {
        const char *gear = wheel ? "wheel" : "pinion";
        const std::filesystem::path path =
            std::filesystem::path(folder) / (DrawingName(file) + "-" + gear + ".svg");
        std::string problem;
        try {
            problem = WriteFile(path, ToothSvg(ToothDrawing(results, wheel), DrawingName(file) + " " + gear));
        } catch (const std::exception &error) {
            problem = std::string("the ") + gear + "'s tooth cannot be drawn: " + error.what();
        }
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s: %s: %s\n", Program, file.c_str(), path.c_str(), problem.c_str());
            ok = false;
        }
    }
    return ok;
}

// The report of a computed file; false when it could not be written (said on
// standard error).
bool WriteReport([[maybe_unused]] const std::string &path, [[maybe_unused]] const std::string &file,
                 [[maybe_unused]] const TInputSet &input, [[maybe_unused]] const TResultSet &results)
{
#ifdef KELVO_REPORT
    const std::string problem = WriteFile(path, BatchReportPdf(file, input, results));
    if (problem.empty())
        return true;
    std::fprintf(stderr, "%s: %s: %s: the report cannot be written: %s\n", Program, file.c_str(), path.c_str(),
                 problem.c_str());
#endif
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const TArguments arguments = ParseArguments(argc, argv);
    const TBatchOptions &options = arguments.Options;

    if (!arguments.SvgFolder.empty()) {
        std::error_code made;
        std::filesystem::create_directories(arguments.SvgFolder, made);
        if (made || !std::filesystem::is_directory(arguments.SvgFolder)) {
            std::fprintf(stderr, "%s: %s: the folder for the drawings cannot be made: %s\n", Program,
                         arguments.SvgFolder.c_str(), made ? made.message().c_str() : "it is no folder");
            return 1;
        }
    }
    std::string out;
    out.reserve(2 * FlushSize);
    AppendBatchHeader(options, out);
    bool allComputed = true;
    bool written = true;
    for (const std::string &file : arguments.Files) {
        const TUserFileRead read = file == "-" ? ReadStandardInput() : ReadUserFile(file, DataFileSizeLimit);
        // Messages follow the records before them, also where both streams go to one terminal.
        const auto flush = [&] {
            written = Write(out) && written;
            out.clear();
            std::fflush(stdout);
        };
        if (read.Status != TUserFileRead::Ok) {
            flush();
            const std::string message =
                CannotOpen(file) + (read.Status == TUserFileRead::Missing ? "it does not exist." : read.Reason);
            std::fprintf(stderr, "%s: %s: %s\n", Program, file.c_str(), message.c_str());
            AppendUnreadRecord(file, message, options, out);
            allComputed = false;
        } else {
            const TBatchOutcome outcome = AppendDataFileRecord(file, read.Text, options, out);
            if (!outcome.Ok || !outcome.Note.empty())
                flush();
            if (!outcome.Ok) {
                std::fprintf(stderr, "%s: %s: %s\n", Program, file.c_str(), outcome.Error.c_str());
                allComputed = false;
            } else if (!outcome.Note.empty()) {
                std::fprintf(stderr, "%s: %s: note: %s\n", Program, file.c_str(), outcome.Note.c_str());
            }
            if (outcome.Results && !arguments.SvgFolder.empty()) {
                flush();
                allComputed = WriteDrawings(arguments.SvgFolder, file, *outcome.Results) && allComputed;
            }
            if (!arguments.ReportPath.empty()) {
                flush();
                if (outcome.Results)
                    allComputed =
                        WriteReport(arguments.ReportPath, file, *outcome.Input, *outcome.Results) && allComputed;
                else
                    std::fprintf(stderr, "%s: %s: no report written\n", Program, file.c_str());
            }
        }
        if (out.size() >= FlushSize) {
            written = Write(out) && written;
            out.clear();
        }
    }
    written = Write(out) && written;
    if (std::fflush(stdout) != 0 || !written) {
        std::fprintf(stderr, "%s: the results cannot be written: %s\n", Program, std::strerror(errno));
        return 1;
    }
    return allComputed ? 0 : 1;
}
