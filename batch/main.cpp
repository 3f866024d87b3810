// kelvo-batch: the calculator on the command line. Computes every data file
// named on the command line and writes the results to standard output, the
// files that could not be read or computed to standard error.

#include "batch/batchformat.h"
#ifdef KELVO_REPORT
#include "batch/reportrun.h"
#endif
#include "gear/toothform.h"
#include "report/toothsvg.h"
#include "report/programstrings.h"
#include "formats/loadcase.h"
#include "formats/userfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char *Program = "kelvo-batch";
constexpr const char *Usage =
    "Usage: kelvo-batch [--format text|csv|json] [--cutter Z0 X0] [--load FILE] [--details] [--svg DIR] [--jobs N]\n"
    "                   FILE...\n"
    "       kelvo-batch --report OUT.pdf [--cutter Z0 X0] [other options] FILE\n"
    "       kelvo-batch --sweep-shift FROM:TO:STEP | --balance [--hold-tips] [--format F] [--cutter Z0 X0]\n"
    "                   [--load FILE] FILE...\n";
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
    "                      not hold them): Z0 a whole number from 1 to below the\n"
    "                      wheel's, X0 within -1 ... 1.5\n"
    "  --load FILE         rate the tooth-root strength of every FILE under the\n"
    "                      load case in this file (power or torque, speed, life,\n"
    "                      load factors, materials); without it, NAME.load beside\n"
    "                      a data file NAME.dat is used for that file when it\n"
    "                      exists. json: each gear's RootStrength and the pair's\n"
    "                      Load; csv and text: the safety factors and whether\n"
    "                      each gear holds. With --sweep-shift or --balance each\n"
    "                      point is rated\n"
    "  --details           text: add the intermediate values of the tooth root\n"
    "  --svg DIR           also draw each computed file's teeth as NAME-pinion.svg\n"
    "                      and NAME-wheel.svg in DIR (made when missing), in mm\n"
    "  --report OUT.pdf    also write the report of the one FILE as a PDF document\n"
    "                      (A4: inputs, factors, warnings, drawings, details)\n"
    "  --sweep-shift FROM:TO:STEP\n"
    "                      one record per pinion rack shift coefficient\n"
    "                      x1 = FROM + i * STEP up to TO, the wheel's x2 = the\n"
    "                      file's x1 + x2 less x1, both to four decimals as a data\n"
    "                      file holds them; each record is that of a data file\n"
    "                      holding them and the file's basic rack addendum and\n"
    "                      dedendum (entered diameters turned into them at the\n"
    "                      file's own shifts), with x1 and x2 after the file's\n"
    "                      name; a point at which a tooth is pointed (normal tip\n"
    "                      thickness not above 0) is an error record;\n"
    "                      FROM and TO within -1 ... 1.5, STEP at least 0.0001\n"
    "  --balance           the record of each file's balance point: the x1 from\n"
    "                      -1 to 1.5 (x1 + x2 and the tool held, both teeth not\n"
    "                      pointed) at which YF * YS * Ybeta / b is the same for\n"
    "                      pinion and wheel\n"
    "  --hold-tips         with --sweep-shift or --balance: hold the tip\n"
    "                      diameters of the file's own shifts (given blanks)\n"
    "                      instead of the rack addendum; roots follow the tool\n"
    "  -j, --jobs N        compute N files at a time (default: one per processor);\n"
    "                      the output is the same, in the order of the FILEs\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "A data file holds 24 numbers on seven lines; kelvo(1) says which is which.\n"
    "Worked examples: share/kelvo/examples of the installation\n"
    "(/usr/share/kelvo/examples from the package).\n"
    "\n"
    "Exit status: 0 when every file was computed, 1 when a file could not be read\n"
    "or computed or its NAME.load was refused (each is reported on standard\n"
    "error, the others are still computed), 2 for a usage error (a --load FILE\n"
    "that cannot be read or is refused among them).\n";

