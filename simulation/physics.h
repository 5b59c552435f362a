#pragma once
// What the stored records say about the inside of the crystal: ionised fractions,
// the energy levels against T, Arrhenius fits and where Boltzmann statistics fail.
//
// Everything is computed from the entered parameters and the records alone, with
// the constants every Run sets, so an opened file (which carries no constants and
// no SI forms) gives the same curves as the run that wrote it. Records with
// T < 10 K are outside the model and are skipped.
#include <string>
#include <vector>

#include "series_points.h"
#include "state.h"

namespace carrier {

struct LabelledCurve {
  std::string label;
  std::vector<ChartPoint> points;  // x = T in K
};

// Fraction of a species that is ionised at (T, EF), EF in J; the level energies
// in J as the solver takes them (Ed below Ec, Ea above Ev).
double DonorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ed);
double AcceptorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ea);

// Ei where the model's n equals its p: Ec/2 + (3/4) kT ln(mh/me) - (1/2) kT ln(Mc), in J.
double IntrinsicLevel(const MaterialConstants& c, double T);

// The constants every Run sets, for evaluating records of a run or of a file.
MaterialConstants RunConstants();

// Nd+/Nd per donor and Na-/Na per acceptor with non-zero density, labelled
// "Nd1+/Nd1", "Nd2+/Nd2", "Na1-/Na1", "Na2-/Na2", in that order.
std::vector<LabelledCurve> IonisedFractionCurves(const SimulationState& s);

// All in eV against T. dopantLevels holds "Ec-Ed1", "Ec-Ed2", "Ea1", "Ea2" for
// the species with non-zero density, in that order.
struct EnergyLevelCurves {
  std::vector<ChartPoint> Ec;
  std::vector<ChartPoint> Ev;
  std::vector<ChartPoint> EF;
  std::vector<ChartPoint> Ei;
  std::vector<LabelledCurve> dopantLevels;
};
EnergyLevelCurves ComputeEnergyLevelCurves(const SimulationState& s);

// Least squares of ln(density) against 1/T over the points with T1 <= T <= T2
// (either order) and a positive, finite density. The activation energy is the
// plain slope energy, E = -slope k / q: a density that goes as exp(-E / kT)
// gives E. Where the density goes as exp(-E / 2kT) (an uncompensated donor in
// freeze-out, the intrinsic region) the reading is half the level's energy.
enum class ArrheniusFitStatus {
  kFitted,
  kTooFewPoints,         // fewer than two usable points in the range
  kNoTemperatureSpread,  // all usable points at the same T
};

struct ArrheniusFit {
  ArrheniusFitStatus status = ArrheniusFitStatus::kTooFewPoints;
  int pointCount = 0;    // usable points in the range, also when there is no fit
  double slope = 0;      // K: d ln(density) / d(1/T); 0 without a fit
  double intercept = 0;  // ln(density) extrapolated to 1/T = 0; 0 without a fit
  double activationEnergyMeV = 0;
  bool fitted() const { return status == ArrheniusFitStatus::kFitted; }
};

// points: x = T in K, y = density in any unit (the unit only shifts the intercept).
ArrheniusFit FitArrhenius(const std::vector<ChartPoint>& points, double T1, double T2);

// The fitted density at T: exp(intercept + slope / T). Only for a fitted result.
double ArrheniusDensity(const ArrheniusFit& fit, double T);

// Runs of consecutive records where EF lies within kTMultiple kT of a band edge
// (or beyond it), so that the Boltzmann densities of the model are no longer
// accurate. Tstart and Tend are the temperatures of the first and last record of
// the run; a run of a single record has Tstart == Tend.
enum class NearBandEdge { kConduction, kValence };

struct TemperatureRange {
  double Tstart = 0;
  double Tend = 0;
  NearBandEdge edge = NearBandEdge::kConduction;
};

constexpr double kBoltzmannValidityMargin = 3;  // in kT
std::vector<TemperatureRange> BoltzmannInvalidRanges(const SimulationState& s,
                                                     double kTMultiple = kBoltzmannValidityMargin);

}  // namespace carrier
