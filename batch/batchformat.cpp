#include "batch/batchformat.h"

#include "batch/records.h"
#include "gear/profileshift.h"
#include "gear/warnings.h"
#include "formats/datafile.h"
#include "formats/datafileinput.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

void AppendRecord(std::string &out, const TRecord &record, const TBatchOptions &options, const TShiftFields *shift)
{
    switch (options.Format) {
    case TBatchFormat::Json:
        AppendJsonRecord(out, record, shift);
        break;
    case TBatchFormat::Csv: {
        TRecord line = record;
        line.Rated = options.Rated;
        AppendCsvRecord(out, line, shift);
        break;
    }
    case TBatchFormat::Text:
        AppendTextRecord(out, record, shift, options.Details);
        break;
    }
}

void AppendBatchHeader(const TBatchOptions &options, std::string &out)
{
    if (options.Format == TBatchFormat::Csv)
        AppendCsvHeader(out, options.Shift, options.Rated);
}

std::string CannotOpen(std::string_view name)
{
    if (name == "-")
        return "The standard input cannot be read: ";
    return "The file " + std::string(name) + " cannot be opened: ";
}

namespace {

TBatchOutcome AppendComputedRecord(std::string_view name, const TInputSet &input, const TResultSet &results,
                                   const TBatchOptions &options, const TShiftFields *shift, std::string &out)
{
    TBatchOutcome outcome;
    if (std::string problem = NonFiniteProblem(results); !problem.empty()) {
        outcome.Error = std::move(problem);
        AppendRecord(out, {.Name = name, .Error = &outcome.Error, .Results = &results, .Input = &input}, options,
                     shift);
        return outcome;
    }
    outcome.Ok = true;
    const std::vector<TWarning> warnings = CheckValidity(results);
    std::optional<TRating> rating;
    if (options.Load)
        rating = Rate(results, *options.Load);
    AppendRecord(out,
                 {.Name = name,
                  .Results = &results,
                  .Input = &input,
                  .Warnings = &warnings,
                  .Rating = rating ? &*rating : nullptr,
                  .Load = options.Load ? &*options.Load : nullptr},
                 options, shift);
    outcome.Results = results;
    outcome.Input = input;
    return outcome;
}

} // namespace

void AppendFileError(std::string_view name, const std::string &error, const TBatchOptions &options,
                     std::string &out)
{
    const TShiftFields unknown{.Balance = options.Shift == TShiftMode::Balance};
    AppendRecord(out, {.Name = name, .Error = &error}, options,
                 options.Shift == TShiftMode::None ? nullptr : &unknown);
}

void AppendInputRecord(std::string_view name, const TInputSet &input, const TBatchOptions &options,
                       const TShiftFields *shift, std::string &out, TBatchOutcome &outcome, bool refusePointed)
{
    try {
        const TResultSet results = Calculate(input);
        if (refusePointed)
            if (std::string pointed = PointedTeethError(results); !pointed.empty()) {
                outcome.Ok = false;
                outcome.Error = std::move(pointed);
                AppendRecord(out, {.Name = name, .Error = &outcome.Error, .Results = &results, .Input = &input},
                             options, shift);
                return;
            }
        TBatchOutcome computed = AppendComputedRecord(name, input, results, options, shift, out);
        outcome.Ok = computed.Ok;
        outcome.Error = std::move(computed.Error);
        outcome.Results = std::move(computed.Results);
        outcome.Input = std::move(computed.Input);
    } catch (const TCalculationFailure &failure) {
        outcome.Ok = false;
        outcome.Error = failure.what();
        AppendRecord(out, {.Name = name, .Error = &outcome.Error, .Results = &failure.Partial, .Input = &input},
                     options, shift);
    }
}

TBatchOutcome AppendResultRecord(std::string_view name, const TInputSet &input, const TResultSet &results,
                                 const TBatchOptions &options, std::string &out)
{
    return AppendComputedRecord(name, input, results, options, nullptr, out);
}

TBatchOutcome AppendDataFileRecord(std::string_view name, std::string_view text, const TBatchOptions &options,
                                   std::string &out, TRecordSink *sink)
{
    TBatchOutcome outcome;
    const TDataFileParse parse = ParseDataFile(text);
    if (!parse.Ok) {
        outcome.Error = CannotOpen(name) + parse.Error;
        AppendFileError(name, outcome.Error, options, out);
        return outcome;
    }
    TInputSet input = InputSetOf(parse.Items);
    if (input.Wheel.NumberOfTeeth < 0) {
        if (options.Cutter) {
            input.Wheel.NumberOfTeethCutter = options.NumberOfTeethCutter;
            input.Wheel.RackShiftCoefficientCutter = options.RackShiftCoefficientCutter;
        } else {
            outcome.Note = "the wheel is internal and no cutter was given (--cutter Z0 X0): computed without the "
                           "cutter's correction of the fillet radius";
        }
    }
    switch (options.Shift) {
    case TShiftMode::None:
        AppendInputRecord(name, input, options, nullptr, out, outcome);
        break;
    case TShiftMode::Sweep:
        AppendSweepRecords(name, input, options, out, sink, outcome);
        break;
    case TShiftMode::Balance:
        AppendBalanceRecord(name, input, options, out, outcome);
        break;
    }
    return outcome;
}

void AppendUnreadRecord(std::string_view name, std::string_view message, const TBatchOptions &options,
                        std::string &out)
{
    AppendFileError(name, std::string(message), options, out);
}
