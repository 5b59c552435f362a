/*
 * Derives chart data from the stored sweep records: ionised fractions, energy levels in eV and the
 * temperature ranges where the Fermi level comes close to a band edge. These three walk the table
 * through ForEachModelRecord, which marks the records they may use, and compute in joules with
 * constants from RunConstants. Donor levels are measured down from the conduction edge and
 * acceptor levels up from zero energy. The Arrhenius fit stands apart: it takes chart points, and
 * ArrheniusDensity evaluates its line again.
 */
#include "physics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "errors.h"
#include "model.h"

namespace carrier {

namespace {

constexpr double kLowestModelTemperatureK = 10;
constexpr double kElectronVoltJ = 1.602e-19;
constexpr double kMilli = 0.001;

// The same conversion Run applies to the typed ionisation energies.
double EnergyToJoule(double meV) { return StoreDouble((Extended(meV) * kElectronVoltJ) * kMilli); }

struct Species {
  bool donor;
  const char* fractionLabel;
  const char* levelLabel;
  // Depth below the conduction edge for a donor, height above zero for an acceptor; 45 meV is held
  // as 7.209E-21 J.
  double energyJ;
};

// The species with a non-zero density; the fraction itself never needs the density.
std::vector<Species> PresentSpecies(const EnteredParameters& e) {
  // The order is fixed and the curve functions rely on it: curve i belongs to species i.
  std::vector<Species> species;
  auto add = [&](double density, bool donor, const char* fractionLabel, const char* levelLabel, double meV) {
    if (density != 0) species.push_back({donor, fractionLabel, levelLabel, EnergyToJoule(meV)});
  };
  add(e.Nd1, true, "Nd1+/Nd1", "Ec-Ed1", e.Ed1);
  add(e.Nd2, true, "Nd2+/Nd2", "Ec-Ed2", e.Ed2);
  add(e.Na1, false, "Na1-/Na1", "Ea1", e.Ea1);
  add(e.Na2, false, "Na2-/Na2", "Ea2", e.Ea2);
  return species;
}

// The stored records the model can speak about, in table order.
template <typename Visit>
void ForEachModelRecord(const SimulationState& s, Visit visit) {
  const int count = std::clamp(s.recordCount, 0, kTableCapacity);
  for (int i = 0; i < count; ++i) {
    const ResultRecord& r = s.resultTable[static_cast<std::size_t>(i)];
    // Unusable records are visited too, with false, because BoltzmannInvalidRanges has to end a
    // range at them. A NaN temperature fails the first comparison.
    visit(r, r.T >= kLowestModelTemperatureK && std::isfinite(r.T) && std::isfinite(r.EF));
  }
}

double RecordFermiLevelJ(const MaterialConstants& c, const ResultRecord& r) {
  return static_cast<double>(Extended(r.EF) * c.q);
}

double ToElectronVolt(const MaterialConstants& c, Extended joule) {
  return static_cast<double>(joule * (1 / Extended(c.q)));
}

}  // namespace

// The exponent is the Fermi level's height above the donor level in units of kT, and 2 is the
// degeneracy factor. With the Fermi level exactly on the donor level e is 1 and the fraction is
// 1/3; far above it the fraction tends to 0. T must not be 0.
double DonorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ed) {
  const Extended kT = Extended(c.k) * T;
  const Extended e = std::exp(((Extended(EF) - BandEdge(c, T)) + Ed) / kT);
  return static_cast<double>(1 / ((e * 2) + 1));
}

// Mirrors the donor case with the sign turned round and a factor of 4: a Fermi level on the
// acceptor level gives 1/5, and one far above it gives nearly 1.
double AcceptorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ea) {
  const Extended kT = Extended(c.k) * T;
  const Extended e = std::exp((Extended(Ea) - EF) / kT);
  return static_cast<double>(1 / ((e * 4) + 1));
}

// Starts from Ec / 2, which is mid-gap when the valence edge is at zero, and shifts it by the two
// logarithms. With c.mh equal to c.me and c.Mc = 6 the result lies 0.5 ln 6, about 0.90 kT, below
// Ec / 2.
double IntrinsicLevel(const MaterialConstants& c, double T) {
  const Extended kT = Extended(c.k) * T;
  const Extended Ec = BandEdge(c, T);
  return static_cast<double>(Ec / 2 + 0.75L * kT * std::log(Extended(c.mh) / c.me) -
                             0.5L * kT * std::log(Extended(c.Mc)));
}

MaterialConstants RunConstants() {
  MaterialConstants c;
  SetMaterialConstants(c);
  SetPhysicalConstants(c);
  return c;
}

std::vector<LabelledCurve> IonisedFractionCurves(const SimulationState& s) {
  const MaterialConstants c = RunConstants();
  const std::vector<Species> species = PresentSpecies(s.entered);
  std::vector<LabelledCurve> curves;
  // Made before the records are read, so a present species keeps its labelled curve even if no
  // record is usable.
  for (const Species& sp : species) curves.push_back({sp.fractionLabel, {}});
  ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    if (!usable) return;
    const double EF = RecordFermiLevelJ(c, r);
    for (std::size_t i = 0; i < species.size(); ++i) {
      const double f = species[i].donor ? DonorIonisedFraction(c, r.T, EF, species[i].energyJ)
                                        : AcceptorIonisedFraction(c, r.T, EF, species[i].energyJ);
      curves[i].points.push_back({r.T, f});
    }
  });
  return curves;
}

