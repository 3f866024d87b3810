#include "batch/batchformat.h"

#include "gear/details.h"
#include "gear/profileshift.h"
#include "gear/iso6336.h"
#include "gear/resultfields.h"
#include "gear/warnings.h"
#include "main/datafile.h"
#include "main/datafileinput.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

bool IsUnset(double value) { return value == UnsetValue; }

// The shortest text of any double at out, which has room for
// ShortestNumberRoom characters; returns its end.
char *WriteNumber(char *out, double value);

// Degrees for an angle, the value itself otherwise.
double Shown(double value, TQuantityKind kind) { return kind == TQuantityKind::Angle ? RadiansToDegrees(value) : value; }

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

// ------------------------------------------------------------------ JSON

void AppendJsonString(std::string &out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            // Whole UTF-8 sequences pass; a byte that starts none (a file name
            // in another encoding) becomes U+FFFD, as JSON text is UTF-8.
            std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
            if (length > 0 && i + length <= text.size()) {
                for (std::size_t k = 1; k < length; ++k)
                    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                        length = 0;
                // No overlong forms, no surrogates, nothing beyond U+10FFFF.
                const auto second = static_cast<unsigned char>(text[i + 1]);
                if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) || (c == 0xF0 && second < 0x90) ||
                    (c == 0xF4 && second >= 0x90))
                    length = 0;
            } else {
                length = 0;
            }
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
        }
    }
    out += '"';
}

// A key as written, ,"Name": with its comma, padded so that it is copied in
// one move of constant size.
struct TJsonKey
{
    static constexpr std::size_t Room = 40;
    char Text[Room + 8];
    std::size_t Length;
};

constexpr TJsonKey MakeJsonKey(const char *name)
{
    TJsonKey key{};
    std::size_t n = 0;
    key.Text[n++] = ',';
    key.Text[n++] = '"';
    for (const char *c = name; *c != '\0'; ++c) {
        if (n + 2 >= TJsonKey::Room)
            throw "a result field name too long for its JSON key";
        key.Text[n++] = *c;
    }
    key.Text[n++] = '"';
    key.Text[n++] = ':';
    key.Length = n;
    return key;
}

template <class TResult, std::size_t N>
constexpr std::array<TJsonKey, N> MakeJsonKeys(const TResultField<TResult> (&table)[N])
{
    std::array<TJsonKey, N> keys{};
    for (std::size_t i = 0; i < N; ++i)
        keys[i] = MakeJsonKey(table[i].Name);
    return keys;
}

constexpr auto BasicRackKeys = MakeJsonKeys(ResultFields::BasicRack);
constexpr auto GearKeys = MakeJsonKeys(ResultFields::Gear);
constexpr auto ToothRootKeys = MakeJsonKeys(ResultFields::ToothRoot);
constexpr auto GearPairKeys = MakeJsonKeys(ResultFields::GearPair);
constexpr auto GearLimitKeys = MakeJsonKeys(ResultFields::GearLimits);
constexpr auto PairLimitKeys = MakeJsonKeys(ResultFields::PairLimits);

// The ISO 6336-3 comparison values of a gear: this program's product in the
// gear's object, each edition's factors in an object of their own.
constexpr TJsonKey RootFactorProductKey = MakeJsonKey("RootFactorProduct");
constexpr TJsonKey ToothFormFactorKey = MakeJsonKey("ToothFormFactor");
constexpr TJsonKey StressCorrectionFactorKey = MakeJsonKey("StressCorrectionFactor");
constexpr TJsonKey HelixAngleFactorKey = MakeJsonKey("HelixAngleFactor");
constexpr TJsonKey ContactRatioFactorKey = MakeJsonKey("ContactRatioFactor");
constexpr TJsonKey ProductKey = MakeJsonKey("Product");
constexpr std::string_view Iso2006Opening = ",\"ISO6336_2006\":{";
constexpr std::string_view Iso2019Opening = "},\"ISO6336_2019\":{";
// Per gear: RootFactorProduct, four of the 2006 edition, five of the 2019 one.
constexpr std::size_t Iso6336JsonNumbers = 1 + 4 + 5;
constexpr std::size_t Iso6336JsonPunctuation = Iso2006Opening.size() + Iso2019Opening.size() + 1;

