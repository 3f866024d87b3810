#pragma once

// How the files of kelvo_batch make a record between them: batchformat.cpp
// hands each record to the writer of its format (jsonrecord.cpp,
// csvrecord.cpp, textrecord.cpp); shiftsweep.cpp computes the points of a
// sweep and the balance point through batchformat.cpp. Not for the program:
// batchformat.h is what it uses.

#include "batch/batchformat.h"
#include "gear/gear.h"
#include "gear/profileshift.h"
#include "gear/resultfields.h"
#include "gear/warnings.h"

#include <string>
#include <string_view>
#include <vector>

// What a record tells of one file, or of one point of a sweep.
struct TRecord
{
    std::string_view Name;
    // Why the file or the point failed; null for one that was computed.
    const std::string *Error = nullptr;
    // The results, or the partial results of a failed calculation; null
    // where there are none.
    const TResultSet *Results = nullptr;
    // What the results were computed from (text marks the values computed
    // from the alternative entered); null where there are no results.
    const TInputSet *Input = nullptr;
    // Those of a computed file, null for a file that was not computed.
    const std::vector<TWarning> *Warnings = nullptr;
    // The strength rating of a computed file under its load case; null where
    // there is none.
    const TRating *Rating = nullptr;
    const TLoadCase *Load = nullptr;
    // CSV: the line has the rating's columns (TBatchOptions::Rated).
    bool Rated = false;
};

// The fields a sweep's point or a balance point has right after the file's
// name.
struct TShiftFields
{
    // The balance point's record gives its figure YF · YS · Yβ / b as well.
    bool Balance = false;
    // Null where no point is known (a file that cannot be read, a refused
    // sweep, no balance point): json writes null, csv leaves the columns
    // empty, text writes nothing.
    const TShiftBalance *Point = nullptr;
};

inline bool IsUnset(double value) { return value == UnsetValue; }

// Degrees for an angle, the value itself otherwise.
inline double Shown(double value, TQuantityKind kind)
{
    return kind == TQuantityKind::Angle ? RadiansToDegrees(value) : value;
}

// The writers. shift: the fields of a sweep or a balance run, null for a
// record without them.
void AppendJsonRecord(std::string &out, const TRecord &record, const TShiftFields *shift);
void AppendCsvRecord(std::string &out, const TRecord &record, const TShiftFields *shift);
// details: the intermediate values, as the Details window lists them.
void AppendTextRecord(std::string &out, const TRecord &record, const TShiftFields *shift, bool details);

// The CSV header line, with the columns of the shift mode's fields.
void AppendCsvHeader(std::string &out, TShiftMode shift, bool rated = false);

// Why a computed result set cannot be written, empty when it can: the
// values of the record's table (text) and columns (CSV), the factors and the
// quantities of each gear and the pair, are numbers, never inf or nan.
// Intermediate values may be undefined where the geometry has no such point
// (the profile shift circle inside the base circle for a negative shift):
// JSON writes those as null and the details as "-", as it does for a limit
// that does not exist.
std::string NonFiniteProblem(const TResultSet &results);

// The record in the format of options.
void AppendRecord(std::string &out, const TRecord &record, const TBatchOptions &options,
                  const TShiftFields *shift = nullptr);

// The record of a file that was not computed (it cannot be read, its sweep
// is refused, it has no balance point): in a shift mode with the shift
// fields of no point.
void AppendFileError(std::string_view name, const std::string &error, const TBatchOptions &options,
                     std::string &out);

// Computes input and appends its record; the outcome says how it went.
// refusePointed: a pointed tooth (PointedTeethError) makes it an error record
// of the results, as for a point of a sweep outside the range of the teeth.
void AppendInputRecord(std::string_view name, const TInputSet &input, const TBatchOptions &options,
                       const TShiftFields *shift, std::string &out, TBatchOutcome &outcome,
                       bool refusePointed = false);

// The records of a sweep of input's rack shifts (sink told after each), or
// the record of its balance point, as AppendDataFileRecord describes them;
// outcome.Ok and outcome.Error say how they went.
void AppendSweepRecords(std::string_view name, const TInputSet &input, const TBatchOptions &options,
                        std::string &out, TRecordSink *sink, TBatchOutcome &outcome);
void AppendBalanceRecord(std::string_view name, const TInputSet &input, const TBatchOptions &options,
                         std::string &out, TBatchOutcome &outcome);
