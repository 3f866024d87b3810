#include "batch/records.h"

#include "gear/details.h"
#include "gear/warnings.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

// Characters, not bytes: the symbols hold Greek letters.
std::size_t Width(std::string_view text)
{
    std::size_t width = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++width;
    return width;
}

void AppendPadded(std::string &out, std::string_view text, std::size_t width, bool right = false)
{
    const std::size_t w = Width(text);
    if (right && w < width)
        out.append(width - w, ' ');
    out.append(text);
    if (!right && w < width)
        out.append(width - w, ' ');
}

constexpr std::size_t LabelWidth = 32;
constexpr std::size_t ColumnWidth = 11;

// A number of the table, aligned on its decimal point: the integer part
// right-aligned, the decimals (and the mark of a computed value) left-aligned.
void AppendTableNumber(std::string &out, double value, bool computed, int decimals = 3,
                       std::size_t width = ColumnWidth)
{
    if (IsUnset(value)) {
        out.append(width, ' ');
        return;
    }
    std::string text;
    AppendDisplayNumber(text, value, decimals);
    if (computed)
        text += '*';
    const std::size_t point = text.find('.');
    const std::size_t integer = point == std::string::npos ? text.size() : point;
    const std::size_t tail = static_cast<std::size_t>(decimals) + 2; // ".", the decimals, the mark
    const std::size_t head = width - tail;
    if (integer < head)
        out.append(head - integer, ' ');
    out += text;
    if (text.size() - integer < tail)
        out.append(tail - (text.size() - integer), ' ');
}

void TrimLine(std::string &out)
{
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    out += '\n';
}

// A row of the main table made in one piece: the label (plain ASCII and
// shorter than LabelWidth, so its width is its length) and one or two
// numbers, as AppendTableNumber and TrimLine make them. False, with nothing
// written, where a number needs the general way (an exact half, a huge value).
bool AppendTextRowQuickly(std::string &out, std::string_view label, std::initializer_list<double> values,
                          std::initializer_list<bool> computed)
{
    char row[2 + LabelWidth + 2 * 40 + 1];
    char *p = row;
    *p++ = ' ';
    *p++ = ' ';
    std::memcpy(p, label.data(), label.size());
    p += label.size();
    std::memset(p, ' ', LabelWidth - label.size());
    p += LabelWidth - label.size();
    const bool *mark = computed.begin();
    for (const double value : values) {
        const bool starred = *mark++;
        if (IsUnset(value)) {
            std::memset(p, ' ', ColumnWidth);
            p += ColumnWidth;
            continue;
        }
        // The integer part right-aligned, the decimals and the mark left-aligned.
        constexpr std::size_t Tail = 3 + 2;
        constexpr std::size_t Head = ColumnWidth - Tail;
        char text[32];
        char *end = WriteDisplayNumber3(text, value);
        if (end == nullptr)
            return false;
        if (starred)
            *end++ = '*';
        const auto *point = static_cast<const char *>(std::memchr(text, '.', static_cast<std::size_t>(end - text)));
        const auto integer = static_cast<std::size_t>(point - text);
        const auto decimals = static_cast<std::size_t>(end - point);
        if (integer < Head) {
            std::memset(p, ' ', Head - integer);
            p += Head - integer;
        }
        std::memcpy(p, text, static_cast<std::size_t>(end - text));
        p += end - text;
        if (decimals < Tail) {
            std::memset(p, ' ', Tail - decimals);
            p += Tail - decimals;
        }
    }
    while (p[-1] == ' ')
        --p;
    *p++ = '\n';
    out.append(row, p);
    return true;
}

// A row of the main table: the label and one or two numbers.
void AppendTextRow(std::string &out, std::string_view label, std::initializer_list<double> values,
                   std::initializer_list<bool> computed)
{
    if (AppendTextRowQuickly(out, label, values, computed))
        return;
    out += "  ";
    AppendPadded(out, label, LabelWidth);
    const bool *mark = computed.begin();
    for (const double value : values)
        AppendTableNumber(out, value, *mark++);
    TrimLine(out);
}

void AppendTextRow(std::string &out, std::string_view label, double pinion, bool pinionComputed, double wheel,
                   bool wheelComputed)
{
    AppendTextRow(out, label, {pinion, wheel}, {pinionComputed, wheelComputed});
}

// A row of the pair: one number.
void AppendTextRow(std::string &out, std::string_view label, double value, bool computed)
{
    AppendTextRow(out, label, {value}, {computed});
}

// The intermediate values, as the Details window lists them.
void AppendTextDetails(std::string &out, const std::vector<TDetailGroup> &groups)
{
    constexpr int Decimals = 6;
    constexpr std::size_t SymbolWidth = 9;
    constexpr std::size_t NameWidth = 50;
    constexpr std::size_t Width = 16;
    for (const TDetailGroup &group : groups) {
        out += "\n  ";
        out += group.Title;
        out += '\n';
        for (const TDetailRow &row : group.Rows) {
            out += "    ";
            AppendPadded(out, row.Symbol, SymbolWidth);
            AppendPadded(out, DetailName(row), NameWidth);
            if (std::isfinite(row.Value))
                AppendTableNumber(out, row.Value, false, Decimals, Width);
            else
                AppendPadded(out, "-", Width - (Decimals + 2), true); // where the units digit stands
            out += ' ';
            out += row.Unit;
            TrimLine(out);
        }
    }
}