// Writes into room made beforehand: a record holds some 150 numbers, and
// growing the string piece by piece would cost more than the calculation.
class TJsonWriter
{
public:
    // Writes into room of its own, appended to out at the end: making the
    // room in out would fill it with zeros first.
    TJsonWriter(std::string &out, char *room, std::size_t most) : Out(out), Room(room), End(room + most), Next(room) {}
    ~TJsonWriter()
    {
        // The room was made too small (MostJsonResults) when this fails.
        assert(Next <= End);
        Out.append(Room, Next);
    }
    TJsonWriter(const TJsonWriter &) = delete;
    TJsonWriter &operator=(const TJsonWriter &) = delete;

    void Put(std::string_view text)
    {
        std::memcpy(Next, text.data(), text.size());
        Next += text.size();
    }
    // null for a value never set and for one that is not a number (JSON has no NaN).
    void Number(double value, TQuantityKind kind)
    {
        const double shown = Shown(value, kind);
        if (IsUnset(value) || !std::isfinite(shown))
            Put("null");
        else
            Next = WriteNumber(Next, shown);
    }
    // A plain number, null where the model leaves it empty; first: the field
    // opens an object, so its key has no comma.
    void Field(const TJsonKey &key, std::optional<double> value, bool first = false)
    {
        const std::size_t skip = first ? 1 : 0;
        std::memcpy(Next, key.Text + skip, TJsonKey::Room);
        Next += key.Length - skip;
        Number(value.value_or(std::numeric_limits<double>::quiet_NaN()), TQuantityKind::Number);
    }
    // first: the fields open an object, so the first key has no comma.
    template <class TResult, std::size_t N>
    void Fields(const TResultField<TResult> (&table)[N], const std::array<TJsonKey, N> &keys, const TResult &result,
                bool first = true)
    {
        for (std::size_t i = 0; i < N; ++i) {
            const std::size_t skip = i == 0 && first ? 1 : 0;
            std::memcpy(Next, keys[i].Text + skip, TJsonKey::Room);
            Next += keys[i].Length - skip;
            Number(result.*table[i].Member, table[i].Kind);
        }
    }

    // The room WriteNumber needs (the longest shortest text of a double,
    // -2.2250738585072014e-308, is 24 characters).
    static constexpr std::size_t MostNumber = ShortestNumberRoom;

private:
    std::string &Out;
    char *const Room;
    [[maybe_unused]] char *const End;
    char *Next;
};

// Room for the four objects of a result set, their punctuation, and the
// whole padded key copied after the last number.
constexpr std::size_t MostJsonResults =
    (std::size(ResultFields::BasicRack) + 2 * std::size(ResultFields::Gear) + 2 * std::size(ResultFields::ToothRoot) +
     2 * std::size(ResultFields::GearLimits) + std::size(ResultFields::GearPair) + std::size(ResultFields::PairLimits) +
     2 * Iso6336JsonNumbers) *
        (TJsonKey::Room + TJsonWriter::MostNumber) +
    2 * Iso6336JsonPunctuation + 200;

void AppendJsonIso6336(TJsonWriter &json, const TIso6336Gear &iso)
{
    json.Put(Iso2006Opening);
    json.Field(ToothFormFactorKey, iso.Iso2006.ToothFormFactor, true);
    json.Field(StressCorrectionFactorKey, iso.Iso2006.StressCorrectionFactor);
    json.Field(HelixAngleFactorKey, iso.Iso2006.HelixAngleFactor);
    json.Field(ProductKey, iso.Iso2006.Product);
    json.Put(Iso2019Opening);
    json.Field(ToothFormFactorKey, iso.Iso2019.ToothFormFactor, true);
    json.Field(StressCorrectionFactorKey, iso.Iso2019.StressCorrectionFactor);
    json.Field(HelixAngleFactorKey, iso.Iso2019.HelixAngleFactor);
    json.Field(ContactRatioFactorKey, iso.Iso2019.ContactRatioFactor);
    json.Field(ProductKey, iso.Iso2019.Product);
    json.Put("}");
}