EnergyLevelCurves ComputeEnergyLevelCurves(const SimulationState& s) {
  const MaterialConstants c = RunConstants();
  const std::vector<Species> species = PresentSpecies(s.entered);
  EnergyLevelCurves curves;
  for (const Species& sp : species) curves.dopantLevels.push_back({sp.levelLabel, {}});
  ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    if (!usable) return;
    const double Ec = BandEdge(c, r.T);
    curves.Ec.push_back({r.T, ToElectronVolt(c, Ec)});
    curves.Ev.push_back({r.T, ToElectronVolt(c, c.Ev)});
    // The record already holds this value in eV, so it is plotted as stored.
    curves.EF.push_back({r.T, r.EF});
    curves.Ei.push_back({r.T, ToElectronVolt(c, IntrinsicLevel(c, r.T))});
    for (std::size_t i = 0; i < species.size(); ++i) {
      // A donor level follows the conduction edge as that moves with temperature, while an
      // acceptor level stays constant.
      const Extended level = species[i].donor ? Extended(Ec) - species[i].energyJ : Extended(species[i].energyJ);
      curves.dopantLevels[i].points.push_back({r.T, ToElectronVolt(c, level)});
    }
  });
  return curves;
}

// Least-squares line of ln y against 1/T over the points between T1 and T2, both included and
// given in either order.
ArrheniusFit FitArrhenius(const std::vector<ChartPoint>& points, double T1, double T2) {
  const double low = std::min(T1, T2);
  const double high = std::max(T1, T2);
  std::vector<Extended> x;
  std::vector<Extended> y;
  double Tmin = 0;
  double Tmax = 0;
  for (const ChartPoint& p : points) {
    const double T = p.x;
    // Written as a negated condition so that a NaN, for which every comparison is false, is
    // skipped as well.
    if (!(T >= low && T <= high && T > 0 && std::isfinite(T))) continue;
    if (!(p.y > 0 && std::isfinite(p.y))) continue;
    // The first accepted point seeds both limits; left at 0, Tmin would never rise to a real
    // temperature.
    if (x.empty()) Tmin = Tmax = T;
    Tmin = std::min(Tmin, T);
    Tmax = std::max(Tmax, T);
    x.push_back(1 / Extended(T));
    y.push_back(std::log(Extended(p.y)));
  }
  ArrheniusFit fit;
  // Set before the early returns, so a failed fit still tells how many points were accepted.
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
  // Centring on the means first limits cancellation, since 1/T varies little: from 300 K to 310 K
  // it goes only from 0.003333 to 0.003226.
  Extended meanX = 0;
  Extended meanY = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    meanX += x[i];
    meanY += y[i];
  }
  meanX /= static_cast<Extended>(x.size());
  meanY /= static_cast<Extended>(x.size());
  Extended sxx = 0;
  Extended sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - meanX) * (x[i] - meanX);
    sxy += (x[i] - meanX) * (y[i] - meanY);
  }
  // The temperature-spread test above keeps points at one single temperature, for which sxx could
  // be 0, away from this division.
  const Extended slope = sxy / sxx;
  const MaterialConstants c = RunConstants();
  fit.status = ArrheniusFitStatus::kFitted;
  fit.slope = static_cast<double>(slope);
  fit.intercept = static_cast<double>(meanY - slope * meanX);
  // A falling line gives a positive energy: a slope of -1000 K with k/q of about 8.617E-5 eV/K is
  // about 86.2 meV.
  fit.activationEnergyMeV = static_cast<double>(((-slope * c.k) / c.q) * 1000);
  return fit;
}

// Meaningful only for a fit with status kFitted, as the early returns leave slope and intercept
// unset by the fit. T must not be 0.
double ArrheniusDensity(const ArrheniusFit& fit, double T) {
  return static_cast<double>(std::exp(Extended(fit.intercept) + Extended(fit.slope) / T));
}

// Joins neighbouring records near the same band edge into one range. The flag `open` says whether
// the previous record was near an edge and so whether the last range may grow.
std::vector<TemperatureRange> BoltzmannInvalidRanges(const SimulationState& s, double kTMultiple) {
  const MaterialConstants c = RunConstants();
  std::vector<TemperatureRange> ranges;
  bool open = false;
  ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    bool near = false;
    NearBandEdge edge = NearBandEdge::kConduction;
    if (usable) {
      const Extended margin = kTMultiple * (Extended(c.k) * r.T);
      const Extended EF = RecordFermiLevelJ(c, r);
      const Extended toConduction = BandEdge(c, r.T) - EF;
      const Extended toValence = EF - c.Ev;
      // A Fermi level inside a band has a negative distance and so counts as near. At 300 K kT is
      // about 25.9 meV, so a multiple of 3 gives a margin of about 77.6 meV.
      if (toConduction <= margin || toValence <= margin) {
        near = true;
        edge = toConduction <= toValence ? NearBandEdge::kConduction : NearBandEdge::kValence;
      }
    }
    // A jump from one edge to the other between neighbouring records starts a new range, because a
    // range names a single edge.
    if (open && near && ranges.back().edge == edge) {
      ranges.back().Tend = r.T;
      return;
    }
    // A record that is unusable or far from both edges closes the range: near, near, unusable,
    // near yields two ranges, the second starting and ending at the same temperature.
    open = near;
    if (near) ranges.push_back({r.T, r.T, edge});
  });
  return ranges;
}

}  // namespace carrier