// Standard output, written with write(2). The first write that fails is kept
// with its reason: a later call (a drawing's file, say) would otherwise leave
// its own errno to be reported, and stdio's buffer would hide the failure
// until a flush whose result is easily lost.
class TStandardOutput
{
public:
    void Write(std::string_view text)
    {
        while (Error == 0 && !text.empty()) {
            const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
            if (n < 0) {
                if (errno != EINTR)
                    Error = errno;
                continue;
            }
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // Some file systems report a failed write only when the file is closed.
    // Returns the errno of the first failure, 0 when everything was written.
    int Close()
    {
        if (::close(STDOUT_FILENO) != 0 && Error == 0 && errno != EINTR)
            Error = errno;
        return Error;
    }

private:
    int Error = 0;
};

// Writes text to standard output and ends the program: 0 when it was
// written, 1 (said on standard error) when not.
[[noreturn]] void WriteAndExit(std::string_view text, const char *what)
{
    TStandardOutput output;
    output.Write(text);
    if (const int error = output.Close(); error != 0) {
        std::fprintf(stderr, "%s: %s cannot be written: %s\n", Program, what, std::strerror(error));
        std::exit(1);
    }
    std::exit(0);
}

struct TArguments
{
    TBatchOptions Options;
    std::vector<std::string> Files;
    // Where the tooth drawings go; empty: none are drawn.
    std::string SvgFolder;
    // Where the report of the one file goes; empty: none is written.
    std::string ReportPath;
    // How many files are computed at a time; 0: one per processor.
    unsigned Jobs = 0;
    // The load case of --load; empty: each file's NAME.load where there is one.
    std::string LoadPath;
};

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

// "line N: REASON" (without "line N: " for a fault of the file itself), no full stop.
std::string LoadCaseRefusal(const TLoadCaseRead &read)
{
    std::string reason = read.Reason;
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    return (read.Line > 0 ? "line " + std::to_string(read.Line) + ": " : std::string()) + reason;
}

[[noreturn]] void UsageError(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", Program, message.c_str(), Usage,
                 Program);
    std::exit(2);
}

double NumberArgument(std::string_view view, const char *what, const char *option = "--cutter")
{
    double value = 0;
    const char *begin = view.data();
    if (!view.empty() && view.front() == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, view.data() + view.size(), value);
    if (view.empty() || ec != std::errc() || end != view.data() + view.size() || !std::isfinite(value))
        UsageError(std::string(option) + ": " + what + " \"" + std::string(view) + "\" is not a number");
    return value;
}

// FROM:TO:STEP: FROM and TO within -1 ... 1.5, STEP at least the 0.0001 a
// data file can tell apart, at most 100,000 points.
void SweepArgument(std::string_view text, TBatchOptions &options)
{
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos)
        UsageError("--sweep-shift needs FROM:TO:STEP, for example -0.5:1:0.05");
    options.Shift = TShiftMode::Sweep;
    options.SweepFrom = NumberArgument(text.substr(0, first), "FROM", "--sweep-shift");
    options.SweepTo = NumberArgument(text.substr(first + 1, second - first - 1), "TO", "--sweep-shift");
    options.SweepStep = NumberArgument(text.substr(second + 1), "STEP", "--sweep-shift");
    if (const std::string problem = SweepProblem(options.SweepFrom, options.SweepTo, options.SweepStep);
        !problem.empty())
        UsageError("--sweep-shift: " + problem);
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
            WriteAndExit(std::string(Usage) + Help, "the help");
        } else if (arg == "--version") {
            WriteAndExit(std::string(Program) + " " + ProgramVersion + "\n", "the version");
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
        } else if (arg == "--sweep-shift" || arg.starts_with("--sweep-shift=")) {
            if (arg == "--sweep-shift" && i + 1 >= argc)
                UsageError("--sweep-shift needs FROM:TO:STEP, for example -0.5:1:0.05");
            if (arguments.Options.Shift != TShiftMode::None)
                UsageError("--sweep-shift and --balance exclude each other, and each is given once");
            SweepArgument(arg == "--sweep-shift" ? std::string_view(argv[++i]) : arg.substr(14), arguments.Options);
        } else if (arg == "--load" || arg.starts_with("--load=")) {
            if (arg == "--load" && i + 1 >= argc)
                UsageError("--load needs the name of a load case file");
            if (!arguments.LoadPath.empty())
                UsageError("--load is given once");
            arguments.LoadPath = arg == "--load" ? std::string(argv[++i]) : std::string(arg.substr(7));
            if (arguments.LoadPath.empty())
                UsageError("--load needs the name of a load case file");
        } else if (arg == "--hold-tips") {
            arguments.Options.HoldTips = true;
        } else if (arg == "--balance") {
            if (arguments.Options.Shift != TShiftMode::None)
                UsageError("--sweep-shift and --balance exclude each other, and each is given once");
            arguments.Options.Shift = TShiftMode::Balance;
        } else if (arg == "-j" || arg == "--jobs" || arg.starts_with("--jobs=")) {
            if ((arg == "--jobs" || arg == "-j") && i + 1 >= argc)
                UsageError("--jobs needs a number of files computed at a time, 1 or more");
            const std::string_view value = arg.starts_with("--jobs=") ? arg.substr(7) : std::string_view(argv[++i]);
            unsigned jobs = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > 1024)
                UsageError("--jobs: \"" + std::string(value) + "\" is no number of files from 1 to 1024");
            arguments.Jobs = jobs;
        } else if (arg == "--cutter") {
            if (i + 2 >= argc)
                UsageError("--cutter needs two values: the cutter's number of teeth and rack shift coefficient");
            arguments.Options.Cutter = true;
            arguments.Options.NumberOfTeethCutter = NumberArgument(argv[++i], "the number of teeth");
            arguments.Options.RackShiftCoefficientCutter = NumberArgument(argv[++i], "the rack shift coefficient");
            // As the window's cutter fields check them; fewer teeth than the
            // internal wheel's is checked for each file by the calculation.
            for (std::string error : {CutterTeethError(arguments.Options.NumberOfTeethCutter),
                                      CutterShiftError(arguments.Options.RackShiftCoefficientCutter)})
                if (!error.empty()) {
                    error.front() = static_cast<char>(error.front() - 'A' + 'a');
                    UsageError("--cutter: " + error);
                }
        } else {
            UsageError("unknown option \"" + std::string(arg) + "\"");
        }
    }
    if (arguments.Files.empty())
        UsageError("no FILE given");
    if (arguments.Options.HoldTips && arguments.Options.Shift == TShiftMode::None)
        UsageError("--hold-tips holds the tip diameters along --sweep-shift or --balance, and neither was given");
    if (arguments.Options.Shift != TShiftMode::None && (!arguments.SvgFolder.empty() || !arguments.ReportPath.empty()))
        UsageError("--sweep-shift and --balance give records only, not with --svg or --report");
    if (!arguments.ReportPath.empty() && arguments.Files.size() != 1)
        UsageError("--report writes the report of one FILE, and " + std::to_string(arguments.Files.size()) +
                   " were given");
    // A slip in the order of the arguments must not turn the data file into a PDF.
    // Standard input redirected from the data file counts as that file.
    std::error_code same;
    struct stat input {}, report {};
    if (!arguments.ReportPath.empty() &&
        (arguments.Files.front() == "-"
             ? ::fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode) &&
                   ::stat(arguments.ReportPath.c_str(), &report) == 0 && input.st_dev == report.st_dev &&
                   input.st_ino == report.st_ino
             : std::filesystem::equivalent(arguments.ReportPath, arguments.Files.front(), same)))
        UsageError("--report " + arguments.ReportPath + " would overwrite the data file itself");
    // Two files of one name would be drawn under the same names, the second
    // over the first: refused before anything is written.
    if (!arguments.SvgFolder.empty()) {
        std::map<std::string, const std::string *> drawn;
        for (const std::string &file : arguments.Files) {
            const std::string name = DrawingName(file);
            if (const auto [first, added] = drawn.emplace(name, &file); !added)
                UsageError("--svg: " + *first->second + " and " + file + " would both be drawn as " + name +
                           "-pinion.svg and " + name + "-wheel.svg");
        }
    }
