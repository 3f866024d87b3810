// One full calculation as every front end runs it: Calculate on an input set,
// which runs the transverse values, both gears' geometry, the arrangement and
// both tooth-root factors.
#include "bench/allocations.h"
#include "bench/examples.h"
#include "gear/calculation.h"
#include "gear/profileshift.h"
#include "gear/rating.h"

#include <benchmark/benchmark.h>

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

// The profile-shift chart's work after a run: the 201-point curve of the
// helical pair over x1 = -1 ... 1.5, and its balance point.
void ProfileShiftCurveOfTheHelicalPair(benchmark::State &state)
{
    const TInputSet input = HelicalExample();
    for (auto _ : state) {
        const TShiftCurve curve = ProfileShiftCurve(input);
        benchmark::DoNotOptimize(curve.Points.back().Pinion[0]);
    }
}
void ProfileShiftCurveAndBalance(benchmark::State &state)
{
    const TInputSet input = HelicalExample();
    for (auto _ : state) {
        const TShiftCurve curve = ProfileShiftCurve(input);
        benchmark::DoNotOptimize(BalanceOnCurve(curve, TShiftFigure::RootStress));
    }
}

// The tooth-root strength rating on top of a run of the helical pair: Kv
// entered (closed form for the permissible torque), and Kv from the accuracy
// grade (the permissible torque by bisection).
void RateLoadCase(benchmark::State &state, bool dynamicEntered)
{
    const TResultSet result = Calculate(HelicalExample());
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
    const long before = Allocations.load();
    for (auto _ : state) {
        const TRating rating = Rate(result, load);
        benchmark::DoNotOptimize(rating.PermissibleTorque);
        benchmark::DoNotOptimize(rating.Pinion.SafetyFactor);
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(Allocations.load() - before), benchmark::Counter::kAvgIterations);
}
void RateWithDynamicFactorEntered(benchmark::State &state) { RateLoadCase(state, true); }
void RateWithDynamicFactorFromGrade(benchmark::State &state) { RateLoadCase(state, false); }

} // namespace

BENCHMARK(ProfileShiftCurveOfTheHelicalPair)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ProfileShiftCurveAndBalance)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(HelicalExternalPair)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SpurInternalWheel)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RateWithDynamicFactorEntered)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RateWithDynamicFactorFromGrade)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