// limits and iso: those of a computed pair; none for the partial results of a
// failure.
void AppendJsonResults(std::string &out, const TResultSet &results, const TLimits *limits,
                       const TIso6336Comparison *iso)
{
    thread_local char room[MostJsonResults];
    TJsonWriter json(out, room, sizeof room);
    json.Put(",\"BasicRack\":{");
    json.Fields(ResultFields::BasicRack, BasicRackKeys, results.BasicRack);
    const TGearLimits *gearLimits[] = {limits ? &limits->Pinion : nullptr, limits ? &limits->Wheel : nullptr};
    const TIso6336Gear *gearIso[] = {iso ? &iso->Pinion : nullptr, iso ? &iso->Wheel : nullptr};
    int i = 0;
    for (auto [name, gear] : {std::pair{"},\"Pinion\":{", &results.Pinion}, std::pair{"},\"Wheel\":{", &results.Wheel}}) {
        json.Put(name);
        json.Fields(ResultFields::Gear, GearKeys, *gear);
        if (const TGearLimits *l = gearLimits[i])
            json.Fields(ResultFields::GearLimits, GearLimitKeys, *l, false);
        const TIso6336Gear *gearComparison = gearIso[i++];
        if (gearComparison)
            json.Field(RootFactorProductKey, gearComparison->RootFactorProduct);
        json.Put(",\"ToothRoot\":{");
        json.Fields(ResultFields::ToothRoot, ToothRootKeys, gear->ToothRoot);
        json.Put("}");
        if (gearComparison)
            AppendJsonIso6336(json, *gearComparison);
    }
    json.Put("},\"GearPair\":{");
    json.Fields(ResultFields::GearPair, GearPairKeys, results.GearPair);
    if (limits)
        json.Fields(ResultFields::PairLimits, PairLimitKeys, limits->GearPair, false);
    json.Put("}");
}

void AppendJsonRecord(std::string &out, std::string_view name, const std::string *error, const TResultSet *results,
                      const std::vector<TWarning> *warnings)
{
    out += "{\"file\":";
    AppendJsonString(out, name);
    out += error == nullptr ? ",\"ok\":true" : ",\"ok\":false,\"error\":";
    if (error != nullptr)
        AppendJsonString(out, *error);
    if (results != nullptr) {
        if (error == nullptr) {
            const TLimits limits = LimitsOf(*results);
            const TIso6336Comparison iso = Iso6336ComparisonOf(*results);
            AppendJsonResults(out, *results, &limits, &iso);
        } else {
            AppendJsonResults(out, *results, nullptr, nullptr);
        }
    }
    if (warnings != nullptr) {
        out += ",\"warnings\":[";
        for (const TWarning &warning : *warnings) {
            if (&warning != &warnings->front())
                out += ',';
            out += "{\"code\":";
            AppendJsonString(out, warning.Code);
            out += ",\"gear\":";
            AppendJsonString(out, warning.Gear);
            out += ",\"message\":";
            AppendJsonString(out, warning.Message);
            out += '}';
        }
        out += ']';
    }
    out += "}\n";
}

// ------------------------------------------------------------------ CSV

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

void AppendCsvRecord(std::string &out, std::string_view name, const std::string *error, const TResultSet *results,
                     const std::vector<TWarning> *warnings)
{
    AppendCsvText(out, name);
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
    out += ',';
    if (error != nullptr)
        AppendCsvText(out, *error);
    out += ',';
    if (warnings != nullptr)
        for (const TWarning &warning : *warnings) {
            if (&warning != &warnings->front())
                out += ';';
            out += warning.Code;
        }
    out += '\n';
}