#ifndef KELVO_REPORT
    if (!arguments.ReportPath.empty())
        UsageError("--report: this kelvo-batch was built without Qt and writes no reports");
#endif
    // The load case is read before anything is computed: a fault in it
    // would otherwise show in every record.
    if (!arguments.LoadPath.empty()) {
        const TLoadCaseRead read = ReadLoadCaseFile(arguments.LoadPath);
        if (read.Status == TLoadCaseRead::Missing)
            UsageError("--load " + arguments.LoadPath + ": it does not exist");
        if (read.Status != TLoadCaseRead::Ok)
            UsageError("--load " + arguments.LoadPath + ": " + LoadCaseRefusal(read));
        arguments.Options.Load = read.LoadCase;
        arguments.Options.Rated = true;
    } else {
        std::error_code unknown;
        arguments.Options.Rated =
            std::any_of(arguments.Files.begin(), arguments.Files.end(), [&unknown](const std::string &file) {
                return file != "-" && std::filesystem::exists(LoadCasePathOf(file), unknown);
            });
    }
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

// "kelvo-batch: FILE: MESSAGE" and a line break, for standard error.
std::string Message(const std::string &file, const std::string &message)
{
    return std::string(Program) + ": " + file + ": " + message + "\n";
}

// The pinion's and the wheel's tooth of a computed file as SVG drawings;
// false when one could not be drawn or written (said in messages).
bool WriteDrawings(const std::string &folder, const std::string &file, const TResultSet &results,
                   std::string &messages)
{
    bool ok = true;
    for (const bool wheel : {false, true}) {
        const char *gear = wheel ? "wheel" : "pinion";
        const std::filesystem::path path =
            std::filesystem::path(folder) / (DrawingName(file) + "-" + gear + ".svg");
        std::string problem;
        try {
            problem = WriteWholeFile(path.string(),
                                     ToothSvg(ToothDrawing(results, wheel), DrawingName(file) + " " + gear));
        } catch (const std::bad_alloc &) {
            throw;
        } catch (const std::exception &error) {
            problem = std::string("the ") + gear + "'s tooth cannot be drawn: " + error.what();
        }
        if (!problem.empty()) {
            messages += Message(file, path.string() + ": " + problem);
            ok = false;
        }
    }
    return ok;
}

