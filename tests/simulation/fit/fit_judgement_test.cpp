// A fit that says what it knows: values outside what the crystal can have, and
// trends in its residuals that the model misses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulation/fit/dopant_fit.h"
#include "simulation/model/material_json.h"
#include "simulation/model/model_choice.h"
#include "simulation/solver/sweep_records.h"

namespace carrier {
namespace {

std::vector<double> Temperatures(int count) {
  std::vector<double> T;
  T.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) T.push_back(50 + 10 * i);
  return T;
}

// Sign patterns whose runs test is worked out by hand: 10 + then 10 - has 2 runs
// where 11 are expected (sd 2.18, z = -4.1); ++-- repeated has 10 (z = -0.46).
TEST(FitJudgement, RunsTestFindsResidualsThatKeepTheirSign) {
  const struct {
    const char* what;
    std::vector<double> residuals;
    bool misses;
    double from, to;
  } cases[] = {
      {"ten up, ten down", {1, 2, 1, 3, 1, 2, 1, 2, 1, 1, -1, -2, -1, -1, -3, -1, -2, -1, -1, -1}, true, 50, 140},
      {"alternating", {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1}, false, 0, 0},
      {"pairs", {1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1}, false, 0, 0},
      {"all one sign", {1, 2, 3, 1, 2, 3, 1, 2}, true, 50, 120},
      {"too few to judge", {1, 1, 1, -1, -1, -1, 1}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double from = 0, to = 0;
    EXPECT_EQ(MissesATrend(Temperatures(static_cast<int>(c.residuals.size())), c.residuals, from, to), c.misses);
    if (!c.misses) continue;
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
  }
}

TEST(FitJudgement, PhysicalRangesFromTheSourcesOrTheMaterial) {
  ModelChoice ge;
  ge.material = *FindBuiltInMaterial("Ge");
  double lowest = 0, highest = 0;
  ASSERT_TRUE(PhysicalRange(ge, FitParameterIndex("muL_n"), lowest, highest));
  EXPECT_NEAR(lowest, 0.85 * 3900, 1e-9);
  EXPECT_NEAR(highest, 1.15 * 3900, 1e-9);
  // A fit's start value does not move the range: the material's source does.
  ge.material.holeTransport.latticeMobility300 = 1000;
  ge.material.holeTransport.latticeExponent = 2;
  ASSERT_TRUE(PhysicalRange(ge, FitParameterIndex("muL_p"), lowest, highest));
  EXPECT_NEAR(lowest, 0.85 * 1900, 1e-9);
  ASSERT_TRUE(PhysicalRange(ge, FitParameterIndex("beta_p"), lowest, highest));
  EXPECT_NEAR(lowest, 2.33 - 0.5, 1e-12);
  EXPECT_NEAR(highest, 2.33 + 0.5, 1e-12);
  ASSERT_TRUE(PhysicalRange(ge, FitParameterIndex("r_n"), lowest, highest));
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 2);
  EXPECT_FALSE(PhysicalRange(ge, FitParameterIndex("Nd1"), lowest, highest));
  // A material of one's own may say its ranges.
  ModelChoice own;
  own.material = ParseMaterialJson(
      R"({"name": "InP", "electron_mass": 0.0795, "conduction_minima": 1, "hole_mass": 0.6, "Eg0_eV": 1.421,
          "alpha_eV_per_K": 4.9e-4, "beta_K": 327, "relative_permittivity": 12.5, "mu_lattice_300_n": 5400,
          "mu_lattice_300_p": 200, "mu_lattice_exponent_n": 2, "mu_lattice_exponent_p": 2.2,
          "conductivity_mass_n": 0.08, "conductivity_mass_p": 0.6, "mu_lattice_300_n_lowest": 4000,
          "mu_lattice_300_n_highest": 6000})",
      "inp.json");
  ASSERT_TRUE(PhysicalRange(own, FitParameterIndex("muL_n"), lowest, highest));
  EXPECT_EQ(lowest, 4000);
  EXPECT_EQ(highest, 6000);
}

// n(T) of two donor species fitted with one: the model cannot follow the second
// species' freeze-out, and says where.
TEST(FitJudgement, AMissingSpeciesShowsAsATrendInTheResiduals) {
  EnteredParameters truth;
  truth.Ed1 = 45;
  truth.Nd1 = 1e16;
  truth.Ed2 = 150;
  truth.Nd2 = 1e16;
  std::vector<double> T;
  T.reserve(40);
  for (int i = 0; i < 40; ++i) T.push_back(40 + 10 * i);
  const ModelChoice choice;
  const std::vector<ResultRecord> records = SolveAtTemperatures(truth, choice, T);
  MeasuredData data;
  for (std::size_t i = 0; i < records.size(); ++i)
    data.points.push_back({records[i].T, records[i].nT * (1 + 0.01 * std::sin(2.1 * static_cast<double>(i))), 0});
  FitRequest request;
  request.start.Ed1 = 60;
  request.start.Nd1 = 1e16;
  request.fitted = {FitParameterIndex("Ed1"), FitParameterIndex("Nd1")};
  const FitResult fit = FitDopants(data, request);
  ASSERT_FALSE(fit.warnings.empty());
  EXPECT_NE(fit.warnings.front().find("n の"), std::string::npos) << fit.warnings.front();

  // With both species fitted the residuals are the pattern alone: no warning.
  request.start.Ed2 = 120;
  request.start.Nd2 = 2e16;
  request.fitted = {FitParameterIndex("Ed1"), FitParameterIndex("Nd1"), FitParameterIndex("Ed2"),
                    FitParameterIndex("Nd2")};
  const FitResult both = FitDopants(data, request);
  EXPECT_TRUE(both.warnings.empty()) << both.warnings.front();
}

}  // namespace
}  // namespace carrier
