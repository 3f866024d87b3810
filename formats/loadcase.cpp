#include "formats/loadcase.h"

#include "formats/userfile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace {

enum class TKind : unsigned char { Number, Whole, Material, Edition, LifeLine };

constexpr double Unbounded = std::numeric_limits<double>::infinity();

// One key of the file. A gear key (Gear set) is written once with each of the
// prefixes "pinion." and "wheel.".
struct TKey
{
    const char *Name;
    TKind Kind;
    double TLoadCase::*Field = nullptr;
    double TRatingGearInput::*GearField = nullptr;
    bool Gear = false;
    double Low = 0;
    bool LowIncluded = false;
    double High = Unbounded;
    const char *Unit = "";
};

constexpr TKey Keys[] = {
    {"power", TKind::Number, &TLoadCase::Power, nullptr, false, 0, false, Unbounded, " kW"},
    {"torque", TKind::Number, &TLoadCase::Torque, nullptr, false, 0, false, Unbounded, " N·m"},
    {"speed", TKind::Number, &TLoadCase::Speed, nullptr, false, 0, false, Unbounded, " 1/min"},
    {"life", TKind::Number, &TLoadCase::Life, nullptr, false, 0, false, Unbounded, " h"},
    {"application-factor", TKind::Number, &TLoadCase::ApplicationFactor, nullptr, false, 1, true},
    {"dynamic-factor", TKind::Number, &TLoadCase::DynamicFactor, nullptr, false, 1, true},
    {"accuracy-grade", TKind::Whole, &TLoadCase::AccuracyGrade, nullptr, false, 3, true, 11},
    {"face-load-factor", TKind::Number, &TLoadCase::FaceLoadFactor, nullptr, false, 1, true},
    {"face-load-factor-contact", TKind::Number, &TLoadCase::FaceLoadFactorContact, nullptr, false, 1, true},
    {"transverse-load-factor", TKind::Number, &TLoadCase::TransverseLoadFactor, nullptr, false, 1, true},
    {"mesh-load-factor", TKind::Number, &TLoadCase::MeshLoadFactor, nullptr, false, 1, true},
    {"minimum-safety-factor", TKind::Number, &TLoadCase::MinimumSafetyFactor, nullptr, false, 0, false},
    {"edition", TKind::Edition},
    {"life-factor-at-1e10", TKind::LifeLine, &TLoadCase::LifeFactorAt1e10},
    {"material", TKind::Material, nullptr, nullptr, true},
    {"sigma-f-lim", TKind::Number, nullptr, &TRatingGearInput::BendingStrength, true, 0, false, Unbounded, " N/mm²"},
    {"root-roughness", TKind::Number, nullptr, &TRatingGearInput::RootRoughness, true, 0, true, 40, " µm"},
    {"rim-thickness", TKind::Number, nullptr, &TRatingGearInput::RimThickness, true, 0, false, Unbounded, " mm"},
};

constexpr const char *GearPrefixes[] = {"pinion.", "wheel."};

// The keys as they appear in a file: each gear key once per gear.
struct TSlot
{
    const TKey *Key;
    int Gear; // -1: none, 0: pinion, 1: wheel
    std::string Name;
};

const std::vector<TSlot> &Slots()
{
    static const std::vector<TSlot> slots = [] {
        std::vector<TSlot> out;
        for (const TKey &key : Keys) {
            if (!key.Gear)
                out.push_back({&key, -1, key.Name});
        }
        for (int gear = 0; gear < 2; ++gear)
            for (const TKey &key : Keys)
                if (key.Gear)
                    out.push_back({&key, gear, std::string(GearPrefixes[gear]) + key.Name});
        return out;
    }();
    return slots;
}

constexpr std::array<std::pair<TMaterialClass, const char *>, 10> MaterialNames = {{
    {TMaterialClass::St, "St"},
    {TMaterialClass::V, "V"},
    {TMaterialClass::GGG, "GGG"},
    {TMaterialClass::GTS, "GTS"},
    {TMaterialClass::Eh, "Eh"},
    {TMaterialClass::IF, "IF"},
    {TMaterialClass::NT, "NT"},
    {TMaterialClass::NVNitrided, "NV-nitrided"},
    {TMaterialClass::NVNitrocarburized, "NV-nitrocarburized"},
    {TMaterialClass::GG, "GG"},
}};

TRatingGearInput &GearOf(TLoadCase &load, int gear) { return gear == 0 ? load.Pinion : load.Wheel; }
const TRatingGearInput &GearOf(const TLoadCase &load, int gear) { return gear == 0 ? load.Pinion : load.Wheel; }

double &NumberOf(TLoadCase &load, const TSlot &slot)
{
    return slot.Gear < 0 ? load.*(slot.Key->Field) : GearOf(load, slot.Gear).*(slot.Key->GearField);
}

double NumberOf(const TLoadCase &load, const TSlot &slot)
{
    return slot.Gear < 0 ? load.*(slot.Key->Field) : GearOf(load, slot.Gear).*(slot.Key->GearField);
}

