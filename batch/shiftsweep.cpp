#include "batch/shiftsweep.h"

#include "batch/records.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

std::size_t SweepPointCount(double from, double to, double step)
{
    const double end = to + step * 1e-9;
    if (!(from <= end))
        return 0;
    const double steps = (to - from) / step;
    if (!(steps <= double(MostSweepPoints)))
        return MostSweepPoints + 1;
    // The quotient's rounding may be off by one either way: the last point is
    // the one the points themselves, computed as they will be, say it is.
    std::size_t last = steps > 0 ? static_cast<std::size_t>(steps) : 0;
    while (last > 0 && !(from + double(last) * step <= end))
        --last;
    while (last < MostSweepPoints && from + double(last + 1) * step <= end)
        ++last;
    return last + 1;
}

std::string SweepProblem(double from, double to, double step)
{
    static_assert(MostSweepPoints == 100000, "the message below names the limit");
    if (!(step >= SweepSmallestStep))
        return "STEP must be at least 0.0001, the smallest step a data file holds";
    for (const auto &[what, value] : {std::pair{"FROM", from}, std::pair{"TO", to}}) {
        if (!(value >= SweepLowest && value <= SweepHighest)) {
            std::string problem = std::string(what) + " ";
            AppendShortestNumber(problem, value);
            problem += " lies outside ";
            AppendShortestNumber(problem, SweepLowest);
            problem += " ... ";
            AppendShortestNumber(problem, SweepHighest);
            return problem + ", the range of x1 a sweep covers";
        }
    }
    if (!(to >= from))
        return "TO is below FROM";
    if (SweepPointCount(from, to, step) > MostSweepPoints)
        return "more than 100,000 points";
    return {};
}

namespace {

// The shift as a data file holds it: four decimals, no minus before zero.
double AsInDataFile(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    double read = value;
    if (ec == std::errc())
        std::from_chars(buffer, end, read);
    return read == 0 ? 0.0 : read;
}

} // namespace

void AppendSweepRecords(std::string_view name, const TInputSet &input, const TBatchOptions &options,
                        std::string &out, TRecordSink *sink, TBatchOutcome &outcome)
{
    if (std::string problem = SweepProblem(options.SweepFrom, options.SweepTo, options.SweepStep); !problem.empty()) {
        outcome.Error = "--sweep-shift: " + problem;
        AppendFileError(name, outcome.Error, options, out);
        return;
    }
    const TInputSet held = WithToolHeld(input, options.HoldTips ? TShiftHold::TipDiameters : TShiftHold::Tool);
    const double sum = held.Pinion.RackShiftCoefficient + held.Wheel.RackShiftCoefficient;
    // Each point from the start, so that steps add no rounding error.
    std::string firstError;
    std::size_t failed = 0;
    const std::size_t points = SweepPointCount(options.SweepFrom, options.SweepTo, options.SweepStep);
    for (std::size_t i = 0; i < points; ++i) {
        const double raw = options.SweepFrom + double(i) * options.SweepStep;
        TShiftBalance shifts;
        shifts.X1 = AsInDataFile(raw);
        shifts.X2 = AsInDataFile(sum - shifts.X1);
        const TShiftFields fields{.Point = &shifts};
        TBatchOutcome point;
        AppendInputRecord(name, WithRackShifts(held, shifts.X1, shifts.X2), options, &fields, out, point, true);
        if (!point.Ok && failed++ == 0)
            firstError = point.Error;
        if (sink != nullptr)
            sink->RecordDone(out);
    }
    outcome.Ok = failed == 0;
    if (failed > 0)
        outcome.Error = "at " + std::to_string(failed) + " point" + (failed == 1 ? "" : "s") +
                        " of the sweep the pair cannot be computed; the first: " + firstError;
}

void AppendBalanceRecord(std::string_view name, const TInputSet &input, const TBatchOptions &options,
                         std::string &out, TBatchOutcome &outcome)
{
    const TShiftHold hold = options.HoldTips ? TShiftHold::TipDiameters : TShiftHold::Tool;
    const TShiftCurve curve = ProfileShiftCurve(input, hold);
    const std::optional<TShiftBalance> balance = BalanceOnCurve(curve, TShiftFigure::RootStress);
    if (!balance || !std::isfinite(balance->Value)) {
        outcome.Error = "no balance point: pinion and wheel have no x1 from -1 to 1.5 at which both compute "
                        "with the same YF \u00B7 YS \u00B7 Y\u03B2 / b";
        AppendFileError(name, outcome.Error, options, out);
        return;
    }
    const TShiftFields fields{.Balance = true, .Point = &*balance};
    AppendInputRecord(name, WithRackShifts(curve.Held, balance->X1, balance->X2), options, &fields, out, outcome);
}
