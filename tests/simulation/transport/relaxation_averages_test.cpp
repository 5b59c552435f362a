// The averages over energy against closed forms and against a plain midpoint
// quadrature written here (its own grid, in x rather than sqrt(x), with the
// relaxation times' laws written out again), and the Hall coefficient's
// continuity across a change of the limiting mechanism.
#include "simulation/transport/relaxation_averages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "simulation/model/model_choice.h"
#include "simulation/solver/sweep_records.h"
#include "simulation/transport/record_transport.h"

namespace carrier {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RelaxationAverages, OneMechanismGivesItsClosedFormHallFactorAndItsOwnMobility) {
  const struct {
    const char* what;
    MechanismMobilities m;
    double mobility, hallFactor, tolerance;
  } cases[] = {
      {"lattice", {1400, kInf, kInf, kInf}, 1400, 3 * M_PI / 8, 1e-9},
      {"neutral impurities", {kInf, kInf, 5e4, kInf}, 5e4, 1, 1e-12},
      {"ionised, constant screening term", {kInf, 800, kInf, kInf}, 800, 315 * M_PI / 512, 1e-9},
      // Brooks-Herring's logarithm varies slowly: near the closed forms at large b.
      {"ionised, b = 1e12", {kInf, 800, kInf, 1e12}, 800, 315 * M_PI / 512, 0.03},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RelaxationAverages a = AverageOverEnergy(c.m);
    EXPECT_NEAR(a.hallFactor, c.hallFactor, c.tolerance * c.hallFactor);
    EXPECT_NEAR(a.mobility, c.mobility, c.tolerance * c.mobility);
  }
}

// The same averages by a midpoint rule in x, from the laws as the header states them.
RelaxationAverages Midpoint(const MechanismMobilities& m, bool fermiDirac, double eta) {
  auto g = [](double y) { return std::log(1 + y) - y / (1 + y); };
  const double top = std::max(fermiDirac ? eta : 0.0, 0.0) + 60;
  const int steps = 600000;
  const double h = top / steps;
  double norm = 0, first = 0, second = 0;
  for (int i = 0; i < steps; ++i) {
    const double x = (i + 0.5) * h;
    double rate = 1 / m.neutral + 1 / (m.lattice * 3 * std::sqrt(M_PI) / 4 / std::sqrt(x));
    rate += 1 / (m.ionised * std::sqrt(M_PI) / 8 * std::pow(x, 1.5) * g(m.screening) / g(m.screening * x / 3));
    const double t = 1 / rate;
    const double slope = fermiDirac ? std::exp(x - eta) / std::pow(1 + std::exp(x - eta), 2) : std::exp(-x);
    const double w = std::pow(x, 1.5) * slope;
    norm += w;
    first += w * t;
    second += w * t * t;
  }
  return {first / norm, second * norm / (first * first)};
}

TEST(RelaxationAverages, MixedMechanismsAsAnIndependentQuadrature) {
  const struct {
    const char* what;
    MechanismMobilities m;
    bool fermiDirac;
    double eta;
  } cases[] = {
      {"lattice and ionised alike", {1400, 1400, 1e5, 30}, false, 0},
      {"ionised-limited with some lattice", {1400, 200, 3e4, 3}, false, 0},
      {"all three, weak screening", {900, 2000, 4000, 0.5}, false, 0},
      {"degenerate electrons", {1400, 300, 1e5, 50}, true, 8},
      {"Fermi-Dirac near the band edge", {1400, 700, 2e4, 10}, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RelaxationAverages code = AverageOverEnergy(c.m, c.fermiDirac, c.eta);
    const RelaxationAverages plain = Midpoint(c.m, c.fermiDirac, c.eta);
    EXPECT_NEAR(code.mobility, plain.mobility, 1e-5 * plain.mobility);
    EXPECT_NEAR(code.hallFactor, plain.hallFactor, 1e-5 * plain.hallFactor);
  }
}

// A crystal whose electrons go from ionised-impurity to lattice limited as it
// warms: RH by mechanism follows n without a jump.
TEST(RelaxationAverages, HallCoefficientIsContinuousAcrossAMechanismCrossover) {
  EnteredParameters e;
  e.Ed1 = 45;
  e.Nd1 = 1e17;
  ModelChoice choice;
  choice.material = *FindBuiltInMaterial("Si-lit");
  choice.mobility = MobilityModel::kScattering;
  choice.hallFactorByMechanism = true;
  std::vector<double> temperatures;
  for (double T = 60; T <= 300; T += 0.5) temperatures.push_back(T);
  const std::vector<ResultRecord> records = SolveAtTemperatures(e, choice, temperatures);
  const RecordTransport transport(e, choice);
  TransportValues before;
  ASSERT_TRUE(transport.At(records[0], before));
  bool crossed = false;
  for (std::size_t i = 1; i < records.size(); ++i) {
    TransportValues v;
    ASSERT_TRUE(transport.At(records[i], v));
    crossed |= v.electrons.limiting != before.electrons.limiting;
    const double dn = std::fabs(std::log(records[i].nT / records[i - 1].nT));
    const double dRH = std::fabs(std::log(v.hallCoefficient / before.hallCoefficient));
    EXPECT_LE(dRH, dn + 0.005) << "at " << records[i].T << " K";
    EXPECT_LE(std::fabs(std::log(v.electrons.hallFactor / before.electrons.hallFactor)), 0.005)
        << "at " << records[i].T << " K";
    before = v;
  }
  EXPECT_TRUE(crossed);  // the range holds the crossover
}

}  // namespace
}  // namespace carrier