// ------------------------------------------------------------------ text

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
void AppendTextDetails(std::string &out, const TResultSet &r)
{
    constexpr int Decimals = 6;
    constexpr std::size_t SymbolWidth = 9;
    constexpr std::size_t NameWidth = 50;
    constexpr std::size_t Width = 16;
    for (const TDetailGroup &group : DetailsOf(r)) {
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

void AppendTextRecord(std::string &out, std::string_view name, const std::string *error, const TResultSet *results,
                      const TInputSet *input, const std::vector<TWarning> *warnings, bool details)
{
    out.append(name);
    out += '\n';
    if (error != nullptr) {
        out += "  error: ";
        out += *error;
        out += "\n\n";
        return;
    }
    const TResultSet &r = *results;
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
    out += "  * computed\n";
    if (warnings != nullptr && !warnings->empty()) {
        out += "  warnings:\n";
        for (const TWarning &warning : *warnings) {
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
    if (details)
        AppendTextDetails(out, r);
    out += '\n';
}

// warnings: those of a computed file, null for a file that was not computed.
void AppendRecord(std::string &out, std::string_view name, const std::string *error, const TResultSet *results,
                  const TInputSet *input, const TBatchOptions &options, const std::vector<TWarning> *warnings = nullptr)
{
    switch (options.Format) {
    case TBatchFormat::Json:
        AppendJsonRecord(out, name, error, results, warnings);
        break;
    case TBatchFormat::Csv:
        AppendCsvRecord(out, name, error, results, warnings);
        break;
    case TBatchFormat::Text:
        AppendTextRecord(out, name, error, results, input, warnings, options.Details);
        break;
    }
}

} // namespace

char *WriteDisplayNumber3(char *out, double value)
{
    // value = m · 2^e exactly, so value · 1000 = m · 1000 · 2^e, an integer
    // below 2^63 shifted right: rounding it is integer work, and only an exact
    // half (rounded to even by to_chars) is left undecided.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF)
        return nullptr;
    // Values of 2^53 and more are integers; they are rare here and to_chars has them.
    const int exponent = biased == 0 ? -1074 : biased - 1075;
    if (exponent > 0)
        return nullptr;
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const std::uint64_t scaled = mantissa * 1000;
    const int shift = -exponent;
    std::uint64_t thousandths;
    if (shift == 0) {
        thousandths = scaled;
    } else if (shift >= 64) {
        // scaled < 2^63, so the value is below half a thousandth.
        thousandths = 0;
    } else {
        thousandths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest == half)
            return nullptr;
        if (rest > half)
            ++thousandths;
    }
    // Not "-0.0": a value that rounds to zero shows no sign.
    if ((bits >> 63) != 0 && thousandths != 0)
        *out++ = '-';
    std::uint64_t integer = thousandths / 1000;
    auto decimals = static_cast<unsigned>(thousandths % 1000);
    char digits[20];
    char *first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);
    const auto length = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(out, first, length);
    out += length;
    *out++ = '.';
    *out++ = static_cast<char>('0' + decimals / 100);
    decimals %= 100;
    if (decimals != 0) {
        *out++ = static_cast<char>('0' + decimals / 10);
        if (decimals % 10 != 0)
            *out++ = static_cast<char>('0' + decimals % 10);
    }
    return out;
}

void AppendDisplayNumber(std::string &out, double value, int maxDecimals)
{
    if (maxDecimals == 3) {
        char fast[32];
        if (char *end = WriteDisplayNumber3(fast, value)) {
            out.append(fast, end);
            return;
        }
    }
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maxDecimals);
    if (ec != std::errc()) {
        out += "?";
        return;
    }
    const char *first = buffer;
    const char *last = end;
    const char *point = std::find(first, last, '.');
    if (point != last)
        while (last > point + 2 && last[-1] == '0')
            --last;
    // Not "-0.0": a value that rounds to zero shows no sign.
    if (*first == '-' && std::all_of(first + 1, last, [](char c) { return c == '0' || c == '.'; }))
        ++first;
    out.append(first, last);
}

