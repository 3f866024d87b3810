// Runs Calculate on one example a given number of times, for counting its
// instructions with callgrind (bench/calculate-instructions.sh).
//
//   calculate_count helical|internal RUNS

#include "gear/calculation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

TInputSet Example(bool internal)
{
    TInputSet input;
    input.NormalModule = 2;
    input.NormalPressureAngle = DegreesToRadians(20);
    input.HelixAngle = DegreesToRadians(internal ? 0 : 15);
    for (TGearInput *gear : {&input.Pinion, &input.Wheel}) {
        gear->RackShiftCoefficient = 0;
        gear->Tip = TEntered::Second;
        gear->Addendum = 2;
        gear->Root = TEntered::Second;
        gear->Deddendum = 2.5;
        gear->RootFilletRadius = 0.76;
        gear->ResidualFilletUndercut = 0;
    }
    input.Pinion.NumberOfTeeth = 20;
    input.Pinion.Facewidth = 20;
    input.Wheel.NumberOfTeeth = internal ? -60 : 40;
    input.Wheel.Facewidth = internal ? 20 : 25;
    input.Wheel.NumberOfTeethCutter = 25;
    input.Wheel.RackShiftCoefficientCutter = 0;
    input.Arrangement = TEntered::Second;
    input.NormalBaseBacklash = internal ? 0 : 0.1;
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "helical") != 0 && std::strcmp(argv[1], "internal") != 0)) {
        std::fprintf(stderr, "usage: calculate_count helical|internal RUNS\n");
        return 2;
    }
    const TInputSet input = Example(std::strcmp(argv[1], "internal") == 0);
    const long runs = std::atol(argv[2]);
    double sum = 0;
    for (long i = 0; i < runs; ++i)
        sum += Calculate(input).Wheel.ToothFormFactorISO;
    std::printf("%.17g\n", sum / double(runs));
    return 0;
}
