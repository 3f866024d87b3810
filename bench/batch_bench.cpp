// The whole path of kelvo-batch for one file, in memory: data-file text read,
// computed and written as a JSON line (and, for comparison, as text and CSV),
// for the helical example file.
#include "batch/batchformat.h"
#include "bench/allocations.h"
#include "tests/exampledatafile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void Record(benchmark::State &state, TBatchFormat format)
{
    TBatchOptions options;
    options.Format = format;
    std::string out;
    out.reserve(1 << 16);
    const long before = Allocations.load();
    for (auto _ : state) {
        out.clear();
        const TBatchOutcome outcome = AppendDataFileRecord("example.dat", ExampleDataFile, options, out);
        if (!outcome.Ok)
            state.SkipWithError(outcome.Error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(Allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = static_cast<double>(out.size());
}

void DataFileToJsonLine(benchmark::State &state) { Record(state, TBatchFormat::Json); }
void DataFileToCsvLine(benchmark::State &state) { Record(state, TBatchFormat::Csv); }
void DataFileToTextTable(benchmark::State &state) { Record(state, TBatchFormat::Text); }

} // namespace

BENCHMARK(DataFileToJsonLine)->MinWarmUpTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DataFileToCsvLine)->MinWarmUpTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DataFileToTextTable)->MinWarmUpTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