void AppendNumber(std::string &out, double value)
{
    // to_chars without a precision gives the shortest text that reads back
    // to the same double.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

std::string NumberText(double value)
{
    std::string text;
    AppendNumber(text, value);
    return text;
}

std::optional<double> ParseNumber(std::string_view text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    // from_chars also reads "inf", "infinity" and "nan": a number here is
    // digits, sign, point and exponent only.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string RangeText(const TKey &key)
{
    std::string text = key.LowIncluded ? "at least " : "greater than ";
    text += NumberText(key.Low);
    if (key.High != Unbounded)
        text += " and at most " + NumberText(key.High);
    return text;
}

// Why value cannot be the key's, or empty when it was stored.
std::string Store(TLoadCase &load, const TSlot &slot, std::string_view value)
{
    const TKey &key = *slot.Key;
    const std::string shown = slot.Name + " = " + std::string(value);
    switch (key.Kind) {
    case TKind::Material:
        for (const auto &[material, name] : MaterialNames)
            if (value == name) {
                GearOf(load, slot.Gear).Material = material;
                return {};
            }
        return shown + ": not a material class (St, V, GGG, GTS, Eh, IF, NT, NV-nitrided, NV-nitrocarburized, GG)";
    case TKind::Edition:
        if (value == "2019" || value == "2006") {
            load.Edition = value == "2019" ? TRatingEdition::Iso2019 : TRatingEdition::Iso2006;
            return {};
        }
        return shown + ": the edition is 2019 or 2006";
    case TKind::LifeLine: {
        const std::optional<double> number = ParseNumber(value);
        if (!number || (*number != 1 && *number != 0.85))
            return shown + ": the life factor at 10^10 cycles is 1 or 0.85";
        NumberOf(load, slot) = *number;
        return {};
    }
    case TKind::Number:
    case TKind::Whole:
        break;
    }
    const std::optional<double> number = ParseNumber(value);
    if (!number)
        return shown + ": not a number";
    if (key.Kind == TKind::Whole && *number != std::floor(*number))
        return shown + ": not a whole number";
    const bool aboveLow = key.LowIncluded ? *number >= key.Low : *number > key.Low;
    if (!aboveLow || *number > key.High)
        return shown + ": out of range, it must be " + RangeText(key) + key.Unit;
    NumberOf(load, slot) = *number;
    return {};
}

TLoadCaseRead Refuse(int line, std::string reason)
{
    TLoadCaseRead read;
    read.Status = TLoadCaseRead::Refused;
    read.Line = line;
    read.Reason = std::move(reason);
    return read;
}

} // namespace

TLoadCaseRead ParseLoadCase(std::string_view text)
{
    const std::vector<TSlot> &slots = Slots();
    std::vector<int> givenOn(slots.size(), 0);
    TLoadCase load;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty())
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return Refuse(lineNumber, "no '=' between a key and a value");
        const std::string_view name = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        std::size_t index = 0;
        while (index < slots.size() && slots[index].Name != name)
            ++index;
        if (index == slots.size())
            return Refuse(lineNumber, "unknown key '" + std::string(name) + "'");
        if (givenOn[index] != 0)
            return Refuse(lineNumber, std::string(name) + " is given twice (first on line " +
                                          std::to_string(givenOn[index]) + ")");
        if (value.empty())
            return Refuse(lineNumber, "no value for " + std::string(name));
        if (std::string problem = Store(load, slots[index], value); !problem.empty())
            return Refuse(lineNumber, std::move(problem));
        givenOn[index] = lineNumber;
    }
    // Alternatives of which only one may be given: the later line is the fault.
    const auto lineOf = [&](const char *name) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].Name == name)
                return givenOn[i];
        return 0;
    };
    for (const auto &[first, second] : {std::pair{"power", "torque"}, std::pair{"face-load-factor", "face-load-factor-contact"}}) {
        const int a = lineOf(first), b = lineOf(second);
        if (a != 0 && b != 0)
            return Refuse(std::max(a, b), std::string(first) + " and " + second + " are both given; give one of them");
    }
    TLoadCaseRead read;
    read.Status = TLoadCaseRead::Ok;
    read.LoadCase = load;
    return read;
}

TLoadCaseRead ReadLoadCaseFile(const std::string &path)
{
    TUserFileRead file = ReadUserFile(path, LoadCaseSizeLimit);
    if (file.Status == TUserFileRead::Missing) {
        TLoadCaseRead read;
        read.Status = TLoadCaseRead::Missing;
        return read;
    }
    if (file.Status != TUserFileRead::Ok)
        return Refuse(0, file.Reason);
    return ParseLoadCase(file.Text);
}

std::string LoadCaseText(const TLoadCase &load)
{
    std::string text = "# Load case of the tooth-root strength rating\n";
    for (const TSlot &slot : Slots()) {
        std::string value;
        switch (slot.Key->Kind) {
        case TKind::Material:
            if (const auto &material = GearOf(load, slot.Gear).Material)
                for (const auto &[m, name] : MaterialNames)
                    if (m == *material)
                        value = name;
            break;
        case TKind::Edition:
            value = load.Edition == TRatingEdition::Iso2019 ? "2019" : "2006";
            break;
        case TKind::Number:
        case TKind::Whole:
        case TKind::LifeLine:
            if (const double number = NumberOf(load, slot); number != UnsetValue)
                value = NumberText(number);
            break;
        }
        if (!value.empty())
            text += slot.Name + " = " + value + "\n";
    }
    return text;
}

std::string LoadCasePathOf(const std::string &dataFilePath)
{
    const std::size_t slash = dataFilePath.find_last_of('/');
    const std::size_t dot = dataFilePath.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (hasExtension && dataFilePath.compare(dot, std::string::npos, ".dat") == 0)
        return dataFilePath.substr(0, dot) + ".load";
    return dataFilePath + ".load";
}
