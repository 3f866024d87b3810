// One full calculation as every front end runs it: Calculate on an input set,
// which runs the transverse values, both gears' geometry, the arrangement and
// both tooth-root factors.
#include "bench/allocations.h"
#include "bench/examples.h"
#include "gear/calculation.h"
#include "gear/profileshift.h"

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

} // namespace

BENCHMARK(ProfileShiftCurveOfTheHelicalPair)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ProfileShiftCurveAndBalance)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(HelicalExternalPair)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SpurInternalWheel)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
