/*
 * Pins the numbers of the default silicon model, from its constants and band edge through single
 * solves to the whole temperature sweep, many of them to the last bit. States are built from fake
 * input fields; a solve returns its densities in a record and leaves the Fermi level and midpoint
 * count in the state. Exact comparisons guard the order and precision of the arithmetic, so an
 * algebraically equal rewrite can fail here. Other tests cover how the bisection ends, empty
 * species, arithmetic errors and early stopping.
 */
#include <gtest/gtest.h>
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/temperature_sweep.h"

#include <cmath>
#include <vector>

#include "simulation/base/errors.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "tests/fakes.h"

namespace carrier {
namespace {

using testing::FakeFields;

using testing::StateFor;

std::vector<ResultRecord> Sweep(SimulationState& s, std::vector<double>* midpoints = nullptr) {
  std::vector<ResultRecord> records;
  SweepTemperatures(s, [&](const ResultRecord& r) {
    records.push_back(r);
    // The counter belongs to the latest solve, so it is read inside the step action; midpoints and
    // records then share an index.
    if (midpoints) midpoints->push_back(s.solver.iterationCounter);
    return true;
  });
  return records;
}

::testing::AssertionResult Near(double actual, double expected, double relative) {
  // The bound scales with the expected value, so an expected 0 would accept only 0, and a NaN
  // fails.
  if (std::fabs(actual - expected) <= std::fabs(expected) * relative) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not within " << relative << " of " << expected;
}

TEST(Constants, AreTheRoundedProducts) {
  MaterialConstants c;
  SetMaterialConstants(c);
  SetPhysicalConstants(c);
  EXPECT_EQ(c.Eg0, 1.8743399999999997e-19);
  EXPECT_EQ(c.alpha, 7.57746e-23);
  EXPECT_EQ(1 / Extended(c.q), 6242197253433208572.5L);
}

TEST(BandEdge, AtTheEndsOfTheSweep) {
  MaterialConstants c;
  SetMaterialConstants(c);
  EXPECT_EQ(BandEdge(c, 10), 1.874222701857585e-19);
  EXPECT_EQ(BandEdge(c, 700.0000000000906), 1.5964241766466532e-19);
}

// One sweep serves all the tests of this fixture, which must therefore only read the shared
// records.
class DefaultSweep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SimulationState s = StateFor(FakeFields());
    records_ = new std::vector<ResultRecord>(Sweep(s, &midpoints_));
  }
  static void TearDownTestSuite() { delete records_; }
  static std::vector<ResultRecord>* records_;
  static std::vector<double> midpoints_;
};
std::vector<ResultRecord>* DefaultSweep::records_ = nullptr;
std::vector<double> DefaultSweep::midpoints_;

// Adding 0.1 K repeatedly carries its rounding along, so step 60 is just below 16 K; computing 10
// + 0.1 i would change these values. Index 2900 is the 300 K step.
TEST_F(DefaultSweep, TemperaturesAreARunningSum) {
  const auto& r = *records_;
  ASSERT_EQ(r.size(), 6901u);
  EXPECT_EQ(r[0].T, 10.0);
  EXPECT_EQ(r[60].T, 15.999999999999979);
  EXPECT_EQ(r[2900].T, 299.9999999999997);
  EXPECT_EQ(r[6900].T, 700.0000000000906);
}

TEST_F(DefaultSweep, FirstStepEndsByToleranceAfter26Midpoints) {
  EXPECT_EQ(midpoints_[0], 26);
  SimulationState s = StateFor(FakeFields());
  const ResultRecord r = SolveFermiLevel(s, 10);
  // The solver keeps EF in joules and the record in eV: 1.84054e-19 / 1.602e-19 = 1.1489.
  EXPECT_EQ(s.solver.EF, 1.8405350242441032e-19);
  EXPECT_TRUE(Near(r.EF, 1.14890, 5e-6));
  EXPECT_TRUE(Near(r.nT, 4.37620e6, 5e-6));
  EXPECT_EQ(r.pT, 0.0);
}

TEST_F(DefaultSweep, MiddleAndLastStep) {
  const auto& r = *records_;
  EXPECT_TRUE(Near(r[2900].EF, 0.918763, 5e-6));
  EXPECT_TRUE(Near(r[2900].nT, 9.96852e15, 5e-6));
  EXPECT_TRUE(Near(r[2900].pT, 3753.42, 5e-6));
  EXPECT_TRUE(Near(r[6900].EF, 0.486163, 5e-6));
  EXPECT_TRUE(Near(r[6900].nT, 2.15144e16, 5e-6));
  EXPECT_TRUE(Near(r[6900].pT, 1.15225e16, 5e-6));
}

