// The solver's shortcuts against the plain bisection: the quick look and the
// bracket (docs/solver.md) skip only what the extended sums would decide the same
// way, degenerate crystals included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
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
      // Totals near 1e-284 m^-3 at 1 K, where e g + 1 overflows a double though e
      // does not: the donors' share the look cannot see must count in its bound.
      {"4H-SiC",
       Statistics::kFermiDirac,
       {"2000", "2000", "1385.34", "0", "2.79317e+18", "1.4909e+15", "8.68919e+08", "0"}},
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

// Close to the root, where the look decides with its tightest margin: at points a
// few ulps to a few kT either side of each root, for the model's silicon (the
// absolute tolerance, heavily doped where the look's own bound sets its margin)
// and other materials with either statistics (the relative one), whatever side
// the look takes the extended sums take too, with their tolerance unmet; and where
// the look tells that they would stop, they meet it. The points lie on a geometric
// ladder, so that many are decided with |net| within a few times the look's margin.
TEST(Shortcuts, LookDecidesAsTheExtendedSumsCloseToTheRoot) {
  struct Case {
    const char* name;
    ModelChoice choice;
    std::vector<std::string> edits;
  };
  const Case cases[] = {
      {"default n", ModelChoice(), {"39", "0", "0", "0", "1e16", "0", "0", "0"}},
      {"default compensated", ModelChoice(), {"45", "120", "45", "160", "3e16", "1e15", "2e16", "5e14"}},
      {"default p", ModelChoice(), {"0", "0", "45", "0", "0", "0", "1e17", "0"}},
      // Totals of 1e24 m^-3 and more, where the look's own bound, not the tolerance,
      // sets its margin; in the second, the compensated deep level pins EF 1 eV
      // below Ec, so that both factors of the donors' exponential have arguments
      // of some 100 to 1000 at the root.
      {"default heavy n", ModelChoice(), {"39", "0", "0", "0", "1e18", "0", "0", "0"}},
      {"default deep compensated", ModelChoice(), {"1000", "0", "45", "0", "1e18", "0", "5e17", "0"}},
      {"Ge", Choose("Ge", Statistics::kBoltzmann), {"10", "0", "11", "0", "1e15", "0", "3e14", "0"}},
      {"GaAs FD", Choose("GaAs", Statistics::kFermiDirac), {"6", "0", "30", "0", "2e17", "0", "1e15", "0"}},
      {"Si-lit FD", Choose("Si-lit", Statistics::kFermiDirac), {"45", "0", "45", "0", "1e19", "0", "1e14", "0"}},
  };
  std::size_t stops = 0;  // where the look's bound leaves room below the tolerance
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SimulationState s = testing::StateFor(testing::FieldsWith(c.edits), c.choice);
    std::size_t decided = 0, nearMargin = 0;
    for (double T = 10; T <= 700; T += 13.7) {
      SolverWorkingValues w;
      SolveFermiLevel(s.si, s.constants, w, T);
      const TemperatureTerms terms = ComputeTemperatureTerms(s.constants, T);
      const ClearSideTerms look = PrepareClearSide(s.si, s.constants, terms);
      for (double direction : {-1.0, 1.0}) {
        for (double ulps = 1; ulps < 0x1p44; ulps *= 1.37) {
          const double EF = w.EF + direction * ulps * std::ldexp(1.0, std::ilogb(w.EF) - 52);
          const Side side = ClearSide(look, EF), stop = SureStop(look, EF);
          if (side == Side::kUnclear && stop == Side::kUnclear) continue;
          ASSERT_TRUE(side == Side::kUnclear || stop == Side::kUnclear);
          const ChargeTotals totals = ChargeBalance(s.si, s.constants, terms, EF);
          const Extended net = totals.positiveCharge - totals.negativeCharge;
          const Extended tolerance = s.constants.relativeTolerance
                                         ? kRelativeTolerance * (totals.positiveCharge + totals.negativeCharge)
                                         : kToleranceM3;
          ASSERT_EQ((side == Side::kUnclear ? stop : side) == Side::kBelowRoot, net > 0)
              << "T " << T << " EF " << std::hexfloat << EF;
          if (stop != Side::kUnclear) {
            ++stops;
            // The solver's own test of the tolerance, as it would run here.
            ASSERT_TRUE(s.constants.relativeTolerance ? std::fabs(net) <= tolerance
                                                      : std::fabs(StoreDouble(net)) <= kToleranceM3)
                << "T " << T << " EF " << std::hexfloat << EF;
            continue;
          }
          ++decided;
          ASSERT_GT(std::fabs(s.constants.relativeTolerance ? net : Extended(StoreDouble(net))), tolerance)
              << "T " << T << " EF " << std::hexfloat << EF;
          // Within four times the tolerance plus 32 half-ulps of the totals.
          nearMargin += std::fabs(net) < 4 * (tolerance + 0x1p-48 * (totals.positiveCharge + totals.negativeCharge));
        }
      }
    }
    EXPECT_GT(nearMargin, 20u) << decided;
  }
  EXPECT_GT(stops, 100u);
}

