#pragma once
// A straight line through ln(density) against 1/T, read as an activation energy.
#include <vector>

#include "simulation/base/series_points.h"
#include "simulation/model/material.h"

namespace carrier {

// Least squares of ln(density / T^power) against 1/T over the points with
// T1 <= T <= T2 (either order) and a positive, finite density. The activation
// energy is the plain slope energy, E = -slope k / q: a density that goes as
// T^power exp(-E / kT) gives E exactly. Where the density goes as exp(-E / 2kT)
// (an uncompensated donor in freeze-out, the intrinsic region) the reading is
// half the level's energy. The densities of states go as T^(3/2): power 3/2
// removes them in the intrinsic region (n = sqrt(Nc Nv) exp(-Eg / 2kT)), 3/4 in
// freeze-out (n = sqrt(Nc Nd / 2) exp(-Ed / 2kT)); power 0 leaves their T-power
// in the reading, (3/2) kT or (3/4) kT at the range's mean temperature.
enum class ArrheniusFitStatus {
  kFitted,
  kTooFewPoints,         // fewer than two usable points in the range
  kNoTemperatureSpread,  // all usable points at the same T
};

struct ArrheniusFit {
  ArrheniusFitStatus status = ArrheniusFitStatus::kTooFewPoints;
  int pointCount = 0;           // usable points in the range, also when there is no fit
  double temperaturePower = 0;  // the density was divided by T^temperaturePower
  double slope = 0;             // K: d ln(density / T^power) / d(1/T); 0 without a fit
  double intercept = 0;         // ln(density / T^power) extrapolated to 1/T = 0; 0 without a fit
  double activationEnergyMeV = 0;
  // The standard errors of the slope and the energy from the scatter about the
  // line (NaN with only two points); the lowest and highest T of the points used.
  double slopeStandardError = 0;
  double activationEnergyStandardErrorMeV = 0;
  double lowestT = 0, highestT = 0;
  bool fitted() const { return status == ArrheniusFitStatus::kFitted; }
};

// points: x = T in K, y = density in any unit (the unit only shifts the intercept).
// k/q comes from the constants of the results' material (the model's own by default).
ArrheniusFit FitArrhenius(const std::vector<ChartPoint>& points, double T1, double T2,
                          const MaterialConstants& constants = RunConstants(), double temperaturePower = 0);

// The fitted density at T: T^power exp(intercept + slope / T). Only for a fitted result.
double ArrheniusDensity(const ArrheniusFit& fit, double T);

// The fitted line to draw over the points it was fitted to (those FitArrhenius
// used, between T1 and T2): from the highest T to the lowest in even steps of 1/T,
// so that it is straight on a 1000/T axis and still the fit on a T axis. Empty
// without a fit.
std::vector<ChartPoint> ArrheniusFitLine(const ArrheniusFit& fit, const std::vector<ChartPoint>& points, double T1,
                                         double T2);

}  // namespace carrier