// The report of a computed file; false when it could not be made or written
// (said in messages).
bool WriteReport([[maybe_unused]] const std::string &path, [[maybe_unused]] const std::string &file,
                 [[maybe_unused]] const std::string &text, [[maybe_unused]] const TBatchOptions &options,
                 [[maybe_unused]] std::string &messages)
{
#ifdef KELVO_REPORT
    std::string pdf;
    std::string problem = MakeReport(file, text, options, pdf);
    const char *what = "made";
    if (problem.empty()) {
        problem = WriteWholeFile(path, pdf);
        what = "written";
    }
    if (problem.empty())
        return true;
    messages += Message(file, path + ": the report cannot be " + what + ": " + problem);
#endif
    return false;
}

// Files are computed in groups of this many, each group's output written
// whole and in the order of the files; groups are computed side by side
// when there are processors for it.
constexpr std::size_t GroupFiles = 64;

// Records written as they are made go to write(2) in pieces of about this size.
constexpr std::size_t DirectPiece = std::size_t{64} << 10;

// The output of a group of files: the records for standard output, and the
// messages for standard error, each after the part of the records that
// precedes it, so that the two streams keep their order on one terminal.
// With Direct, the group is the one written next and both are written as
// they are made instead of held, so that a sweep of any length needs no more
// memory than one record.
struct TGroupOutput final : TRecordSink
{
    std::string Records;
    std::vector<std::pair<std::size_t, std::string>> Messages;
    bool AllComputed = true;
    // A worker ran out of memory on the group and kept none of it.
    bool OutOfMemory = false;
    TStandardOutput *Direct = nullptr;
    // Where the last whole record in Records ends: what a file that runs out
    // of memory leaves of its own is cut there.
    std::size_t Whole = 0;