TEST_F(DefaultSweep, HoleDensityIsZeroThenSubnormalAtTheLowestTemperatures) {
  const auto& r = *records_;
  for (int i = 0; i <= 69; ++i) EXPECT_EQ(r[i].pT, 0.0) << r[i].T;  // 10.0 .. 16.9 K
  EXPECT_EQ(std::fpclassify(r[70].pT), FP_SUBNORMAL) << r[70].T;    // 17.0 K
}

TEST(Solver, UndopedCrystalNeedsOneMidpointUpToAbout171K) {
  FakeFields fields;
  fields.texts[ParameterField::kEd1] = "0";
  fields.texts[ParameterField::kNd1] = "0";
  SimulationState s = StateFor(fields);
  std::vector<double> midpoints;
  const auto records = Sweep(s, &midpoints);
  std::size_t i = 0;
  for (; i < records.size() && records[i].T < 170.5; ++i) {
    ASSERT_EQ(midpoints[i], 1) << records[i].T;
    // The expected value repeats the solver's order: half the gap, times the reciprocal of q in
    // extended precision, rounded once to a double.
    ASSERT_EQ(records[i].EF,
              StoreDouble(Extended(BandEdge(s.constants, records[i].T) * 0.5) * (1 / Extended(s.constants.q))));
  }
  bool moreLater = false;
  for (; i < records.size(); ++i) moreLater |= midpoints[i] > 1;
  EXPECT_TRUE(moreLater);
}

TEST(Solver, HeavyDopingRunsAllHundredMidpoints) {
  FakeFields fields;
  fields.texts[ParameterField::kNd1] = "1e19";
  SimulationState s = StateFor(fields);
  std::vector<double> midpoints;
  const auto records = Sweep(s, &midpoints);
  // The counter passes 100 only when the loop ran out rather than meeting the tolerance.
  EXPECT_EQ(midpoints[2900], kMaxMidpoints + 1);
  EXPECT_EQ(midpoints[6900], kMaxMidpoints + 1);
  EXPECT_LT(midpoints[0], kMaxMidpoints);
}

TEST(Solver, ZeroDensitySpeciesContributeNothing) {
  // A level far outside the gap with density 0 must not change anything.
  FakeFields plain, withEmptySpecies;
  withEmptySpecies.texts[ParameterField::kEd2] = "-1e6";  // Ed2, density Nd2 stays 0
  withEmptySpecies.texts[ParameterField::kEa2] = "1e6";   // Ea2, density Na2 stays 0
  SimulationState a = StateFor(plain), b = StateFor(withEmptySpecies);
  const TemperatureTerms t = ComputeTemperatureTerms(a.constants, 300);
  const ChargeTotals ca = ChargeBalance(a, t, 1.3e-19), cb = ChargeBalance(b, t, 1.3e-19);
  EXPECT_EQ(ca.positiveCharge, cb.positiveCharge);
  EXPECT_EQ(ca.negativeCharge, cb.negativeCharge);
}

// Each density, 1e302 cm^-3 or 1e308 m^-3, fits a double, but two ionised donors sum to 2e308,
// past the limit of about 1.8e308.
TEST(Solver, OverflowingChargeSumIsAnError) {
  FakeFields fields;
  fields.texts[ParameterField::kNd1] = "1e302";
  fields.texts[ParameterField::kNd2] = "1e302";
  fields.texts[ParameterField::kEd2] = "39";
  SimulationState s = StateFor(fields);
  EXPECT_THROW(SolveFermiLevel(s, 10), FloatOverflowError);
}

TEST(Solver, ZeroTemperatureIsADivisionByZero) {
  SimulationState s = StateFor(FakeFields());
  EXPECT_THROW(SolveFermiLevel(s, 0), FloatDivideByZeroError);
}

TEST(Sweep, StepActionCanEndIt) {
  SimulationState s = StateFor(FakeFields());
  int steps = 0;
  // The fifth call returns false and is itself counted, so no sixth step may run.
  SweepTemperatures(s, [&](const ResultRecord&) { return ++steps < 5; });
  EXPECT_EQ(steps, 5);
}

}  // namespace
}  // namespace carrier
