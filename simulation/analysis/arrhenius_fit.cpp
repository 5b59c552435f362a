/*
 * Reduces density points to a straight line in ln y against 1/T, then evaluates and samples that
 * line. FitArrhenius filters the points, rejects sets that cannot define a slope, and sums in
 * Extended, rounding to double only when it stores a result. ArrheniusDensity undoes the logarithm
 * and puts the T power back, and ArrheniusFitLine calls it between the lowest and highest
 * temperature of the points given. Pass ArrheniusFitLine the same points and range as the fit, or
 * the line drawn covers another span.
 */
#include "simulation/analysis/arrhenius_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "simulation/base/units.h"
#include "simulation/model/material.h"

namespace carrier {

ArrheniusFit FitArrhenius(const std::vector<ChartPoint>& points, double T1, double T2, const MaterialConstants& c,
                          double temperaturePower) {
  const double low = std::min(T1, T2);
  const double high = std::max(T1, T2);
  std::vector<Extended> x;
  std::vector<Extended> y;
  double Tmin = 0;
  double Tmax = 0;
  for (const ChartPoint& p : points) {
    const double T = p.x;
    // The tests are negated as a whole so that a NaN fails them too. T must be positive because
    // both 1/T and ln T are taken.
    if (!(T >= low && T <= high && T > 0 && std::isfinite(T))) continue;
    if (!(p.y > 0 && std::isfinite(p.y))) continue;
    if (x.empty()) Tmin = Tmax = T;
    Tmin = std::min(Tmin, T);
    Tmax = std::max(Tmax, T);
    x.push_back(1 / Extended(T));
    // Dividing by T^power becomes a subtraction in the logarithm; power 0 leaves plain ln y.
    y.push_back(std::log(Extended(p.y)) - Extended(temperaturePower) * std::log(Extended(T)));
  }
  ArrheniusFit fit;
  fit.temperaturePower = temperaturePower;
  fit.pointCount = static_cast<int>(x.size());
  if (x.size() < 2) {
    fit.status = ArrheniusFitStatus::kTooFewPoints;
    return fit;
  }
  // Tested on T itself: a mean of equal values need not equal them.
  if (Tmin == Tmax) {
    fit.status = ArrheniusFitStatus::kNoTemperatureSpread;
    return fit;
  }
  Extended meanX = 0;
  Extended meanY = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    meanX += x[i];
    meanY += y[i];
  }
  meanX /= static_cast<Extended>(x.size());
  meanY /= static_cast<Extended>(x.size());
  // Sums are taken about the means because the x values lie close together: 1/300 and 1/301 differ
  // by only about 1.1e-5, which raw sums of squares would largely cancel away.
  Extended sxx = 0;
  Extended sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - meanX) * (x[i] - meanX);
    sxy += (x[i] - meanX) * (y[i] - meanY);
  }
  const Extended slope = sxy / sxx;
  fit.status = ArrheniusFitStatus::kFitted;
  fit.slope = static_cast<double>(slope);
  fit.intercept = static_cast<double>(meanY - slope * meanX);
  // The slope is in K, so times k it is in J, over q in eV, and times 1000 in meV: a slope of
  // -1000 K gives about 86 meV.
  fit.activationEnergyMeV = static_cast<double>(((-slope * c.k) / c.q) * 1000);
  fit.lowestT = Tmin;
  fit.highestT = Tmax;
  // Slope and intercept use up two degrees of freedom, hence the division by n - 2. Two points lie
  // exactly on their line and show no scatter.
  if (x.size() > 2) {
    Extended squares = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const Extended r = y[i] - (meanY + slope * (x[i] - meanX));
      squares += r * r;
    }
    const Extended error = std::sqrt(squares / static_cast<Extended>(x.size() - 2) / sxx);
    fit.slopeStandardError = static_cast<double>(error);
    fit.activationEnergyStandardErrorMeV = static_cast<double>(((error * c.k) / c.q) * 1000);
  } else {
    fit.slopeStandardError = fit.activationEnergyStandardErrorMeV = std::numeric_limits<double>::quiet_NaN();
  }
  return fit;
}

double ArrheniusDensity(const ArrheniusFit& fit, double T) {
  return static_cast<double>(std::exp(Extended(fit.intercept) + Extended(fit.slope) / T +
                                      Extended(fit.temperaturePower) * std::log(Extended(T))));
}

std::vector<ChartPoint> ArrheniusFitLine(const ArrheniusFit& fit, const std::vector<ChartPoint>& points, double T1,
                                         double T2) {
  std::vector<ChartPoint> line;
  if (!fit.fitted()) return line;
  const double first = std::min(T1, T2);
  const double last = std::max(T1, T2);
  double low = 0;
  double high = 0;
  bool any = false;
  for (const ChartPoint& p : points) {
    if (!(p.x >= first && p.x <= last && p.y > 0 && std::isfinite(p.y))) continue;
    low = any ? std::min(low, p.x) : p.x;
    high = any ? std::max(high, p.x) : p.x;
    any = true;
  }
  if (!any) return line;
  constexpr int kSteps = 50;
  for (int i = 0; i <= kSteps; ++i) {
    // Even steps in 1/T, not in T: between 300 K and 100 K the middle step, i = 25, falls at 150
    // K. The end points are taken directly, since 1 / (1 / T) can miss T in the last bit.
    const double inverse = 1 / high + (1 / low - 1 / high) * i / kSteps;
    const double T = i == 0 ? high : i == kSteps ? low : 1 / inverse;
    line.push_back({T, ArrheniusDensity(fit, T)});
  }
  return line;
}

}  // namespace carrier
