#include "batch/records.h"

#include <cmath>
#include <string>

namespace {

struct TCsvColumn
{
    const char *Name;
    double (*Value)(const TResultSet &);
    TQuantityKind Kind;
};

#define KELVO_CSV(Name, Path, Kind) {Name, [](const TResultSet &r) { return r.Path; }, TQuantityKind::Kind}
constexpr TCsvColumn CsvColumns[] = {
    KELVO_CSV("PinionToothFormFactorISO", Pinion.ToothFormFactorISO, Number),
    KELVO_CSV("PinionToothFormFactorJIS", Pinion.ToothFormFactorJIS, Number),
    KELVO_CSV("PinionStressCorrectionFactor", Pinion.StressCorrectionFactor, Number),
    KELVO_CSV("PinionHelixAngleFactor", Pinion.HelixAngleFactor, Number),
    KELVO_CSV("WheelToothFormFactorISO", Wheel.ToothFormFactorISO, Number),
    KELVO_CSV("WheelToothFormFactorJIS", Wheel.ToothFormFactorJIS, Number),
    KELVO_CSV("WheelStressCorrectionFactor", Wheel.StressCorrectionFactor, Number),
    KELVO_CSV("WheelHelixAngleFactor", Wheel.HelixAngleFactor, Number),
    KELVO_CSV("PinionTipDiameter", Pinion.TipDiameter, Length),
    KELVO_CSV("PinionAddendum", Pinion.Addendum, Length),
    KELVO_CSV("PinionRootDiameter", Pinion.RootDiameter, Length),
    KELVO_CSV("PinionDeddendum", Pinion.Deddendum, Length),
    KELVO_CSV("WheelTipDiameter", Wheel.TipDiameter, Length),
    KELVO_CSV("WheelAddendum", Wheel.Addendum, Length),
    KELVO_CSV("WheelRootDiameter", Wheel.RootDiameter, Length),
    KELVO_CSV("WheelDeddendum", Wheel.Deddendum, Length),
    KELVO_CSV("CenterDistance", GearPair.CenterDistance, Length),
    KELVO_CSV("NormalBaseBacklash", GearPair.NormalBaseBacklash, Length),
    KELVO_CSV("WorkingPressureAngle", GearPair.WorkingPressureAngle, Angle),
    KELVO_CSV("TransverseContactRatio", GearPair.TransverseContactRatio, Number),
    KELVO_CSV("OverlapRatio", GearPair.OverlapRatio, Number),
};
#undef KELVO_CSV

// Quoted when it holds a separator, a quote, a line end or blanks at an end.
void AppendCsvText(std::string &out, std::string_view text)
{
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        out.append(text);
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A sweep's x1 and x2 columns, a balance run's x1, x2 and value; empty where
// no point is known.
void AppendCsvShifts(std::string &out, const TShiftFields &shift)
{
    const TShiftBalance *point = shift.Point;
    for (int i = 0; i < (shift.Balance ? 3 : 2); ++i) {
        out += ',';
        if (point != nullptr)
            AppendShortestNumber(out, i == 0 ? point->X1 : i == 1 ? point->X2 : point->Value);
    }
}

// Rated runs: each gear's safety factor, SFmin, each gear's verdict, and why
// a gear or the pair is not rated; empty for a record without a rating.
void AppendCsvRating(std::string &out, const TRating *rating)
{
    if (rating == nullptr) {
        out += ",,,,,";
        return;
    }
    const TGearRating *gears[] = {&rating->Pinion, &rating->Wheel};
    for (const TGearRating *gear : gears) {
        out += ',';
        if (rating->Failure.empty() && gear->Failure.empty() && std::isfinite(gear->SafetyFactor))
            AppendShortestNumber(out, gear->SafetyFactor);
    }
    out += ',';
    if (!IsUnset(rating->MinimumSafetyFactor))
        AppendShortestNumber(out, rating->MinimumSafetyFactor);
    std::string notRated = rating->Failure;
    for (const TGearRating *gear : gears) {
        out += ',';
        if (rating->Failure.empty() && gear->Failure.empty())
            out += gear->Holds ? "holds" : "does not hold";
        else if (rating->Failure.empty())
            notRated += (notRated.empty() ? "" : "; ") + gear->Failure;
    }
    out += ',';
    AppendCsvText(out, notRated);
}

} // namespace

void AppendCsvHeader(std::string &out, TShiftMode shift, bool rated)
{
    out += "file";
    if (shift == TShiftMode::Sweep)
        out += ",x1,x2";
    else if (shift == TShiftMode::Balance)
        out += ",x1,x2,value";
    out += ",status";
    for (const TCsvColumn &column : CsvColumns) {
        out += ',';
        out += column.Name;
    }
    if (rated)
        out += ",PinionSafetyFactor,WheelSafetyFactor,MinimumSafetyFactor,PinionVerdict,WheelVerdict,NotRated";
    out += ",error,warnings\n";
}

void AppendCsvRecord(std::string &out, const TRecord &record, const TShiftFields *shift)
{
    const std::string *error = record.Error;
    const TResultSet *results = record.Results;
    const std::vector<TWarning> *warnings = record.Warnings;
    AppendCsvText(out, record.Name);
    if (shift != nullptr)
        AppendCsvShifts(out, *shift);
    out += error == nullptr ? ",ok" : ",error";
    for (const TCsvColumn &column : CsvColumns) {
        out += ',';
        // A failed file has no results to give: its numbers stay empty.
        if (error == nullptr && results != nullptr) {
            const double value = column.Value(*results);
            const double shown = Shown(value, column.Kind);
            if (!IsUnset(value) && std::isfinite(shown))
                AppendShortestNumber(out, shown);
        }
    }
    if (record.Rated)
        AppendCsvRating(out, error == nullptr ? record.Rating : nullptr);
    out += ',';
    if (error != nullptr)
        AppendCsvText(out, *error);
    out += ',';
    if (warnings != nullptr)
        for (const TWarning &warning : *warnings) {
            if (&warning != &warnings->front())
                out += ';';
            out += warning.Code;
            out += ':';
            out += warning.Gear;
        }
    out += '\n';
}

// The values of the text's table are among the columns: checking the columns
// checks both.
std::string NonFiniteProblem(const TResultSet &results)
{
    for (const TCsvColumn &column : CsvColumns) {
        const double value = column.Value(results);
        if (!IsUnset(value) && !std::isfinite(Shown(value, column.Kind)))
            return std::string("The calculation gives no finite value for ") + column.Name +
                   ": the data lie outside the range in which it is defined.";
    }
    return {};
}