// The midpoint in double arithmetic is the model's extended one to the last bit:
// ends of random mantissas whose exponents lie 0 to 30 apart, either sign, and
// the edges of the range. Where the extended sum rounds before the rounding to
// double, the two may differ, which only the model's own expression gets right.
TEST(Shortcuts, MidpointIsTheModelsToTheLastBit) {
  auto bits = [](double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  auto expectModels = [&](double low, double high) {
    const double model = StoreDouble((Extended(high) + low) * 0.5L);
    ASSERT_EQ(bits(BisectionMidpoint(low, high)), bits(model)) << std::hexfloat << low << " " << high;
  };
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> mantissa(1, 2);
  for (int i = 0; i < 400000; ++i) {
    const int apart = i % 31;
    const double a = std::ldexp(mantissa(random), -62);  // energies of some 1e-19 J
    const double b = std::ldexp(mantissa(random), -62 + apart) * (i % 3 == 0 ? -1 : 1);
    expectModels(std::min(a, b), std::max(a, b));
  }
  const double edges[] = {0, -0.0, 1, 0x1p-1000, 0x1p-1010, 0x1p-1074, 0x1p1000, 0x1p1020, 3.5e-19, -4e-20};
  for (double a : edges) {
    for (double b : edges) expectModels(a, b);
  }
}

// Where an interval passes EveryMidpointInDouble, every midpoint of every path a
// bisection can take through it is the model's, for all its midpoints; the
// intervals it refuses include one of each kind where that fails or could.
TEST(Shortcuts, AnIntervalPassedForDoubleMidpointsHoldsThemAll) {
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> mantissa(1, 2);
  struct Case {
    double low, high;
    bool passes;
  };
  std::vector<Case> cases = {
      {0, 0x1.2p-62, true},           {-0x1.2p-62, 0, true},    {0x1p-62, 0x1p-52, true},
      {-0x1p-52, -0x1p-62, true},     {-0.0, 0x1p-62, true},    {0x1p-1000, 0x1p-990, true},
      {0x1p990, 0x1p1000, true},      {0, 0x1p-890, true},      {-0x1p-70, 0x1p-62, false},
      {0x1p-62, 0x1.0001p-52, false}, {0, 0x1p-900, false},     {0x1p990, 0x1p1001, false},
      {0x1p-1010, 0x1p-1001, false},  {0, std::nan(""), false},
  };
  for (int i = 0; i < 2000; ++i) {
    const double a = std::ldexp(mantissa(random), -62);
    const double b = std::ldexp(mantissa(random), -62 + i % 12);
    const double sign = i % 4 == 0 ? -1 : 1;
    cases.push_back({std::min(sign * a, sign * b), std::max(sign * a, sign * b), i % 12 < 10 || b <= 1024 * a});
    if (i % 5 == 0) cases.push_back({0, b, true});
  }
  for (const Case& c : cases) {
    ASSERT_EQ(EveryMidpointInDouble(c.low, c.high), c.passes) << std::hexfloat << c.low << " " << c.high;
    if (!c.passes) continue;
    for (int path = 0; path < 20; ++path) {
      double low = c.low, high = c.high;
      for (int k = 0; k < kMaxMidpoints; ++k) {
        const double inDouble = (low + high) * 0.5;
        const double model = StoreDouble((Extended(high) + low) * 0.5L);
        std::uint64_t inDoubleBits = 0, modelBits = 0;
        std::memcpy(&inDoubleBits, &inDouble, sizeof inDouble);
        std::memcpy(&modelBits, &model, sizeof model);
        ASSERT_EQ(inDoubleBits, modelBits)
            << std::hexfloat << c.low << " " << c.high << " step " << k << " of [" << low << ", " << high << "]";
        // Mostly towards one end, as a bisection closing on a root near it does.
        ((random() % 8 < static_cast<unsigned>(path % 8)) ? low : high) = model;
      }
    }
  }
}

}  // namespace
}  // namespace carrier
