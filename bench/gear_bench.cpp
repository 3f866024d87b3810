// One full calculation as every front end runs it: Calculate on an input set,
// which runs the transverse values, both gears' geometry, the arrangement and
// both tooth-root factors.
#include "bench/allocations.h"
#include "bench/examples.h"
#include "gear/calculation.h"
#include "gear/profileshift.h"
#include "gear/rating.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

void Run(benchmark::State &state, const TInputSet &input)
{
    const long before = Allocations.load();
    for (auto _ : state) {
        const TResultSet results = Calculate(input);
        benchmark::DoNotOptimize(results.Pinion.ToothFormFactorISO);
        benchmark::DoNotOptimize(results.Wheel.ToothFormFactorISO);
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(Allocations.load() - before), benchmark::Counter::kAvgIterations);
}

// The helical pair with a normal base backlash of 0.1 mm, and the spur pair
// with an internal wheel of 60 teeth and a 25-tooth cutter.
void HelicalExternalPair(benchmark::State &state) { Run(state, HelicalExample()); }
void SpurInternalWheel(benchmark::State &state) { Run(state, InternalExample()); }

// Case-hardened gears at 40 kW, 1450 1/min, 10000 h; Kv entered or from grade 6.
TLoadCase BenchLoad(bool dynamicEntered)
{
    TLoadCase load;
    load.Power = 40;
    load.Speed = 1450;
    load.Life = 10000;
    load.ApplicationFactor = 1.3;
    if (dynamicEntered)
        load.DynamicFactor = 1.05;
    else
        load.AccuracyGrade = 6;
    load.FaceLoadFactorContact = 1.1;
    load.LifeFactorAt1e10 = 0.85;
    for (TRatingGearInput *gear : {&load.Pinion, &load.Wheel}) {
        gear->Material = TMaterialClass::Eh;
        gear->BendingStrength = 500;
        gear->RootRoughness = 8;
    }
    return load;
}

// The profile-shift chart's work after a run: the 201-point curve over
// x1 = -1 ... 1.5 of the helical pair and of the spur pair with the internal
// wheel, without and with the safety factors of a load case, and the
// helical pair's balance point of the root stress and of SF.
void Curve(benchmark::State &state, const TInputSet &input, const std::optional<TLoadCase> &load)
{
    for (auto _ : state) {
        const TShiftCurve curve = ProfileShiftCurve(input, load);
        benchmark::DoNotOptimize(curve.Points.back().Pinion[0]);
    }
}
void ProfileShiftCurveOfTheHelicalPair(benchmark::State &state) { Curve(state, HelicalExample(), std::nullopt); }
void ProfileShiftCurveOfTheInternalPair(benchmark::State &state) { Curve(state, InternalExample(), std::nullopt); }
void ProfileShiftCurveOfTheHelicalPairWithSF(benchmark::State &state)
{
    Curve(state, HelicalExample(), BenchLoad(state.range(0) != 0));
}
void ProfileShiftCurveOfTheInternalPairWithSF(benchmark::State &state)
{
    Curve(state, InternalExample(), BenchLoad(state.range(0) != 0));
}
void ProfileShiftCurveAndBalance(benchmark::State &state)
{
    const TInputSet input = HelicalExample();
    for (auto _ : state) {
        const TShiftCurve curve = ProfileShiftCurve(input);
        benchmark::DoNotOptimize(BalanceOnCurve(curve, TShiftFigure::RootStress));
    }
}
void ProfileShiftCurveAndSFBalance(benchmark::State &state)
{
    const TInputSet input = HelicalExample();
    const TLoadCase load = BenchLoad(false);
    for (auto _ : state) {
        const TShiftCurve curve = ProfileShiftCurve(input, load);
        benchmark::DoNotOptimize(BalanceOnCurve(curve, TShiftFigure::SafetyFactor));
    }
}

// The tooth-root strength rating on top of a run of the helical pair: Kv
// entered (closed form for the permissible torque), and Kv from the accuracy
// grade (the permissible torque by bisection); and the safety factors alone,
// as the curve rates each point.
void RateLoadCase(benchmark::State &state, bool dynamicEntered, TRating (*rate)(const TResultSet &, const TLoadCase &))
{
    const TResultSet result = Calculate(HelicalExample());
    const TLoadCase load = BenchLoad(dynamicEntered);
    const long before = Allocations.load();
    for (auto _ : state) {
        const TRating rating = rate(result, load);
        benchmark::DoNotOptimize(rating.PermissibleTorque);
        benchmark::DoNotOptimize(rating.Pinion.SafetyFactor);
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(Allocations.load() - before), benchmark::Counter::kAvgIterations);
}
void RateWithDynamicFactorEntered(benchmark::State &state) { RateLoadCase(state, true, Rate); }
void RateWithDynamicFactorFromGrade(benchmark::State &state) { RateLoadCase(state, false, Rate); }
void RateSafetyFactorsWithDynamicFactorEntered(benchmark::State &state)
{
    RateLoadCase(state, true, RateSafetyFactors);
}
void RateSafetyFactorsWithDynamicFactorFromGrade(benchmark::State &state)
{
    RateLoadCase(state, false, RateSafetyFactors);
}

} // namespace

BENCHMARK(ProfileShiftCurveOfTheHelicalPair)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ProfileShiftCurveOfTheInternalPair)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
// Argument 1: Kv entered; 0: Kv from the grade.
BENCHMARK(ProfileShiftCurveOfTheHelicalPairWithSF)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ProfileShiftCurveOfTheInternalPairWithSF)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ProfileShiftCurveAndBalance)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ProfileShiftCurveAndSFBalance)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(HelicalExternalPair)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SpurInternalWheel)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RateWithDynamicFactorEntered)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RateWithDynamicFactorFromGrade)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RateSafetyFactorsWithDynamicFactorEntered)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RateSafetyFactorsWithDynamicFactorFromGrade)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
