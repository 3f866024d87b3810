// Runs Calculate on one example a given number of times, for counting its
// instructions with callgrind (bench/calculate-instructions.sh).
//
//   calculate_count helical|internal RUNS

#include "bench/examples.h"
#include "gear/calculation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "helical") != 0 && std::strcmp(argv[1], "internal") != 0)) {
        std::fprintf(stderr, "usage: calculate_count helical|internal RUNS\n");
        return 2;
    }
    const TInputSet input = std::strcmp(argv[1], "internal") == 0 ? InternalExample() : HelicalExample();
    const long runs = std::atol(argv[2]);
    double sum = 0;
    for (long i = 0; i < runs; ++i)
        sum += Calculate(input).Wheel.ToothFormFactorISO;
    std::printf("%.17g\n", sum / double(runs));
    return 0;
}
