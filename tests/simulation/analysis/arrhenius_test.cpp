#include <gtest/gtest.h>
#include "simulation/analysis/arrhenius_fit.h"

#include <cmath>
#include <utility>
#include <vector>

#include "simulation/base/errors.h"
#include "simulation/model/material.h"

namespace carrier {
namespace {

std::vector<ChartPoint> ArrheniusLine(double prefactor, double energyMeV, double Tfrom, double Tto, double step) {
  const MaterialConstants c = RunConstants();
  std::vector<ChartPoint> points;
  for (double T = Tfrom; T <= Tto + 1e-9; T += step) {
    points.push_back(
        {T, static_cast<double>(prefactor * std::exp(-Extended(energyMeV) * c.q / 1000 / (Extended(c.k) * T)))});
  }
  return points;
}

TEST(Arrhenius, RecoversTheEnergyOfAnExactLine) {
  const MaterialConstants c = RunConstants();
  for (double energy : {4.5, 39.0, 560.0}) {
    SCOPED_TRACE(energy);
    const ArrheniusFit fit = FitArrhenius(ArrheniusLine(1e20, energy, 20, 200, 0.5), 20, 200);
    ASSERT_TRUE(fit.fitted());
    EXPECT_EQ(fit.pointCount, 361);
    EXPECT_NEAR(fit.activationEnergyMeV, energy, energy * 1e-9);
    EXPECT_NEAR(fit.slope, -energy * c.q / 1000 / c.k, std::fabs(fit.slope) * 1e-9);
    EXPECT_NEAR(fit.intercept, std::log(1e20), 1e-9);
    EXPECT_NEAR(ArrheniusDensity(fit, 100), 1e20 * std::exp(fit.slope / 100), 1e20 * 1e-12);
  }
}

// The drawn line spans the points fitted, evenly in 1/T, and lies on the fit.
TEST(Arrhenius, FitLineSpansTheFittedPointsEvenlyInReciprocalT) {
  std::vector<ChartPoint> points = ArrheniusLine(1e20, 39, 20, 200, 0.5);
  points.push_back({25, 0});  // not usable: not part of the span
  const ArrheniusFit fit = FitArrhenius(points, 30.2, 150);
  const std::vector<ChartPoint> line = ArrheniusFitLine(fit, points, 150, 30.2);
  ASSERT_EQ(line.size(), 51u);
  EXPECT_EQ(line.front().x, 150);
  EXPECT_EQ(line.back().x, 30.5);  // the lowest point inside the range
  for (std::size_t i = 1; i < line.size(); ++i) {
    EXPECT_NEAR(1 / line[i].x - 1 / line[i - 1].x, (1 / 30.5 - 1 / 150.0) / 50, 1e-15);
    const double exact = 1e20 * std::exp(-39e-3 * RunConstants().q / RunConstants().k / line[i].x);
    EXPECT_NEAR(line[i].y, exact, exact * 1e-9);
  }
  EXPECT_TRUE(ArrheniusFitLine(FitArrhenius(points, 10, 11), points, 10, 11).empty());
}

TEST(Arrhenius, OnlyPositiveDensitiesInsideTheRangeCount) {
  std::vector<ChartPoint> points = ArrheniusLine(1e15, 45, 50, 100, 1);
  const std::vector<ChartPoint> other = ArrheniusLine(1e25, 500, 101, 300, 1);
  points.insert(points.end(), other.begin(), other.end());
  points.push_back({75.5, 0});
  points.push_back({76.5, -1});
  for (auto range : {std::pair<double, double>{50, 100}, std::pair<double, double>{100, 50}}) {
    const ArrheniusFit fit = FitArrhenius(points, range.first, range.second);
    ASSERT_TRUE(fit.fitted());
    EXPECT_EQ(fit.pointCount, 51);
    EXPECT_NEAR(fit.activationEnergyMeV, 45, 45e-9);
  }
}

TEST(Arrhenius, DegenerateInputGivesNoFit) {
  struct Case {
    const char* what;
    std::vector<ChartPoint> points;
    double T1, T2;
    ArrheniusFitStatus status;
    int count;
  };
  const Case cases[] = {
      {"no points", {}, 10, 700, ArrheniusFitStatus::kTooFewPoints, 0},
      {"one point", {{50, 1e10}}, 10, 700, ArrheniusFitStatus::kTooFewPoints, 1},
      {"only zeros", {{50, 0}, {60, 0}, {70, 0}}, 10, 700, ArrheniusFitStatus::kTooFewPoints, 0},
      {"range misses", {{50, 1e10}, {60, 1e11}}, 100, 200, ArrheniusFitStatus::kTooFewPoints, 0},
      {"NaN range", {{50, 1e10}, {60, 1e11}}, std::nan(""), 200, ArrheniusFitStatus::kTooFewPoints, 0},
      {"one temperature", {{0.1, 1e10}, {0.1, 2e10}, {0.1, 7e10}}, 0, 1, ArrheniusFitStatus::kNoTemperatureSpread, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArrheniusFit fit = FitArrhenius(c.points, c.T1, c.T2);
    EXPECT_FALSE(fit.fitted());
    EXPECT_EQ(fit.status, c.status);
    EXPECT_EQ(fit.pointCount, c.count);
    EXPECT_EQ(fit.slope, 0);
    EXPECT_EQ(fit.intercept, 0);
    EXPECT_EQ(fit.activationEnergyMeV, 0);
  }
}

// A density with the T-power of the densities of states: dividing it out reads the
// energy exactly; the plain fit reads it plus power kT near the range's temperatures
// (d ln T / d(1/T) = -T).
TEST(Arrhenius, TemperaturePowerTakesTheDensityOfStatesOut) {
  const MaterialConstants c = RunConstants();
  for (const double power : {1.5, 0.75}) {
    SCOPED_TRACE(power);
    std::vector<ChartPoint> points = ArrheniusLine(1e15, 560, 600, 700, 0.5);
    for (ChartPoint& p : points) p.y *= std::pow(p.x, power);
    const ArrheniusFit exact = FitArrhenius(points, 600, 700, c, power);
    ASSERT_TRUE(exact.fitted());
    EXPECT_NEAR(exact.activationEnergyMeV, 560, 560 * 1e-9);
    EXPECT_NEAR(exact.intercept, std::log(1e15), 1e-8);
    EXPECT_NEAR(exact.activationEnergyStandardErrorMeV, 0, 1e-6);
    EXPECT_NEAR(ArrheniusDensity(exact, 650), points[100].y, points[100].y * 1e-9);
    const ArrheniusFit plain = FitArrhenius(points, 600, 700, c);
    const double kTmeV = c.k * 650 / c.q * 1000;
    EXPECT_NEAR(plain.activationEnergyMeV - 560, power * kTmeV, power * kTmeV * 0.01);
  }
}

// Three points, equally spaced in 1/T, off the line by (d, -2d, d): orthogonal to
// both a constant and 1/T, so the fit keeps the line and the residuals are those.
// s^2 = 6 d^2 / (3 - 2) and Sxx = 2 h^2 give SE(slope) = sqrt(3) d / h.
TEST(Arrhenius, StandardErrorFromTheScatterAboutTheLine) {
  const MaterialConstants c = RunConstants();
  const double a = 1.0 / 100, h = 1.0 / 1000, d = 0.01, slope = -2000;
  const double offsets[] = {d, -2 * d, d};
  std::vector<ChartPoint> points;
  for (int i = 0; i < 3; ++i) {
    const double x = a + (i - 1) * h;
    points.push_back({1 / x, std::exp(40 + slope * x + offsets[i])});
  }
  const ArrheniusFit fit = FitArrhenius(points, 1, 1000, c);
  ASSERT_TRUE(fit.fitted());
  EXPECT_NEAR(fit.slope, slope, 1e-8);
  EXPECT_NEAR(fit.slopeStandardError, std::sqrt(3.0) * d / h, 1e-9);
  EXPECT_NEAR(fit.activationEnergyStandardErrorMeV, std::sqrt(3.0) * d / h * c.k / c.q * 1000, 1e-9);
  EXPECT_EQ(fit.lowestT, 1 / (a + h));
  EXPECT_EQ(fit.highestT, 1 / (a - h));
  // Two points fix a line and say nothing of its error.
  points.pop_back();
  EXPECT_TRUE(std::isnan(FitArrhenius(points, 1, 1000, c).activationEnergyStandardErrorMeV));
}

}  // namespace
}  // namespace carrier
