// Save and Open of a full result file (a preset-1 run: 6902 records).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_fakes.h"
#include "commands.h"
#include "result_commands.h"
#include "series_points.h"

namespace {

class PresetOneFields : public carrier::ParameterFields {
 public:
  std::string FieldText(int edit) const override {
    if (edit <= 8) return carrier::kPresets[0].edit[edit - 1];
    return edit == 9 ? "10" : "700";
  }
  void SetFieldText(int, const std::string&) override {}
};

std::string ScratchPath() { return "/tmp/carrier-file-bench-" + std::to_string(::getpid()) + ".dat"; }

std::unique_ptr<carrier::SimulationState> PresetOneRun() {
  auto s = std::make_unique<carrier::SimulationState>();
  carrier::PointChartSet charts;
  carrier::bench::AnswerYes prompt;
  carrier::RunCommand(*s, prompt, PresetOneFields(), charts);
  return s;
}

void BM_Save(benchmark::State& st) {
  const auto s = PresetOneRun();
  const std::string path = ScratchPath();
  carrier::bench::FixedFile chooser(path);
  carrier::bench::AnswerYes prompt;
  for (auto _ : st) carrier::SaveCommand(*s, chooser, prompt);
  std::remove(path.c_str());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open(benchmark::State& st) {
  const std::string path = ScratchPath();
  carrier::bench::FixedFile chooser(path);
  carrier::bench::AnswerYes prompt;
  carrier::SaveCommand(*PresetOneRun(), chooser, prompt);
  auto s = std::make_unique<carrier::SimulationState>();
  carrier::PointChartSet charts;
  PresetOneFields fields;
  for (auto _ : st) carrier::OpenCommand(*s, prompt, chooser, fields, charts);  // each Open replaces the last
  st.counters["records"] = s->recordCount + 1;
  std::remove(path.c_str());
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