    void RecordDone(std::string &out) override
    {
        Whole = out.size();
        if (Direct != nullptr && out.size() >= DirectPiece) {
            Direct->Write(out);
            out.clear();
            Whole = 0;
        }
    }
    void Say(std::string message)
    {
        if (Direct == nullptr) {
            Messages.emplace_back(Records.size(), std::move(message));
            return;
        }
        Direct->Write(Records);
        Records.clear();
        Whole = 0;
        std::fputs(message.c_str(), stderr);
    }
};

// Reads and computes one file into its group's output; recorded is set once
// the file's record (or all the records of its sweep) is whole.
void ComputeFile(const TArguments &arguments, const std::string &file, TGroupOutput &group, bool &recorded)
{
    const TBatchOptions &options = arguments.Options;
    std::string &out = group.Records;
    const TUserFileRead read = file == "-" ? ReadStandardInput() : ReadUserFile(file, DataFileSizeLimit);
    if (read.Status != TUserFileRead::Ok) {
        const std::string message =
            CannotOpen(file) + (read.Status == TUserFileRead::Missing ? "it does not exist." : read.Reason);
        group.Say(Message(file, message));
        AppendUnreadRecord(file, message, options, out);
        recorded = true;
        group.AllComputed = false;
        return;
    }
    // Without --load, the file's own load case where it has one.
    std::optional<TBatchOptions> rated;
    if (!options.Load && file != "-") {
        const std::string loadPath = LoadCasePathOf(file);
        TLoadCaseRead load = ReadLoadCaseFile(loadPath);
        if (load.Status == TLoadCaseRead::Refused) {
            const std::string message = "The load case " + loadPath + " is refused: " + LoadCaseRefusal(load) + ".";
            group.Say(Message(file, message));
            AppendUnreadRecord(file, message, options, out);
            recorded = true;
            group.AllComputed = false;
            return;
        }
        if (load.Status == TLoadCaseRead::Ok) {
            rated = options;
            rated->Load = std::move(load.LoadCase);
        }
    }
    const TBatchOutcome outcome = AppendDataFileRecord(file, read.Text, rated ? *rated : options, out, &group);
    recorded = true;
    group.Whole = out.size();
    if (!outcome.Ok) {
        group.Say(Message(file, outcome.Error));
        group.AllComputed = false;
    } else if (!outcome.Note.empty()) {
        group.Say(Message(file, "note: " + outcome.Note));
    }
    if (outcome.Results && !arguments.SvgFolder.empty()) {
        std::string messages;
        group.AllComputed =
            WriteDrawings(arguments.SvgFolder, file, *outcome.Results, messages) && group.AllComputed;
        if (!messages.empty())
            group.Say(std::move(messages));
    }
    if (!arguments.ReportPath.empty()) {
        std::string messages;
        if (outcome.Results)
            group.AllComputed =
                WriteReport(arguments.ReportPath, file, read.Text, rated ? *rated : options, messages) &&
                group.AllComputed;
        else
            messages = Message(file, "no report written");
        if (!messages.empty())
            group.Say(std::move(messages));
    }
}

