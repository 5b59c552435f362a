// The default sweep (preset 1) on one thread, alone and with its result file
// made as Save writes it: built for the desktop and for WebAssembly alike
// (tools/web.sh), so that bench/web_ratio.py can set the two side by side.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "bench/preset_state.h"
#include "resultfile/result_file.h"
#include "simulation/solver/temperature_sweep.h"

namespace {

void BM_OneThreadSweep(benchmark::State& st) {
  carrier::SimulationState s = bench::PresetState(1);
  for (auto _ : st) bench::SweepAndDiscard(s, 1);
}
BENCHMARK(BM_OneThreadSweep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneThreadSweepAndResultFile(benchmark::State& st) {
  carrier::SimulationState s = bench::PresetState(1);
  for (auto _ : st) {
    s.recordCount = 0;
    carrier::SweepTemperatures(
        s,
        [&](const carrier::ResultRecord& r) {
          s.resultTable[static_cast<std::size_t>(s.recordCount++)] = r;
          return true;
        },
        1);
    --s.recordCount;  // the file counts records 0..N
    std::string text = carrier::ResultFileText(s);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_OneThreadSweepAndResultFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
