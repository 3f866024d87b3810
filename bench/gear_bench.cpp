// One full calculation as the Start button runs it: basic rack transverse
// values, both gears' geometry, the arrangement and both tooth-root factors.
#include "gear/gear.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counts heap allocations, to show that a calculation makes none.
std::atomic<long> Allocations{0};

struct TSet
{
    TBasicRack Rack;
    TGear Pinion{Rack};
    TGear Wheel{Rack};
    TGearPair Pair{Pinion, Wheel};

    TSet(double betaDegrees, double z2, double b2)
    {
        Rack.SetNormalModule(2);
        Rack.SetNormalPressureAngle(20 * Pi / 180);
        Rack.SetHelixAngle(betaDegrees * Pi / 180);
        for (TGear *gear : {&Pinion, &Wheel}) {
            gear->SetRackShiftCoefficient(0);
            gear->SetAddendum(2);
            gear->SetDeddendum(2.5);
            gear->SetRootFilletRadius(0.76);
            gear->SetResidualFilletUndercut(0);
        }
        Pinion.SetNumberOfTeeth(20);
        Pinion.SetFacewidth(20);
        Wheel.SetNumberOfTeeth(z2);
        Wheel.SetFacewidth(b2);
        Wheel.SetNumberOfTeethCutter(25);
        Wheel.SetRackShiftCoefficientCutter(0);
    }

    // The window resets the computed alternatives before every run.
    void Run(double backlash)
    {
        Pinion.ResetTipDiameter();
        Pinion.ResetRootDiameter();
        Wheel.ResetTipDiameter();
        Wheel.ResetRootDiameter();
        Pair.ResetCenterDistance();
        Pair.SetNormalBaseBacklash(backlash);
        Rack.CalculateTransverseValues();
        Pinion.CalculateGeometry();
        Wheel.CalculateGeometry();
        Pair.CalculateArrangement();
        Pinion.CalculateToothRootFactors();
        Wheel.CalculateToothRootFactors();
    }
};

void Calculate(benchmark::State &state, double betaDegrees, double z2, double b2, double backlash)
{
    TSet set(betaDegrees, z2, b2);
    const long before = Allocations.load();
    for (auto _ : state) {
        set.Run(backlash);
        benchmark::DoNotOptimize(set.Pinion.GetToothFormFactorISO());
        benchmark::DoNotOptimize(set.Wheel.GetToothFormFactorISO());
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(Allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void HelicalExternalPair(benchmark::State &state) { Calculate(state, 15, 40, 25, 0.1); }
void SpurInternalWheel(benchmark::State &state) { Calculate(state, 0, -60, 20, 0); }

} // namespace

BENCHMARK(HelicalExternalPair)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SpurInternalWheel)->Repetitions(5)->ReportAggregatesOnly(true);

// GCC takes the replaced operators for the built-in ones and warns that
// malloc and free do not match them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size)
{
    ++Allocations;
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
