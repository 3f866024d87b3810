#pragma once

// kelvo-batch without its command line: one data file's text in, its record
// in one of the three output formats out. Plain C++, no Qt, so that the whole
// path can be measured in memory.

#include "gear/calculation.h"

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
// point could not be computed or there is no balance point.
TBatchOutcome AppendDataFileRecord(std::string_view name, std::string_view text, const TBatchOptions &options,
                                   std::string &out);

// Appends the record of a file that could not be read at all.
void AppendUnreadRecord(std::string_view name, std::string_view message, const TBatchOptions &options,
                        std::string &out);

// A number as the window shows it: "0.0##", at least one and at most three
// decimals, '.' whatever the locale, no minus before a value shown as zero.
void AppendDisplayNumber(std::string &out, double value, int maxDecimals = 3);

// AppendDisplayNumber's text with three decimals, made without to_chars:
// writes it at out (at most 24 characters) and returns its end, or returns
// nullptr where it cannot tell the correctly rounded text (an exact half at
// the fourth decimal, values of 2^53 and more, infinities and NaN).
char *WriteDisplayNumber3(char *out, double value);

// The shortest text that reads back to the same double, as std::to_chars
// writes it (fixed or scientific, whichever is shorter).
void AppendShortestNumber(std::string &out, double value);

// AppendShortestNumber's text made without to_chars: writes it at out and
// returns its end, or returns nullptr where it leaves the choice to to_chars
// (values below 2^-17 or of 2^53 and more, subnormals, infinities and NaN).
// The text is at most 24 characters, but out must have room for
// ShortestNumberRoom: it is copied out in one move of that size.
constexpr std::size_t ShortestNumberRoom = 32;
char *WriteShortestNumber(char *out, double value);
