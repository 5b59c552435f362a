#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "simulation/base/errors.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"
#include "simulation/solver/sweep_records.h"
#include "simulation/transport/record_transport.h"
#include "tests/fakes.h"

namespace carrier {
namespace {

using testing::FakeFields;
using testing::ScriptedPrompt;

std::uint64_t Bits(double v) {
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
bool SameBits(double a, double b) { return Bits(a) == Bits(b); }
bool SameBits(const ResultRecord& a, const ResultRecord& b) {
  return SameBits(a.T, b.T) && SameBits(a.EF, b.EF) && SameBits(a.nT, b.nT) && SameBits(a.pT, b.pT);
}

struct Case {
  const char* name;
  int preset;  // 0: the fields as the window opens
  const char* material;
  Statistics statistics;
  double stepK;
};

// The programs' sweep against the Run command itself, which the window and
// carrier-sweep use: every record bit for bit, on one thread and on all.
TEST(SweepRecords, AreTheRunCommandsRecords) {
  const Case cases[] = {
      {"default", 0, "Si", Statistics::kBoltzmann, 0.1},
      {"preset 4", 4, "Si", Statistics::kBoltzmann, 0.1},
      {"GaAs, Fermi-Dirac", 2, "GaAs", Statistics::kFermiDirac, 0.1},
      {"Ge, step 0.7", 3, "Ge", Statistics::kBoltzmann, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = std::make_unique<SimulationState>();
    s->choice.material = *FindBuiltInMaterial(c.material);
    s->choice.statistics = c.statistics;
    s->choice.stepK = c.stepK;
    FakeFields fields;
    if (c.preset != 0) ApplyPreset(c.preset, fields);
    ScriptedPrompt prompt;
    PointChartSet charts;
    RunCommand(*s, prompt, fields, charts);
    for (const int threads : {kAllCores, 1}) {
      const std::vector<ResultRecord> records = SweepRecords(s->entered, s->choice, threads);
      ASSERT_EQ(records.size(), static_cast<std::size_t>(s->recordCount));
      for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_TRUE(SameBits(records[i], s->resultTable[i])) << "record " << i << ", threads " << threads;
    }
  }
}

TEST(SweepRecords, GoBeyondTheResultTable) {
  EnteredParameters e;
  e.Ed1 = 39, e.Nd1 = 1e16, e.To = 10, e.Te = 700;
  ModelChoice choice;
  choice.stepK = 0.05;
  const std::vector<ResultRecord> records = SweepRecords(e, choice, 1);
  // 690 K in steps of 0.05 K, with the sweep's allowance for the running sum's rounding at the end.
  EXPECT_GE(records.size(), 13801u);
  EXPECT_LE(records.size(), 13802u);
  EXPECT_EQ(records.front().T, 10);
  EXPECT_NEAR(records.back().T, 700, 0.051);
}

TEST(SolveAtTemperatures, SolvesEachAsTheSweepAndNamesAFailingTemperature) {
  EnteredParameters e;
  e.Ed1 = 45, e.Nd1 = 3e16, e.Ea1 = 45, e.Na1 = 1e15, e.To = 10, e.Te = 700;
  const ModelChoice choice;
  const std::vector<ResultRecord> sweep = SweepRecords(e, choice);
  // Out of order and repeated: no solution depends on the one before.
  const std::size_t picks[] = {6900, 0, 2900, 2900, 671, 1};
  std::vector<double> T;
  for (std::size_t i : picks) T.push_back(sweep[i].T);
  const std::vector<ResultRecord> solved = SolveAtTemperatures(e, choice, T);
  ASSERT_EQ(solved.size(), T.size());
  for (std::size_t k = 0; k < T.size(); ++k) EXPECT_TRUE(SameBits(solved[k], sweep[picks[k]])) << k;

  try {
    SolveAtTemperatures(e, choice, {300, 0});
    FAIL() << "T = 0 solved";
  } catch (const CommandError& error) {
    ASSERT_FALSE(error.details().empty());
    EXPECT_EQ(error.details().back(), "T: 0 K");
  }
}

// What a scan runs on each of its threads at once (the module lets go of the
// interpreter's lock for each call): sweeps with helpers of their own, solutions,
// transport and fits, each giving what it gives alone. Under ThreadSanitizer this
// is the test that shows the core shares nothing unguarded.
TEST(ConcurrentCalls, GiveWhatEachGivesAlone) {
  struct Job {
    const char* material;
    Statistics statistics;
    double Nd1, Na1;
  };
  const Job jobs[] = {{"Si", Statistics::kBoltzmann, 1e16, 1e14},
                      {"GaAs", Statistics::kFermiDirac, 3e17, 0},
                      {"Ge", Statistics::kFermiDirac, 0, 2e15},
                      {"4H-SiC", Statistics::kBoltzmann, 5e16, 1e15}};
  struct Outcome {
    std::vector<ResultRecord> sweep, solved;
    std::vector<double> transport;
    std::vector<double> fitted;
  };
  auto compute = [&](const Job& job) {
    Outcome out;
    EnteredParameters e;
    e.Ed1 = 45, e.Ea1 = 45, e.Nd1 = job.Nd1, e.Na1 = job.Na1, e.To = 10, e.Te = 400;
    ModelChoice choice;
    choice.material = *FindBuiltInMaterial(job.material);
    choice.statistics = job.statistics;
    choice.stepK = 0.5;
    choice.mobility = MobilityModel::kScattering;
    out.sweep = SweepRecords(e, choice, 2);
    out.solved = SolveAtTemperatures(e, choice, {400, 77, 300});
    const RecordTransport transport(e, choice);
    std::vector<double> values;
    for (std::size_t i = 0; i < out.sweep.size(); i += 50)
      if (transport.Columns(out.sweep[i], values))
        out.transport.insert(out.transport.end(), values.begin(), values.end());
    // The sweep's own densities as measurements, fitted from a start 30 % off.
    std::ostringstream csv;
    csv.precision(17);
    csv << (job.Nd1 > job.Na1 ? "T[K],n[cm^-3]\n" : "T[K],p[cm^-3]\n");
    for (std::size_t i = 100; i < out.sweep.size(); i += 40)
      csv << out.sweep[i].T << ',' << (job.Nd1 > job.Na1 ? out.sweep[i].nT : out.sweep[i].pT) << '\n';
    FitRequest request;
    request.start = e;
    request.choice = choice;
    request.choice.mobility = MobilityModel::kNone;
    const bool donors = job.Nd1 > job.Na1;
    request.fitted = {FitParameterIndex(donors ? "Nd1" : "Na1")};
    (donors ? request.start.Nd1 : request.start.Na1) *= 1.3;
    request.maxIterations = 20;
    const FitResult fit = FitDopants(ParseMeasuredData(csv.str(), "scan.csv"), request);
    for (const FittedValue& v : fit.parameters) out.fitted.push_back(v.value);
    return out;
  };
  auto same = [](const Outcome& a, const Outcome& b) {
    if (a.sweep.size() != b.sweep.size() || a.solved.size() != b.solved.size() || a.transport != b.transport ||
        a.fitted != b.fitted)
      return false;
    for (std::size_t i = 0; i < a.sweep.size(); ++i)
      if (!SameBits(a.sweep[i], b.sweep[i])) return false;
    for (std::size_t i = 0; i < a.solved.size(); ++i)
      if (!SameBits(a.solved[i], b.solved[i])) return false;
    return true;
  };

  std::vector<Outcome> alone;
  for (const Job& job : jobs) alone.push_back(compute(job));
  for (const Outcome& o : alone) {
    ASSERT_FALSE(o.sweep.empty());
    ASSERT_FALSE(o.transport.empty());
    ASSERT_EQ(o.fitted.size(), 1u);
  }

  // Each thread takes every job, starting at a different one.
  constexpr int kThreads = 4;
  std::vector<std::vector<Outcome>> together(kThreads, std::vector<Outcome>(std::size(jobs)));
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t k = 0; k < std::size(jobs); ++k) {
        const std::size_t j = (k + static_cast<std::size_t>(t)) % std::size(jobs);
        together[t][j] = compute(jobs[j]);
      }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t)
    for (std::size_t j = 0; j < std::size(jobs); ++j) EXPECT_TRUE(same(together[t][j], alone[j])) << t << ", " << j;
}

}  // namespace
}  // namespace carrier
