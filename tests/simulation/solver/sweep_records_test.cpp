#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "simulation/commands/errors.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/model/model_choice.h"
#include "simulation/solver/sweep_records.h"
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

}  // namespace
}  // namespace carrier