// A file written directly that ran out of memory: its whole records stay, an
// error record stands for the one it did not finish, and it is reported.
void ReportOutOfMemory(const std::string &file, const TBatchOptions &options, TGroupOutput &group, bool recorded)
{
    std::string &out = group.Records;
    out.resize(group.Whole);
    group.AllComputed = false;
    try {
        if (!recorded)
            AppendUnreadRecord(file, "out of memory", options, out);
        group.Say(Message(file, "out of memory"));
    } catch (const std::bad_alloc &) {
        // Not even that: the message without the record, made without memory.
        out.resize(group.Whole);
        group.Direct->Write(out);
        out.clear();
        group.Whole = 0;
        std::fprintf(stderr, "%s: %s: out of memory\n", Program, file.c_str());
    }
}

// Reads and computes files [first, last) into their group's output. Out of
// memory: a group written directly reports the file and goes on; a group
// computed ahead by a worker is given up whole (the exception goes on).
void ComputeGroup(const TArguments &arguments, std::size_t first, std::size_t last, TGroupOutput &group)
{
    for (std::size_t i = first; i < last; ++i) {
        const std::string &file = arguments.Files[i];
        group.Whole = group.Records.size();
        bool recorded = false;
        try {
            ComputeFile(arguments, file, group, recorded);
        } catch (const std::bad_alloc &) {
            if (group.Direct == nullptr)
                throw;
            ReportOutOfMemory(file, arguments.Options, group, recorded);
        }
    }
}

void WriteGroup(TStandardOutput &output, const TGroupOutput &group)
{
    const std::string_view records = group.Records;
    std::size_t written = 0;
    for (const auto &[end, message] : group.Messages) {
        output.Write(records.substr(written, end - written));
        written = end;
        std::fputs(message.c_str(), stderr);
    }
    output.Write(records.substr(written));
}

