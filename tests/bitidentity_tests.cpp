// Every output of the calculation, bit for bit, over a large fixed set of
// random input sets: results, the partial results and messages of failures,
// and apart from them the warnings and limits. The calculation's hashes were
// recorded before it was made faster; a change that moves any bit shows here.
//
//   bitidentity_tests            compare with tests/bitidentity.txt
//   bitidentity_tests --record   print the hashes of the current code

#include "gear/calculation.h"
#include "gear/limits.h"
#include "gear/resultfields.h"
#include "gear/warnings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Records = 40000;
int CodesUnlikeWarnings = 0;
constexpr int Group = 100; // records per hash

// splitmix64: the same numbers on every machine and library.
struct TRandom
{
    std::uint64_t State;
    std::uint64_t Next()
    {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform(double low, double high) { return low + (high - low) * double(Next() >> 11) * 0x1.0p-53; }
    bool OneIn(int n) { return Next() % std::uint64_t(n) == 0; }
};

struct THash
{
    std::uint64_t Value = 14695981039346656037ull;
    void Add(const void *data, std::size_t size)
    {
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (std::size_t i = 0; i < size; ++i) {
            Value ^= bytes[i];
            Value *= 1099511628211ull;
        }
    }
    void Add(double v) { Add(&v, sizeof v); }
    void Add(const std::string &s) { Add(s.data(), s.size() + 1); }
    template <class TResult, std::size_t N> void Add(const TResultField<TResult> (&table)[N], const TResult &r)
    {
        for (const auto &field : table)
            Add(r.*field.Member);
    }
};

// Real gears and impossible ones: a quarter of the sets fail somewhere.
TInputSet RandomInputSet(TRandom &random)
{
    TInputSet in;
    in.NormalModule = random.Uniform(0.5, 10);
    in.NormalPressureAngle = DegreesToRadians(random.Uniform(14, 30));
    in.HelixAngle = random.OneIn(3) ? 0 : DegreesToRadians(random.Uniform(-40, 40));
    const bool internal = random.OneIn(4);
    for (int k = 0; k < 2; ++k) {
        TGearInput &g = k == 0 ? in.Pinion : in.Wheel;
        const double z = k == 1 && internal ? -std::floor(random.Uniform(30, 150)) : std::floor(random.Uniform(6, 120));
        g.NumberOfTeeth = z;
        g.RackShiftCoefficient = random.Uniform(-0.8, 1.2);
        g.Facewidth = random.Uniform(5, 60);
        g.Tip = TEntered::Second;
        g.Addendum = in.NormalModule * random.Uniform(0.8, 1.2);
        g.Root = TEntered::Second;
        g.Deddendum = in.NormalModule * random.Uniform(1.1, 1.45);
        if (random.OneIn(5)) {
            g.Tip = TEntered::First;
            g.TipDiameter = std::fabs(z) * in.NormalModule / std::cos(in.HelixAngle) +
                            (z > 0 ? 2 : -2) * in.NormalModule * random.Uniform(0.8, 1.3);
        }
        if (random.OneIn(5)) {
            g.Root = TEntered::First;
            g.RootDiameter = std::fabs(z) * in.NormalModule / std::cos(in.HelixAngle) -
                             (z > 0 ? 2 : -2) * in.NormalModule * random.Uniform(1.0, 1.4);
        }
        g.RootFilletRadius = in.NormalModule * random.Uniform(0.1, 0.5);
        g.ResidualFilletUndercut = random.OneIn(6) ? in.NormalModule * random.Uniform(-0.05, 0.05) : 0;
        if (z < 0) {
            g.NumberOfTeethCutter = std::floor(random.Uniform(12, 40));
            g.RackShiftCoefficientCutter = random.Uniform(-0.3, 0.5);
        }
    }
    const double reference = std::fabs(in.Pinion.NumberOfTeeth + in.Wheel.NumberOfTeeth) * in.NormalModule / 2 /
                             std::cos(in.HelixAngle);
    switch (random.Next() % 3) {
    case 0:
        in.Arrangement = TEntered::First;
        in.CenterDistance = reference * random.Uniform(0.98, 1.04);
        break;
    case 1:
        in.Arrangement = TEntered::Second;
        in.NormalBaseBacklash = random.Uniform(-0.1, 0.4);
        break;
    default:
        in.Arrangement = TEntered::Second;
        in.TransverseBaseBacklash = random.Uniform(-0.1, 0.4);
        break;
    }
    return in;
}

// Two hashes of a record: the calculation's own outputs (results, failure,
// partial results, message), and what is derived from a successful one
// (warnings, limits), so that a change of the one does not hide the other.
struct TRecordHash
{
    std::uint64_t Model, Derived;
};

TRecordHash RecordHash(const TInputSet &input)
{
    THash h;
    THash derived;
    TResultSet r;
    bool ok = true;
    try {
        r = Calculate(input);
    } catch (const TCalculationFailure &failure) {
        ok = false;
        r = failure.Partial;
        const unsigned char stage = static_cast<unsigned char>(failure.Stage);
        h.Add(&stage, 1);
        h.Add(std::string(failure.what()));
    }
    h.Add(ResultFields::BasicRack, r.BasicRack);
    for (const TGearResult *g : {&r.Pinion, &r.Wheel}) {
        h.Add(ResultFields::Gear, *g);
        h.Add(ResultFields::ToothRoot, g->ToothRoot);
    }
    h.Add(ResultFields::GearPair, r.GearPair);
    if (ok) {
        const std::vector<TWarning> warnings = CheckValidity(r);
        for (const TWarning &w : warnings) {
            derived.Add(w.Code);
            derived.Add(w.Gear);
            derived.Add(w.Message);
        }
        // The codes alone, as a profile-shift curve asks for them, must be
        // those of the full check.
        const TWarningCodes codes = ValidityCodes(r);
        bool same = codes.Size == warnings.size();
        for (std::size_t i = 0; same && i < codes.Size; ++i)
            same = warnings[i].Code == codes.Items[i].Code && warnings[i].Gear == codes.Items[i].Gear;
        // And those of a curve, the same less the contact codes.
        const TWarningCodes shaded = ValidityCodes(r, TWarningSet::WithoutContact);
        std::size_t kept = 0;
        for (const TWarning &w : warnings) {
            if (w.Code == "contact-ratio" || w.Code == "reduced-contact")
                continue;
            same = same && kept < shaded.Size && w.Code == shaded.Items[kept].Code &&
                   w.Gear == shaded.Items[kept].Gear;
            ++kept;
        }
        same = same && kept == shaded.Size;
        if (!same)
            ++CodesUnlikeWarnings;
        const TLimits l = LimitsOf(r);
        derived.Add(ResultFields::GearLimits, l.Pinion);
        derived.Add(ResultFields::GearLimits, l.Wheel);
        derived.Add(ResultFields::PairLimits, l.GearPair);
    }
    return {h.Value, derived.Value};
}

std::vector<std::string> GroupHashes()
{
    TRandom random{20261217};
    std::vector<std::string> lines;
    THash model, derived;
    for (int i = 0; i < Records; ++i) {
        const TRecordHash record = RecordHash(RandomInputSet(random));
        model.Add(&record.Model, sizeof record.Model);
        derived.Add(&record.Derived, sizeof record.Derived);
        if ((i + 1) % Group == 0) {
            char text[40];
            std::snprintf(text, sizeof text, "%016llx %016llx", static_cast<unsigned long long>(model.Value),
                          static_cast<unsigned long long>(derived.Value));
            lines.emplace_back(text);
            model = THash{};
            derived = THash{};
        }
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> actual = GroupHashes();
    if (argc == 2 && std::strcmp(argv[1], "--record") == 0) {
        for (const std::string &line : actual)
            std::printf("%s\n", line.c_str());
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: bitidentity_tests EXPECTED-FILE | --record\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    std::vector<std::string> expected;
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            expected.push_back(line);
    if (expected.size() != actual.size()) {
        std::fprintf(stderr, "%s holds %zu hashes, the calculation gives %zu\n", argv[1], expected.size(), actual.size());
        std::printf("0 passed, 1 failed\n");
        return 1;
    }
    int failed = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i]) {
            if (failed < 10)
                std::fprintf(stderr, "records %zu to %zu: %s differ from those recorded\n", i * Group,
                             (i + 1) * Group - 1,
                             actual[i].substr(0, 16) != expected[i].substr(0, 16) ? "the calculation's outputs"
                                                                                  : "warnings or limits");
            ++failed;
        }
    std::printf("%d records in %zu groups: %s\n", Records, actual.size(), failed ? "some differ" : "all identical");
    if (CodesUnlikeWarnings != 0)
        std::fprintf(stderr, "%d records: the warning codes alone differ from the full check's\n", CodesUnlikeWarnings);
    return failed || CodesUnlikeWarnings != 0 ? 1 : 0;
}