// A sweep's " (x1 = X1, x2 = X2)", a balance point's with its figure;
// nothing where no point is known.
void AppendTextShifts(std::string &out, const TShiftFields &shift)
{
    const TShiftBalance *point = shift.Point;
    if (point == nullptr)
        return;
    out += shift.Balance ? " (balance point: x1 = " : " (x1 = ";
    AppendShortestNumber(out, point->X1);
    out += ", x2 = ";
    AppendShortestNumber(out, point->X2);
    if (shift.Balance) {
        out += ", YF \u00B7 YS \u00B7 Y\u03B2 / b = ";
        AppendShortestNumber(out, point->Value);
        out += " 1/mm";
    }
    out += ')';
}

// "  root strength: pinion holds, wheel does not hold (SFmin = 1.4)", or why
// a gear or the pair is not rated.
void AppendTextVerdict(std::string &out, const TRating &rating)
{
    out += "  root strength";
    if (!rating.Failure.empty()) {
        out += " not rated: ";
        out += rating.Failure;
        out += '\n';
        return;
    }
    out += ": ";
    for (const bool pinion : {true, false}) {
        const TGearRating &gear = pinion ? rating.Pinion : rating.Wheel;
        if (!pinion)
            out += ", ";
        if (!gear.Failure.empty()) {
            out += gear.Failure;
            continue;
        }
        out += pinion ? "pinion " : "wheel ";
        out += gear.Holds ? "holds" : "does not hold";
    }
    out += " (SFmin = ";
    AppendShortestNumber(out, rating.MinimumSafetyFactor);
    out += ")\n";
}

} // namespace

void AppendTextRecord(std::string &out, const TRecord &record, const TShiftFields *shift, bool details)
{
    const std::string *error = record.Error;
    const std::vector<TWarning> *warnings = record.Warnings;
    out.append(record.Name);
    if (shift != nullptr)
        AppendTextShifts(out, *shift);
    out += '\n';
    if (error != nullptr) {
        out += "  error: ";
        out += *error;
        out += "\n\n";
        return;
    }
    const TResultSet &r = *record.Results;
    // Each heading ends above the last decimal of its column.
    static const std::string heading = [] {
        std::string line = "  ";
        line.append(LabelWidth, ' ');
        AppendPadded(line, "Pinion", ColumnWidth - 1, true);
        line += ' ';
        AppendPadded(line, "Wheel", ColumnWidth - 1, true);
        TrimLine(line);
        return line;
    }();
    out += heading;
    AppendTextRow(out, "Tooth Form Factor (ISO 6336-3)", r.Pinion.ToothFormFactorISO, false, r.Wheel.ToothFormFactorISO,
                  false);
    AppendTextRow(out, "Tooth Form Factor (JIS B 1759)", r.Pinion.ToothFormFactorJIS, false, r.Wheel.ToothFormFactorJIS,
                  false);
    AppendTextRow(out, "Stress Correction Factor", r.Pinion.StressCorrectionFactor, false,
                  r.Wheel.StressCorrectionFactor, false);
    AppendTextRow(out, "Helix Angle Factor", r.Pinion.HelixAngleFactor, false, r.Wheel.HelixAngleFactor, false);
    const TInputSet *input = record.Input;
    const TGearInput &p = input->Pinion;
    const TGearInput &w = input->Wheel;
    const TEntered second = TEntered::Second;
    const TEntered first = TEntered::First;
    AppendTextRow(out, "Tip diameter (mm)", r.Pinion.TipDiameter, p.Tip == second, r.Wheel.TipDiameter,
                  w.Tip == second);
    AppendTextRow(out, "Addendum (mm)", r.Pinion.Addendum, p.Tip == first, r.Wheel.Addendum, w.Tip == first);
    AppendTextRow(out, "Root diameter (mm)", r.Pinion.RootDiameter, p.Root == second, r.Wheel.RootDiameter,
                  w.Root == second);
    AppendTextRow(out, "Deddendum (mm)", r.Pinion.Deddendum, p.Root == first, r.Wheel.Deddendum, w.Root == first);
    AppendTextRow(out, "Center distance (mm)", r.GearPair.CenterDistance, input->Arrangement == second);
    AppendTextRow(out, "Normal base backlash (mm)", r.GearPair.NormalBaseBacklash, input->Arrangement == first);
    const TRating *rating = record.Rating;
    if (rating != nullptr && rating->Failure.empty()) {
        const auto rated = [](const TGearRating &gear) {
            return gear.Failure.empty() && std::isfinite(gear.SafetyFactor) ? gear.SafetyFactor : UnsetValue;
        };
        AppendTextRow(out, "Root safety factor SF", rated(rating->Pinion), false, rated(rating->Wheel), false);
    }
    out += "  * computed\n";
    if (rating != nullptr)
        AppendTextVerdict(out, *rating);
    if (warnings != nullptr && !warnings->empty()) {
        // Grouped by kind: those of a pair that cannot be made or meshed come
        // first, as CheckValidity gives them.
        std::optional<TWarningKind> heading;
        for (const TWarning &warning : *warnings) {
            if (const TWarningKind kind = WarningKind(warning.Code); kind != heading) {
                heading = kind;
                out += kind == TWarningKind::CannotBeMadeOrMeshed ? "  cannot be made or meshed:\n"
                                                                  : "  warnings (outside the range of the method):\n";
            }
            out += "    ";
            out += warning.Code;
            out += " (";
            out += warning.Gear;
            out += "): ";
            out += warning.Message;
            out += '\n';
        }
    } else if (warnings != nullptr) {
        out += "  no warnings\n";
    }
    if (details) {
        AppendTextDetails(out, DetailsOf(r));
        if (rating != nullptr)
            AppendTextDetails(out, RatingDetailsOf(*rating));
    }
    out += '\n';
}

