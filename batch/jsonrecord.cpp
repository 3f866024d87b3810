#include "batch/records.h"

#include "batch/ratingfields.h"
#include "gear/iso6336.h"
#include "gear/limits.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace {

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

template <class TField, std::size_t N> constexpr std::array<TJsonKey, N> MakeJsonKeys(const TField (&table)[N])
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
constexpr auto GearRatingKeys = MakeJsonKeys(RatingFields::Gear);
constexpr auto PairRatingKeys = MakeJsonKeys(RatingFields::Pair);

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
    // Writes into room of its own, appended to out by Finish: making the
    // room in out would fill it with zeros first.
    TJsonWriter(std::string &out, char *room, std::size_t most) : Out(out), Room(room), End(room + most), Next(room) {}
    // Not in the destructor: appending may run out of memory, and an
    // exception out of a destructor ends the program.
    void Finish()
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
            Next = WriteAnyShortestNumber(Next, shown);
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
    // A key; first: it opens an object, so it has no comma.
    void Key(const TJsonKey &key, bool first = false)
    {
        const std::size_t skip = first ? 1 : 0;
        std::memcpy(Next, key.Text + skip, TJsonKey::Room);
        Next += key.Length - skip;
    }
    // A string of any length (a reason): what is held so far goes to out
    // first, and the room is used again after it.
    void String(std::string_view text)
    {
        Finish();
        Next = Room;
        AppendJsonString(Out, text);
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

    // The room WriteAnyShortestNumber needs (the longest shortest text of a double,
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
     2 * Iso6336JsonNumbers + 2 * std::size(RatingFields::Gear) + std::size(RatingFields::Pair)) *
        (TJsonKey::Room + TJsonWriter::MostNumber) +
    2 * Iso6336JsonPunctuation + 400;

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

// A gear's "RootStrength":{...}, or null and "RootStrengthReason" where the
// gear or the pair is not rated.
void AppendJsonGearRating(TJsonWriter &json, const TRating &rating, const TLoadCase &load, const TResultSet &results,
                          bool pinion)
{
    const TGearRating &gear = pinion ? rating.Pinion : rating.Wheel;
    if (const std::string &failure = rating.Failure.empty() ? gear.Failure : rating.Failure; !failure.empty()) {
        json.Put(",\"RootStrength\":null,\"RootStrengthReason\":");
        json.String(failure);
        return;
    }
    const TRatedGear rated{rating, gear, load,
                           RatedGearSpeed(results, pinion ? results.Pinion : results.Wheel, load)};
    json.Put(",\"RootStrength\":{");
    for (std::size_t i = 0; i < std::size(RatingFields::Gear); ++i) {
        const TGearRatingField &field = RatingFields::Gear[i];
        json.Key(GearRatingKeys[i], i == 0);
        switch (field.Kind) {
        case TRatingFieldKind::Edition:
            json.Put(load.Edition == TRatingEdition::Iso2019 ? "\"2019\"" : "\"2006\"");
            break;
        case TRatingFieldKind::Verdict:
            json.Put(gear.Holds ? "true" : "false");
            break;
        case TRatingFieldKind::Number:
        case TRatingFieldKind::LifeKind:
            json.Number(field.Value(rated), TQuantityKind::Number);
            break;
        }
    }
    json.Put("}");
}

// The pair's "Load":{...}, or null and "LoadReason" where the pair is not rated.
void AppendJsonPairRating(TJsonWriter &json, const TRating &rating, const TLoadCase &load)
{
    if (!rating.Failure.empty()) {
        json.Put(",\"Load\":null,\"LoadReason\":");
        json.String(rating.Failure);
        return;
    }
    json.Put(",\"Load\":{");
    for (std::size_t i = 0; i < std::size(RatingFields::Pair); ++i) {
        const TPairRatingField &field = RatingFields::Pair[i];
        json.Key(PairRatingKeys[i], i == 0);
        if (field.Kind != TRatingFieldKind::LifeKind) {
            json.Number(field.Value(rating, load), TQuantityKind::Number);
        } else if (IsUnset(rating.PermissibleTorque)) {
            json.Put("null"); // no gear rated
        } else {
            json.Put("\"");
            json.Put(RatingFields::LifeKindName(rating.PermissibleLife.Kind));
            json.Put("\"");
        }
    }
    json.Put("}");
}

// limits and iso: those of a computed pair; none for the partial results of a
// failure. rating and load: those of a rated pair, or none.
void AppendJsonResults(std::string &out, const TResultSet &results, const TLimits *limits,
                       const TIso6336Comparison *iso, const TRating *rating = nullptr,
                       const TLoadCase *load = nullptr)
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
        if (rating != nullptr && load != nullptr)
            AppendJsonGearRating(json, *rating, *load, results, gear == &results.Pinion);
    }
    json.Put("},\"GearPair\":{");
    json.Fields(ResultFields::GearPair, GearPairKeys, results.GearPair);
    if (limits)
        json.Fields(ResultFields::PairLimits, PairLimitKeys, limits->GearPair, false);
    if (rating != nullptr && load != nullptr)
        AppendJsonPairRating(json, *rating, *load);
    json.Put("}");
    json.Finish();
}

// A sweep's "sweep":{"x1":X1,"x2":X2}, a balance run's "balance":{...,"value":V},
// null where no point is known.
void AppendJsonShifts(std::string &out, const TShiftFields &shift)
{
    out += shift.Balance ? ",\"balance\":" : ",\"sweep\":";
    const TShiftBalance *point = shift.Point;
    if (point == nullptr) {
        out += "null";
        return;
    }
    out += "{\"x1\":";
    AppendShortestNumber(out, point->X1);
    out += ",\"x2\":";
    AppendShortestNumber(out, point->X2);
    if (shift.Balance) {
        out += ",\"value\":";
        AppendShortestNumber(out, point->Value);
    }
    out += '}';
}

} // namespace

void AppendJsonRecord(std::string &out, const TRecord &record, const TShiftFields *shift)
{
    const std::string *error = record.Error;
    const TResultSet *results = record.Results;
    const std::vector<TWarning> *warnings = record.Warnings;
    out += "{\"file\":";
    AppendJsonString(out, record.Name);
    if (shift != nullptr)
        AppendJsonShifts(out, *shift);
    out += error == nullptr ? ",\"ok\":true" : ",\"ok\":false,\"error\":";
    if (error != nullptr)
        AppendJsonString(out, *error);
    if (results != nullptr) {
        if (error == nullptr) {
            const TLimits limits = LimitsOf(*results);
            const TIso6336Comparison iso = Iso6336ComparisonOf(*results);
            AppendJsonResults(out, *results, &limits, &iso, record.Rating, record.Load);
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
