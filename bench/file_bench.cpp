// Save and Open of a full result file (a preset-1 run: 6902 records), and Open of
// files that are not result files at all.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_fakes.h"
#include "resultfile/csv_export.h"
#include "resultfile/file_faults.h"
#include "resultfile/result_commands.h"
#include "simulation/base/errors.h"
#include "simulation/commands/point_charts.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "simulation/solver/sweep_records.h"
#include "tests/fixtures/synthetic_hall.h"

namespace {

class PresetOneFields : public carrier::ParameterFields {
 public:
  std::string FieldText(carrier::ParameterField field) const override {
    const int edit = EditNumber(field);
    if (edit <= 8) return carrier::kPresets[0].edit[edit - 1];
    return edit == 9 ? "10" : "700";
  }
  void SetFieldText(carrier::ParameterField, const std::string&) override {}
};

std::string ScratchPath() { return "/tmp/carrier-file-bench-" + std::to_string(::getpid()) + ".dat"; }

std::unique_ptr<carrier::SimulationState> PresetOneRun() {
  auto s = std::make_unique<carrier::SimulationState>();
  carrier::PointChartSet charts;
  carrier::HeadlessPrompt prompt;
  carrier::RunCommand(*s, prompt, PresetOneFields(), charts);
  return s;
}

// Written in small pieces, so that making the file does not raise the peak memory
// the benchmark measures.
void WriteFilled(const std::string& path, const std::string& head, char fill, std::size_t count,
                 const std::string& tail) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(head.data(), 1, head.size(), f);
  const std::string chunk(4096, fill);
  for (std::size_t left = count; left > 0;) {
    const std::size_t n = std::min(left, chunk.size());
    std::fwrite(chunk.data(), 1, n, f);
    left -= n;
  }
  std::fwrite(tail.data(), 1, tail.size(), f);
  std::fclose(f);
}

long PeakResidentKiB() {
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Open of what no Save wrote: each must be answered at once (well under 0.1 s)
// and add little memory (under 10 MB), whatever it holds.
void BM_OpenHostile(benchmark::State& st) {
  const std::string path = ScratchPath();
  std::string label;
  int holder = -1;
  std::string target = path;
  switch (st.range(0)) {
    case 0: {  // the largest file that is read: white space between two records up to the cap
      const std::string head = "1\r\n39\r\n0\r\n0\r\n0\r\n1e+16\r\n0\r\n0\r\n0\r\n10  1  2  3  ";
      const std::string tail = "11  1  2  3  ";
      WriteFilled(path, head, ' ', carrier::kMaxResultFileBytes - head.size() - tail.size(), tail);
      label = "8 MiB of white space";
      break;
    }
    case 1:  // 200 MB, sparse
      std::fclose(std::fopen(path.c_str(), "wb"));
      if (::truncate(path.c_str(), 200 << 20) != 0) st.SkipWithError("truncate");
      label = "200 MB file";
      break;
    case 2:  // a pipe its writer keeps full of line ends
      ::mkfifo(path.c_str(), 0600);
      holder = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
      while (::write(holder, "\n\n\n\n\n\n\n\n", 8) > 0) {
      }
      label = "FIFO with a writer";
      break;
    case 3:
      target = "/dev/zero";
      label = "/dev/zero";
      break;
    default: {  // the cap's worth of CR bytes: one endless empty line
      WriteFilled(path, "", '\r', carrier::kMaxResultFileBytes, "");
      label = "8 MiB of CR bytes";
    }
  }
  carrier::bench::FixedFile chooser(target);
  carrier::HeadlessPrompt prompt;
  auto s = std::make_unique<carrier::SimulationState>();
  carrier::PointChartSet charts;
  PresetOneFields fields;
  const long before = PeakResidentKiB();
  for (auto _ : st) {
    try {
      carrier::OpenCommand(*s, prompt, chooser, fields, charts);
    } catch (const carrier::CommandError&) {
    }
  }
  st.counters["peak_growth_MB"] = static_cast<double>(PeakResidentKiB() - before) / 1024.0;
  st.SetLabel(label);
  if (holder >= 0) ::close(holder);
  std::remove(path.c_str());
}
// Registered first, so that the peak memory of the other benchmarks does not hide its own.
BENCHMARK(BM_OpenHostile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save(benchmark::State& st) {
  const auto s = PresetOneRun();
  const std::string path = ScratchPath();
  carrier::bench::FixedFile chooser(path);
  carrier::HeadlessPrompt prompt;
  for (auto _ : st) carrier::SaveCommand(*s, chooser);
  std::remove(path.c_str());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open(benchmark::State& st) {
  const std::string path = ScratchPath();
  carrier::bench::FixedFile chooser(path);
  carrier::HeadlessPrompt prompt;
  carrier::SaveCommand(*PresetOneRun(), chooser);
  auto s = std::make_unique<carrier::SimulationState>();
  carrier::PointChartSet charts;
  PresetOneFields fields;
  for (auto _ : st) carrier::OpenCommand(*s, prompt, chooser, fields, charts);  // each Open replaces the last
  st.counters["records"] = s->recordCount + 1;
  std::remove(path.c_str());
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full sweep written as CSV rows, without (0) and with (1) the transport
// columns (p-type germanium, the scattering mobility): what --with-transport costs.
void BM_SweepCsv(benchmark::State& st) {
  carrier::EnteredParameters e = carrier::testing::PTypeGermaniumTruth();
  e.To = 10;
  e.Te = 700;
  const carrier::ModelChoice choice = carrier::testing::PTypeGermaniumChoice();
  const bool transport = st.range(0) == 1;
  std::size_t bytes = 0;
  for (auto _ : st) {
    const std::vector<carrier::ResultRecord> records = carrier::SweepRecords(e, choice, 1);
    std::optional<carrier::RecordTransport> columns;
    if (transport) columns.emplace(e, choice);
    std::string csv;
    std::vector<double> values;
    if (st.range(0) == 3) {
      benchmark::DoNotOptimize(records);
    } else if (st.range(0) == 2) {
      carrier::RecordTransport only(e, choice);
      for (const carrier::ResultRecord& r : records) benchmark::DoNotOptimize(only.Columns(r, values));
    } else {
      csv.reserve(records.size() * carrier::CsvRowSizeHint(nullptr, columns ? &*columns : nullptr));
      for (const carrier::ResultRecord& r : records)
        carrier::AppendCsvRow(csv, r, nullptr, columns ? &*columns : nullptr);
    }
    bytes = csv.size();
    benchmark::DoNotOptimize(csv);
  }
  st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SweepCsv)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