// The processors this process may run on.
unsigned Processors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Computes every file and writes the output group by group; true when every
// file was computed.
bool ComputeAll(const TArguments &arguments, TStandardOutput &output)
{
    const std::size_t files = arguments.Files.size();
    const std::size_t groups = (files + GroupFiles - 1) / GroupFiles;
    const auto range = [&](std::size_t group) {
        return std::pair(group * GroupFiles, std::min(files, (group + 1) * GroupFiles));
    };
    // Standard input can be read once only, and in its place in the order;
    // a sweep's records are written as they are made, never held ahead.
    const bool input = std::find(arguments.Files.begin(), arguments.Files.end(), "-") != arguments.Files.end();
    const bool alone = input || arguments.Options.Shift == TShiftMode::Sweep;
    const std::size_t jobs =
        alone ? 1 : std::min<std::size_t>(arguments.Jobs == 0 ? Processors() : arguments.Jobs, groups);
    bool allComputed = true;
    // The group written next, computed by this thread and written as it is made.
    const auto computeHere = [&](std::size_t group) {
        TGroupOutput here;
        here.Direct = &output;
        const auto [first, last] = range(group);
        ComputeGroup(arguments, first, last, here);
        WriteGroup(output, here);
        allComputed = here.AllComputed && allComputed;
    };
    if (jobs <= 1) {
        for (std::size_t group = 0; group < groups; ++group)
            computeHere(group);
        return allComputed;
    }
    // Workers take the next group while it is fewer than two groups per
    // worker beyond the one written next, which bounds the memory held; this
    // thread writes the groups in order as they are done. A worker that runs
    // out of memory gives its group back and all stop: their stacks and the
    // groups computed ahead are freed, and this thread computes the rest one
    // file after the other, as --jobs 1 does, written as it is made.
    std::vector<std::optional<TGroupOutput>> slots(2 * jobs);
    std::mutex mutex;
    std::condition_variable done, room;
    std::size_t next = 0, written = 0, working = 0;
    bool stop = false;
    auto work = [&] {
        for (;;) {
            std::size_t group;
            {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return stop || next >= groups || next < written + 2 * working; });
                if (stop || next >= groups) {
                    --working;
                    break;
                }
                group = next++;
            }
            TGroupOutput output;
            const auto [first, last] = range(group);
            bool starved = false;
            try {
                ComputeGroup(arguments, first, last, output);
            } catch (const std::bad_alloc &) {
                output = TGroupOutput();
                output.OutOfMemory = true;
                starved = true;
            }
            {
                std::lock_guard lock(mutex);
                slots[group % slots.size()] = std::move(output);
                stop = stop || starved;
            }
            done.notify_all();
            if (starved)
                room.notify_all();
        }
        done.notify_all();
    };
    // Threads of small stacks of their own, unmapped when the threads are
    // joined (the system keeps the stacks it makes for later threads): the
    // work needs little, and under a limit of the address space (ulimit -v)
    // eight megabytes each would be refused or leave too little for the
    // records. A page below each stack stays unmapped to catch an overflow.
    constexpr std::size_t StackSize = std::size_t{2} << 20;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct TWorker
    {
        pthread_t Thread;
        void *Mapping;
    };
    std::vector<TWorker> workers;
    workers.reserve(jobs);
    const auto start = [](void *job) -> void * {
        (*static_cast<decltype(work) *>(job))();
        return nullptr;
    };
    for (std::size_t i = 0; i < jobs; ++i) {
        // The system may give fewer threads or less memory (a limit on
        // processes or on the address space): the workers there are do the
        // work, or with none this thread alone.
        void *mapping = ::mmap(nullptr, page + StackSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapping == MAP_FAILED)
            break;
        char *stack = static_cast<char *>(mapping) + page;
        pthread_attr_t attributes;
        bool started = ::mprotect(stack, StackSize, PROT_READ | PROT_WRITE) == 0 && pthread_attr_init(&attributes) == 0;
        if (started) {
            started = pthread_attr_setstack(&attributes, stack, StackSize) == 0;
            {
                std::lock_guard lock(mutex);
                ++working;
            }
            pthread_t thread;
            started = started && pthread_create(&thread, &attributes, start, &work) == 0;
            pthread_attr_destroy(&attributes);
            if (started) {
                workers.push_back({thread, mapping});
            } else {
                std::lock_guard lock(mutex);
                --working;
            }
        }
        if (!started) {
            ::munmap(mapping, page + StackSize);
            break;
        }
    }
    std::size_t group = 0;
    for (; group < groups; ++group) {
        std::optional<TGroupOutput> ready;
        {
            std::unique_lock lock(mutex);
            std::optional<TGroupOutput> &slot = slots[group % slots.size()];
            done.wait(lock, [&] { return slot.has_value() || (working == 0 && next <= group); });
            if (slot.has_value() && !slot->OutOfMemory)
                ready.swap(slot);
        }
        // Given back for lack of memory, or left when no worker is left.
        if (!ready)
            break;
        WriteGroup(output, *ready);
        allComputed = ready->AllComputed && allComputed;
        {
            std::lock_guard lock(mutex);
            written = group + 1;
        }
        room.notify_all();
    }
    {
        std::unique_lock lock(mutex);
        stop = true;
        room.notify_all();
        done.wait(lock, [&] { return working == 0; });
    }
    for (const TWorker &worker : workers) {
        pthread_join(worker.Thread, nullptr);
        ::munmap(worker.Mapping, page + StackSize);
    }
    slots.clear();
    for (; group < groups; ++group)
        computeHere(group);
    return allComputed;
}

int Run(int argc, char **argv)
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
    TStandardOutput output;
    std::string header;
    AppendBatchHeader(options, header);
    output.Write(header);
    const bool allComputed = ComputeAll(arguments, output);
    if (const int error = output.Close(); error != 0) {
        std::fprintf(stderr, "%s: the results cannot be written: %s\n", Program, std::strerror(error));
        return 1;
    }
    return allComputed ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    IgnoreFileSizeSignal();
    // A file that runs out of memory is reported on its own (ComputeGroup);
    // this is what is left: the run itself, before or between the files.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "%s: out of memory\n", Program);
        return 1;
    }
}
