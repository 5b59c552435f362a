// The solver's shortcuts against the plain bisection: the quick look and the
// bracket (docs/solver.md) skip only what the extended sums would decide the same
// way, degenerate crystals included.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"
#include "simulation/model/model_choice.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/temperature_sweep.h"
#include "tests/fakes.h"

namespace carrier {
namespace {

// The choice of a built-in material and statistics.
ModelChoice Choose(const std::string& material, Statistics statistics) {
  ModelChoice c;
  c.material = *FindBuiltInMaterial(material);
  c.statistics = statistics;
  return c;
}

// The quick look and the bracket skip only what the extended sums would decide
// the same way, for every statistics and material, degenerate crystals included:
// the solver's sweep against a bisection that evaluates every midpoint, and the
// ends of its interval, in extended precision.
TEST(Shortcuts, DecideAsTheExtendedSumsForEveryChoice) {
  struct Case {
    const char* material;
    Statistics statistics;
    std::vector<std::string> edits;
    bool degenerate = false;  // the root inside a band at some temperatures
  };
  const Case cases[] = {
      {"Ge", Statistics::kBoltzmann, {"10", "0", "11", "0", "1e15", "0", "3e14", "0"}},
      {"Si-lit", Statistics::kFermiDirac, {"45", "0", "45", "0", "1e19", "0", "1e14", "0"}},
      {"GaAs", Statistics::kFermiDirac, {"6", "0", "30", "0", "2e17", "0", "1e15", "0"}},
      {"4H-SiC", Statistics::kFermiDirac, {"61", "125", "200", "0", "5e18", "5e18", "1e16", "0"}},
      {"GaAs", Statistics::kFermiDirac, {"5", "0", "0", "0", "1e19", "0", "0", "0"}, true},
      {"Ge", Statistics::kFermiDirac, {"0", "0", "10", "0", "0", "0", "3e19", "0"}, true},
      {"Ge", Statistics::kBoltzmann, {"0", "0", "10", "0", "0", "0", "3e20", "0"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    ModelChoice choice = Choose(c.material, c.statistics);
    choice.stepK = 7.3;  // a sample of the range, each step from the last root as far away as it gets
    SimulationState s = testing::StateFor(testing::FieldsWith(c.edits), choice);
    s.entered.To = 1;
    s.entered.Te = 700;
    std::vector<ResultRecord> swept;
    std::vector<double> counters;
    SweepTemperatures(s, [&](const ResultRecord& r) {
      swept.push_back(r);
      counters.push_back(s.solver.iterationCounter);
      return true;
    });
    ASSERT_GT(swept.size(), 90u);
    std::size_t widened = 0;
    for (std::size_t i = 0; i < swept.size(); ++i) {
      const double T = swept[i].T;
      const TemperatureTerms terms = ComputeTemperatureTerms(s.constants, T);
      const FermiInterval interval = FermiLevelInterval(s.si, s.constants, terms, nullptr);
      double Emin = interval.low, Emax = interval.high, EF = 0;
      widened += Emin < s.constants.Ev || Emax > terms.Ec;
      int midpoints = 1;
      for (; midpoints <= kMaxMidpoints; ++midpoints) {
        EF = StoreDouble((Extended(Emax) + Emin) * 0.5L);
        const ChargeTotals totals = ChargeBalance(s.si, s.constants, terms, EF);
        if (totals.positiveCharge > totals.negativeCharge) Emin = EF;
        if (totals.positiveCharge < totals.negativeCharge) Emax = EF;
        if (std::fabs(totals.positiveCharge - totals.negativeCharge) <=
            kRelativeTolerance * (totals.positiveCharge + totals.negativeCharge))
          break;
      }
      ASSERT_EQ(counters[i], midpoints) << T;
      ASSERT_EQ(swept[i].EF, StoreDouble(Extended(EF) * (1 / Extended(s.constants.q)))) << T;
    }
    EXPECT_EQ(widened > swept.size() / 4, c.degenerate) << widened;
  }
}

}  // namespace
}  // namespace carrier