namespace {

__extension__ typedef unsigned __int128 TUint128;

constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// 10^0 ... 10^21, the scales of WriteShortestNumber; 10^21 < 2^70.
constexpr std::array<TUint128, 22> WidePowersOfTen = [] {
    std::array<TUint128, 22> powers{};
    TUint128 power = 1;
    for (TUint128 &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";

// value < 10^8 as eight digits, leading zeros included.
[[gnu::always_inline]] inline void WriteEightDigits(char *out, std::uint32_t value)
{
    // value / 10^6 in fixed point with 48 fraction bits, rounded up: the error
    // stays below one step of the last pair after three times 100 (checked
    // for every value by hand).
    constexpr int Bits = 48;
    constexpr std::uint64_t Mask = (std::uint64_t{1} << Bits) - 1;
    std::uint64_t t = ((std::uint64_t{1} << Bits) / 1'000'000 + 1) * value;
    std::memcpy(out, DigitPairs + 2 * (t >> Bits), 2);
    t = (t & Mask) * 100;
    std::memcpy(out + 2, DigitPairs + 2 * (t >> Bits), 2);
    t = (t & Mask) * 100;
    std::memcpy(out + 4, DigitPairs + 2 * (t >> Bits), 2);
    t = (t & Mask) * 100;
    std::memcpy(out + 6, DigitPairs + 2 * (t >> Bits), 2);
}

// Numbers of every kind go through to_chars where the quick way declines.
char *WriteNumber(char *out, double value)
{
    if (char *end = WriteShortestNumber(out, value))
        return end;
    return std::to_chars(out, out + ShortestNumberRoom, value).ptr;
}

} // namespace

char *WriteShortestNumber(char *out, double value)
{
    // value = m · 2^e exactly. Scaled by 10^k, with k the smallest power that
    // makes the gap between neighbouring doubles more than 1, the value and
    // the bounds of the numbers that read back to it, halfway to each
    // neighbour, are fractions over 2^(2 - e) whose numerators fit in 128
    // bits. The shortest text is then the multiple of the largest power of ten
    // that lies between the bounds, the one nearest the value where there are
    // two (the even one of a tie, as reading rounds); all of it integer work.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0 && fraction == 0) {
        if (negative)
            *out++ = '-';
        *out++ = '0';
        return out;
    }
    const int exponent = biased - 1075;
    if (biased == 0 || exponent > 0 || exponent < -69)
        return nullptr;
    const std::uint64_t mantissa = fraction | (std::uint64_t{1} << 52);
    // floor(-e · log10 2) + 1, exact for these e (78913 / 2^18 is log10 2 to 6 digits).
    const int k = ((-exponent * 78913) >> 18) + 1;
    const int shift = 2 - exponent;
    const TUint128 scale = WidePowersOfTen[static_cast<std::size_t>(k)];
    const TUint128 mask = (TUint128{1} << shift) - 1;
    const TUint128 exact = TUint128{4 * mantissa} * scale;
    // Below a power of two the neighbour is half as far away.
    const TUint128 lower = exact - (fraction == 0 ? scale : 2 * scale);
    const TUint128 upper = exact + 2 * scale;
    // A text exactly halfway between two doubles reads back to the one of
    // even mantissa: the bounds belong to an even one. The integers within
    // the bounds: [first, last].
    const bool even = (mantissa & 1) == 0;
    std::uint64_t first = static_cast<std::uint64_t>(lower >> shift) + ((lower & mask) == 0 && even ? 0 : 1);
    std::uint64_t last = static_cast<std::uint64_t>(upper >> shift) - ((upper & mask) == 0 && !even ? 1 : 0);
    // The value scaled, cut to whole units of the candidates' last digit, and
    // what was cut: its first digit, and whether all below it are zero.
    std::uint64_t digits = static_cast<std::uint64_t>(exact >> shift);
    const TUint128 rest = exact & mask;
    unsigned removed = 0;
    bool zerosBelow = rest == 0;
    int dropped = 0;
    for (;;) {
        const std::uint64_t nextFirst = (first + 9) / 10;
        const std::uint64_t nextLast = last / 10;
        if (nextFirst > nextLast)
            break;
        first = nextFirst;
        last = nextLast;
        zerosBelow = zerosBelow && removed == 0;
        removed = static_cast<unsigned>(digits % 10);
        digits /= 10;
        ++dropped;
    }
    // The candidates are the multiples of 10^dropped within the bounds; the
    // nearest to the value is below or above it.
    bool up;
    if (dropped == 0) {
        const TUint128 half = TUint128{1} << (shift - 1);
        up = rest > half || (rest == half && (digits & 1) != 0);
    } else {
        up = removed > 5 || (removed == 5 && (!zerosBelow || (digits & 1) != 0));
    }
    digits += up ? 1 : 0;
    if (digits < first || digits > last)
        return nullptr;

    // The text is made in a buffer, digits ending at Last, and copied out
    // whole. All 18 places are written (digits < 2^57), the leading zeros
    // then left out.
    constexpr int Last = 40;
    char buffer[Last + 40];
    char *end = buffer + Last;
    const std::uint64_t lowSixteen = digits % 10'000'000'000'000'000;
    std::memcpy(end - 18, DigitPairs + 2 * (digits / 10'000'000'000'000'000), 2);
    WriteEightDigits(end - 16, static_cast<std::uint32_t>(lowSixteen / 100'000'000));
    WriteEightDigits(end - 8, static_cast<std::uint32_t>(lowSixteen % 100'000'000));
    const int estimate = (std::bit_width(digits) * 1233) >> 12; // floor or floor - 1 of log10
    const int count = estimate + (digits >= PowersOfTen[static_cast<std::size_t>(estimate)] ? 1 : 0);
    char *start = end - count;
    // The value is digits · 10^(dropped - k); its scientific exponent:
    const int power = count - 1 + dropped - k;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 4; // |power| < 100 here
    const int fixedLength = power >= 0 ? (power >= count - 1 ? power + 1 : count + 1) : count + 1 - power;
    if (fixedLength <= scientificLength) {
        if (power < 0) {
            for (int i = -1; i > power; --i)
                *--start = '0';
            *--start = '.';
            *--start = '0';
        } else if (power >= count - 1) {
            for (int i = count - 1; i < power; ++i)
                *end++ = '0';
        } else {
            // The decimals (at most 16) one place to the right, the point before them.
            std::memmove(start + power + 2, start + power + 1, 16);
            start[power + 1] = '.';
            ++end;
        }
    } else {
        start[-1] = start[0];
        if (count > 1) {
            start[0] = '.';
            --start;
        }
        *end++ = 'e';
        *end++ = power < 0 ? '-' : '+';
        const int magnitude = power < 0 ? -power : power;
        std::memcpy(end, DigitPairs + 2 * magnitude, 2);
        end += 2;
    }
    if (negative)
        *--start = '-';
    std::memcpy(out, start, ShortestNumberRoom);
    return out + (end - start);
}

void AppendShortestNumber(std::string &out, double value)
{
    char buffer[ShortestNumberRoom];
    out.append(buffer, WriteNumber(buffer, value));
}

void AppendBatchHeader(const TBatchOptions &options, std::string &out)
{
    if (options.Format != TBatchFormat::Csv)
        return;
    out += "file";
    if (options.Shift == TShiftMode::Sweep)
        out += ",x1,x2";
    else if (options.Shift == TShiftMode::Balance)
        out += ",x1,x2,value";
    out += ",status";
    for (const TCsvColumn &column : CsvColumns) {
        out += ',';
        out += column.Name;
    }
    out += ",error,warnings\n";
}

std::string CannotOpen(std::string_view name)
{
    if (name == "-")
        return "The standard input cannot be read: ";
    return "The file " + std::string(name) + " cannot be opened: ";
}

namespace {

// Computes the input set and appends its record; the outcome says how it went.
void AppendInputRecord(std::string_view name, const TInputSet &input, const TBatchOptions &options, std::string &out,
                       TBatchOutcome &outcome)
{
    try {
        const TResultSet results = Calculate(input);
        outcome.Ok = true;
        const std::vector<TWarning> warnings = CheckValidity(results);
        AppendRecord(out, name, nullptr, &results, &input, options, &warnings);
        outcome.Results = results;
        outcome.Input = input;
    } catch (const TCalculationFailure &failure) {
        outcome.Ok = false;
        outcome.Error = failure.what();
        AppendRecord(out, name, &outcome.Error, &failure.Partial, &input, options);
    }
}

// The length of a record's start up to the end of the file's name: a sweep's
// or a balance point's shifts go there.
std::size_t NameEnd(std::string_view name, TBatchFormat format)
{
    std::string start;
    switch (format) {
    case TBatchFormat::Json:
        start = "{\"file\":";
        AppendJsonString(start, name);
        break;
    case TBatchFormat::Csv:
        AppendCsvText(start, name);
        break;
    case TBatchFormat::Text:
        start = name;
        break;
    }
    return start.size();
}

// The shifts of a record, as they follow the file's name in each format;
// value is the balance point's figure. Nothing known: empty CSV columns, a
// JSON null.
std::string ShiftAnnotation(const TBatchOptions &options, const TShiftBalance *shifts)
{
    const bool balance = options.Shift == TShiftMode::Balance;
    std::string text;
    const auto number = [&text](double v) { AppendShortestNumber(text, v); };
    switch (options.Format) {
    case TBatchFormat::Json:
        text = balance ? ",\"balance\":" : ",\"sweep\":";
        if (shifts == nullptr) {
            text += "null";
            break;
        }
        text += "{\"x1\":";
        number(shifts->X1);
        text += ",\"x2\":";
        number(shifts->X2);
        if (balance) {
            text += ",\"value\":";
            number(shifts->Value);
        }
        text += '}';
        break;
    case TBatchFormat::Csv:
        for (int i = 0; i < (balance ? 3 : 2); ++i) {
            text += ',';
            if (shifts != nullptr)
                number(i == 0 ? shifts->X1 : i == 1 ? shifts->X2 : shifts->Value);
        }
        break;
    case TBatchFormat::Text:
        if (shifts == nullptr)
            break;
        text = balance ? " (balance point: x1 = " : " (x1 = ";
        number(shifts->X1);
        text += ", x2 = ";
        number(shifts->X2);
        if (balance) {
            text += ", YF \u00B7 YS \u00B7 Y\u03B2 / b = ";
            number(shifts->Value);
            text += " 1/mm";
        }
        text += ')';
        break;
    }
    return text;
}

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

TBatchOutcome AppendDataFileRecord(std::string_view name, std::string_view text, const TBatchOptions &options,
                                   std::string &out)
{
    TBatchOutcome outcome;
    const std::size_t start = out.size();
    const TDataFileParse parse = ParseDataFile(text);
    if (!parse.Ok) {
        outcome.Error = CannotOpen(name) + parse.Error;
        AppendRecord(out, name, &outcome.Error, nullptr, nullptr, options);
        if (options.Shift != TShiftMode::None)
            out.insert(start + NameEnd(name, options.Format), ShiftAnnotation(options, nullptr));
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
        AppendInputRecord(name, input, options, out, outcome);
        break;
    case TShiftMode::Sweep: {
        const double sum = input.Pinion.RackShiftCoefficient + input.Wheel.RackShiftCoefficient;
        // Each point from the start, so that steps add no rounding error.
        std::string firstError;
        int failed = 0;
        const double end = options.SweepTo + options.SweepStep * 1e-9;
        for (long i = 0;; ++i) {
            const double raw = options.SweepFrom + double(i) * options.SweepStep;
            if (!(raw <= end))
                break;
            TShiftBalance shifts;
            shifts.X1 = AsInDataFile(raw);
            shifts.X2 = AsInDataFile(sum - shifts.X1);
            TBatchOutcome point;
            const std::size_t at = out.size();
            AppendInputRecord(name, WithRackShifts(input, shifts.X1, shifts.X2), options, out, point);
            out.insert(at + NameEnd(name, options.Format), ShiftAnnotation(options, &shifts));
            if (!point.Ok && failed++ == 0)
                firstError = point.Error;
        }
        outcome.Ok = failed == 0;
        if (failed > 0)
            outcome.Error = "at " + std::to_string(failed) + " point" + (failed == 1 ? "" : "s") +
                            " of the sweep the pair cannot be computed; the first: " + firstError;
        break;
    }
    case TShiftMode::Balance: {
        const std::optional<TShiftBalance> balance = BalancePoint(input, TShiftFigure::RootStress);
        if (!balance) {
            outcome.Error = "no balance point: pinion and wheel have no x1 from -1 to 1.5 at which both compute "
                            "with the same YF \u00B7 YS \u00B7 Y\u03B2 / b";
            AppendRecord(out, name, &outcome.Error, nullptr, nullptr, options);
            out.insert(start + NameEnd(name, options.Format), ShiftAnnotation(options, nullptr));
            break;
        }
        AppendInputRecord(name, WithRackShifts(input, balance->X1, balance->X2), options, out, outcome);
        out.insert(start + NameEnd(name, options.Format), ShiftAnnotation(options, &*balance));
        break;
    }
    }
    return outcome;
}

void AppendUnreadRecord(std::string_view name, std::string_view message, const TBatchOptions &options,
                        std::string &out)
{
    const std::string error(message);
    const std::size_t start = out.size();
    AppendRecord(out, name, &error, nullptr, nullptr, options);
    if (options.Shift != TShiftMode::None)
        out.insert(start + NameEnd(name, options.Format), ShiftAnnotation(options, nullptr));
}
