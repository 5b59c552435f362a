// Time of one full sweep (10 K .. 700 K) per preset, and midpoints evaluated; the
// same temperatures solved one after the other on one core (each from the last
// root, as a sweep's thread does), and the plain evaluation of the model, for
// comparison.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/preset_state.h"
#include "simulation/base/errors.h"
#include "simulation/base/series_points.h"
#include "simulation/base/units.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"
#include "simulation/model/model_choice.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/temperature_sweep.h"

namespace {

using bench::PresetState;

// Sweeps the state once per iteration; counts the midpoints of the last sweep.
void TimeSweeps(benchmark::State& st, carrier::SimulationState& s) {
  double midpoints = 0;
  for (auto _ : st) {
    midpoints = 0;
    carrier::SweepTemperatures(s, [&](const carrier::ResultRecord& r) {
      benchmark::DoNotOptimize(r);
      midpoints += s.solver.iterationCounter;
      return true;
    });
  }
  st.counters["midpoints"] = midpoints;
}

void BM_Sweep(benchmark::State& st) {
  carrier::SimulationState s = PresetState(static_cast<int>(st.range(0)));
  TimeSweeps(st, s);
  st.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_Sweep)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default sweep (preset 1) on one thread and on two, in one run.
void BM_SweepThreads(benchmark::State& st) {
  carrier::SimulationState s = PresetState(1);
  const int threads = static_cast<int>(st.range(0));
  for (auto _ : st) {
    bench::SweepAndDiscard(s, threads);
  }
}
BENCHMARK(BM_SweepThreads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What two cores give at best: two independent one-thread sweeps at once, each
// on its own thread. Where both take as long as one alone, two threads can
// halve a sweep; where a shared core, cache or host slows one of them, the time
// of SweepThreads/1 times two over this one is the most any split can reach.
void BM_TwoSweepsAtOnce(benchmark::State& st) {
  carrier::SimulationState first = PresetState(1), second = PresetState(1);
  auto sweep = [](carrier::SimulationState* s) { bench::SweepAndDiscard(*s, 1); };
  for (auto _ : st) {
    std::thread other(sweep, &second);
    sweep(&first);
    other.join();
  }
}
BENCHMARK(BM_TwoSweepsAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default crystal (preset 1, the model's silicon) on one thread with
// Boltzmann statistics (0), Fermi-Dirac (1), and degenerate: 1e19 cm^-3 of
// 5 meV donors in GaAs with Fermi-Dirac statistics (2), whose root lies inside
// the conduction band over most of the range.
void BM_SweepOneThread(benchmark::State& st) {
  carrier::ModelChoice choice;
  if (st.range(0) == 1) choice.statistics = carrier::Statistics::kFermiDirac;
  if (st.range(0) == 2) {
    choice.material = *carrier::FindBuiltInMaterial("GaAs");
    choice.statistics = carrier::Statistics::kFermiDirac;
  }
  carrier::SimulationState s = PresetState(1, choice);
  if (st.range(0) == 2) {
    s.si.Ed1 = carrier::units::MilliElectronVoltToJoule(5, s.constants.q);
    s.si.Nd1 = carrier::units::PerCm3ToPerM3(1e19);
  }
  for (auto _ : st) bench::SweepAndDiscard(s, 1);
}
BENCHMARK(BM_SweepOneThread)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Preset 4 in another material, with either statistics: Fermi-Dirac against
// Boltzmann in the same run (args: 0 Si-lit, 1 GaAs; 0 Boltzmann, 1 Fermi-Dirac).
void BM_SweepChoice(benchmark::State& st) {
  carrier::ModelChoice choice;
  choice.material = *carrier::FindBuiltInMaterial(st.range(0) == 0 ? "Si-lit" : "GaAs");
  choice.statistics = st.range(1) == 0 ? carrier::Statistics::kBoltzmann : carrier::Statistics::kFermiDirac;
  carrier::SimulationState s = PresetState(4, choice);
  TimeSweeps(st, s);
}
BENCHMARK(BM_SweepChoice)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// A degenerate crystal, GaAs with 1e19 cm^-3 of 5 meV donors: with Fermi-Dirac
// statistics the root lies inside the conduction band over most of the range and
// every temperature widens its interval first; against the same with Boltzmann
// statistics (arg 0), whose root stays in the gap below some 130 K.
void BM_SweepDegenerate(benchmark::State& st) {
  carrier::ModelChoice choice;
  choice.material = *carrier::FindBuiltInMaterial("GaAs");
  choice.statistics = st.range(0) == 0 ? carrier::Statistics::kBoltzmann : carrier::Statistics::kFermiDirac;
  carrier::SimulationState s = PresetState(1, choice);
  s.si.Ed1 = carrier::units::MilliElectronVoltToJoule(5, s.constants.q);
  s.si.Nd1 = carrier::units::PerCm3ToPerM3(1e19);
  TimeSweeps(st, s);
}
BENCHMARK(BM_SweepDegenerate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sweep's temperatures, one after the other, as the one-core comparisons take them.
template <typename Solve>
void ForEachTemperature(const carrier::SimulationState& s, Solve solve) {
  const carrier::Extended step = carrier::kTemperatureStepK;
  const carrier::Extended end = s.entered.Te + step;
  for (double T = s.entered.To; T <= end; T = carrier::StoreDouble(T + step)) solve(T);
}

void BM_SolveOneByOne(benchmark::State& st) {
  carrier::SimulationState s = PresetState(static_cast<int>(st.range(0)));
  double midpoints = 0;
  for (auto _ : st) {
    midpoints = 0;
    double lastRoot = std::nan("");
    ForEachTemperature(s, [&](double T) {
      benchmark::DoNotOptimize(carrier::SolveFermiLevel(s, T, lastRoot));
      lastRoot = s.solver.EF;
      midpoints += s.solver.iterationCounter;
    });
  }
  st.counters["midpoints"] = midpoints;
}
BENCHMARK(BM_SolveOneByOne)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// `carrier-sweep --preset N -o FILE` as a whole process (its start, the sweep on
// every core, the result file written): against BM_PlainEvaluation/N.
void BM_BatchProgram(benchmark::State& st) {
  std::string preset = std::to_string(st.range(0));
  std::string file = (std::filesystem::temp_directory_path() / ("carrier_bench_preset" + preset + ".dat")).string();
  char program[] = CARRIER_SWEEP_PROGRAM;
  char presetOption[] = "--preset", output[] = "-o";
  char* argv[] = {program, presetOption, preset.data(), output, file.data(), nullptr};
  for (auto _ : st) {
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
      st.SkipWithError("carrier-sweep did not start");
      return;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      st.SkipWithError("carrier-sweep failed");
      return;
    }
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_BatchProgram)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The model as it reads: every midpoint of every temperature decided by the
// extended-precision sums, one temperature after the other on one core. The
// sweep's time over this one, in the same run, is the speed-up.
void BM_PlainEvaluation(benchmark::State& st) {
  carrier::SimulationState s = PresetState(static_cast<int>(st.range(0)));
  const carrier::MaterialConstants& c = s.constants;
  double midpoints = 0;
  for (auto _ : st) {
    midpoints = 0;
    ForEachTemperature(s, [&](double T) {
      const carrier::TemperatureTerms terms = carrier::ComputeTemperatureTerms(c, T);
      double Emin = c.Ev;
      double Emax = terms.Ec;
      double EF = 0;
      for (int i = 1; i <= carrier::kMaxMidpoints; ++i) {
        EF = carrier::StoreDouble((carrier::Extended(Emax) + Emin) * 0.5L);
        const carrier::ChargeTotals totals = carrier::ChargeBalance(s.si, c, terms, EF);
        ++midpoints;
        if (totals.positiveCharge > totals.negativeCharge) {
          Emin = EF;
        } else if (totals.positiveCharge < totals.negativeCharge) {
          Emax = EF;
        }
        if (std::fabs(carrier::StoreDouble(totals.positiveCharge - totals.negativeCharge)) <= carrier::kToleranceM3)
          break;
      }
      benchmark::DoNotOptimize(carrier::StoreDouble(carrier::ElectronDensity(c, terms, EF)));
      benchmark::DoNotOptimize(carrier::StoreDouble(carrier::HoleDensity(c, terms, EF)));
    });
  }
  st.counters["midpoints"] = midpoints;
}
BENCHMARK(BM_PlainEvaluation)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// What no solver can skip: each temperature's extended-precision terms and the
// record's n and p at its root (already known here), the expressions each
// record's bits come from. The default sweep on one thread over this one is
// the part spent finding the roots.
void BM_RecordsAtKnownRoots(benchmark::State& st) {
  carrier::SimulationState s = PresetState(1);
  std::vector<double> T, roots;
  carrier::SweepTemperatures(
      s,
      [&](const carrier::ResultRecord& r) {
        T.push_back(r.T);
        roots.push_back(s.solver.EF);
        return true;
      },
      1);
  const carrier::MaterialConstants& c = s.constants;
  for (auto _ : st) {
    for (std::size_t i = 0; i < T.size(); ++i) {
      const carrier::TemperatureTerms terms = carrier::ComputeTemperatureTerms(c, T[i]);
      benchmark::DoNotOptimize(carrier::StoreDouble(carrier::ElectronDensity(c, terms, roots[i])));
      benchmark::DoNotOptimize(carrier::StoreDouble(carrier::HoleDensity(c, terms, roots[i])));
    }
  }
}
BENCHMARK(BM_RecordsAtKnownRoots)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
