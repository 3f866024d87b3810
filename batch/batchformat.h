#pragma once

// kelvo-batch without its command line: one data file's text in, its record
// in one of the three output formats out. Plain C++, no Qt, so that the whole
// path can be measured in memory. The texts of its numbers and the points of
// a sweep come with it.

#include "batch/displaynumber.h"
#include "batch/shiftsweep.h"
#include "batch/shortestnumber.h"
#include "gear/calculation.h"
#include "gear/rating.h"

#include <optional>
#include <string>
#include <string_view>

enum class TBatchFormat : unsigned char { Text, Csv, Json };

// What each file gives: its own record, one record per point of a sweep of
// the rack shift split, or the record of its balance point.
enum class TShiftMode : unsigned char { None, Sweep, Balance };

struct TBatchOptions
{
    TBatchFormat Format = TBatchFormat::Text;
    // Text: the tooth-root intermediate values and the pair values they use.
    bool Details = false;
    // The pinion-type cutter of an internal wheel (not stored in data files).
    bool Cutter = false;
    double NumberOfTeethCutter = UnsetValue;
    double RackShiftCoefficientCutter = UnsetValue;
    // Sweep: x1 = SweepFrom + i · SweepStep up to SweepTo inclusive, x2 = the
    // file's x1 + x2 less x1, both taken to four decimals as a data file holds
    // them. Balance: the x1 in -1 ... 1.5 at which YF · YS · Yβ / b is the
    // same for pinion and wheel.
    TShiftMode Shift = TShiftMode::None;
    double SweepFrom = 0, SweepTo = 0, SweepStep = 0;
    // Sweep and balance: each gear's tip diameter held instead of its basic
    // rack addendum (given blanks); the dedendum is held either way.
    bool HoldTips = false;
    // The load case each computed record is rated with; none: not rated.
    std::optional<TLoadCase> Load;
    // CSV: the header and every line have the rating's columns (a load case
    // is given for some file), rated or not.
    bool Rated = false;
};

// Told after each whole record a sweep appends, so that the caller can write
// out and empty what it holds: a sweep's records are not all held at once.
class TRecordSink
{
public:
    virtual void RecordDone(std::string &out) = 0;

protected:
    ~TRecordSink() = default;
};

// What standard error is to say about one file.
struct TBatchOutcome
{
    bool Ok = false;
    // When not Ok: why the file was not computed.
    std::string Error;
    // A remark on a computed file.
    std::string Note;
    // The results of a computed file, and the input set they were computed from.
    std::optional<TResultSet> Results;
    std::optional<TInputSet> Input;
};

// What goes before the first record: the CSV header line, nothing otherwise.
void AppendBatchHeader(const TBatchOptions &options, std::string &out);

// The start of the message for a file that cannot be read: "The file NAME
// cannot be opened: ", or for "-" (standard input) "The standard input cannot
// be read: ".
std::string CannotOpen(std::string_view name);

// Reads text as a data file, computes it and appends the record of the file
// called name. Allocates nothing beyond the growth of out for a file that is
// computed. With a shift mode: the records of the sweep's points, each the
// record of a data file holding those shifts with the shifts put after the
// file's name; or the record of the balance point, likewise; not Ok when a
// point could not be computed or there is no balance point. A computed
// value that is not a finite number makes the record an error: no output
// holds inf or nan. A sweep that SweepProblem refuses is an error of the
// file. sink, when given, is told after each record of a sweep.
TBatchOutcome AppendDataFileRecord(std::string_view name, std::string_view text, const TBatchOptions &options,
                                   std::string &out, TRecordSink *sink = nullptr);

// Appends the record of results computed from input, as AppendDataFileRecord
// does for a file that computes: an error record when a value of its table
// or columns is not a finite number.
TBatchOutcome AppendResultRecord(std::string_view name, const TInputSet &input, const TResultSet &results,
                                 const TBatchOptions &options, std::string &out);

// Appends the record of a file that could not be read at all.
void AppendUnreadRecord(std::string_view name, std::string_view message, const TBatchOptions &options,
                        std::string &out);
