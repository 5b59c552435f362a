#include "simulation/model/carrier_model.h"

#include <cmath>

#include "simulation/base/errors.h"
#include "simulation/model/altermatt_ionisation.h"
#include "simulation/model/fermi_dirac.h"
#include "simulation/model/material.h"

namespace carrier {

namespace {

Extended Quotient(Extended numerator, Extended denominator) {
  if (denominator == 0) {
    if (numerator == 0 || std::isnan(numerator)) throw FloatInvalidError();
    throw FloatDivideByZeroError();
  }
  return numerator / denominator;
}

// Ionised fraction times density; a species of density 0 contributes exactly 0.
Extended IonisedAcceptors(const MaterialConstants& c, int species, Extended Ea, Extended Na, Extended EF, Extended kT,
                          Extended holeOccupancy) {
  if (Na == 0) return 0;
  if (const AltermattParameters* a = AltermattFor(c.acceptorModel[species])) {
    return AltermattIonisedFraction(*a, Ea, Na * units::kPerM3ToPerCm3, kT, holeOccupancy) * Na;
  }
  return (1 / (AcceptorLevelFactor(c, Ea, EF, kT) + 1)) * Na;
}

Extended IonisedDonors(const MaterialConstants& c, int species, Extended Ed, Extended Nd, Extended EF, Extended Ec,
                       Extended kT, Extended electronOccupancy) {
  if (Nd == 0) return 0;
  if (const AltermattParameters* a = AltermattFor(c.donorModel[species])) {
    return AltermattIonisedFraction(*a, Ed, Nd * units::kPerM3ToPerCm3, kT, electronOccupancy) * Nd;
  }
  return (1 / (DonorLevelFactor(c, Ed, EF, Ec, kT) + 1)) * Nd;  // the product last, as the model has it
}

}  // namespace

double BandEdge(const MaterialConstants& c, double T) {
  const Extended t = T;
  const double Ec = StoreDouble(Extended(c.Eg0) - Quotient((Extended(c.alpha) * t) * t, t + Extended(c.beta)));
  return c.conductionShift == 0 ? Ec : StoreDouble(Extended(Ec) - c.conductionShift);
}

TemperatureTerms ComputeTemperatureTerms(const MaterialConstants& c, double T) {
  TemperatureTerms terms;
  terms.T = T;
  terms.Ec = BandEdge(c, T);
  terms.kT = Extended(c.k) * T;
  if (terms.kT == 0) throw FloatDivideByZeroError();
  Extended me = 0, mh = 0;
  DensityOfStatesMasses(c, T, me, mh);
  const Extended hh = Extended(c.h) * Extended(c.h);
  const Extended x = Quotient(((Extended(c.twoPi) * me) * c.k) * T, hh);
  const Extended y = Quotient(((Extended(c.twoPi) * mh) * c.k) * T, hh);
  // x^(3/2) as the root of x rounded to double, times x itself: the model's order, kept for bit-identity.
  terms.electronPrefactor = (std::sqrt(Extended(StoreDouble(x))) * (2 * Extended(c.Mc))) * x;
  terms.holePrefactor = (std::sqrt(Extended(StoreDouble(y))) * 2) * y;
  return terms;
}

Extended ElectronOccupancy(const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  if (c.statistics == Statistics::kFermiDirac) return FermiDiracHalf((Extended(EF) - t.Ec) / t.kT);
  return std::exp(((Extended(t.Ec) - EF) * -1) / t.kT);  // the model's order: kept for bit-identity
}

Extended HoleOccupancy(const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  if (c.statistics == Statistics::kFermiDirac) return FermiDiracHalf((Extended(c.Ev) - EF) / t.kT);
  return std::exp(((Extended(EF) - c.Ev) * -1) / t.kT);  // the model's order: kept for bit-identity
}

Extended ElectronDensity(const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  return t.electronPrefactor * ElectronOccupancy(c, t, EF);
}

Extended HoleDensity(const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  return t.holePrefactor * HoleOccupancy(c, t, EF);
}

ChargeTotals ChargeBalance(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  const Extended ef = EF;
  const Extended electronOccupancy = ElectronOccupancy(c, t, EF);
  const Extended holeOccupancy = HoleOccupancy(c, t, EF);
  const Extended n = t.electronPrefactor * electronOccupancy;
  const Extended p = t.holePrefactor * holeOccupancy;
  ChargeTotals totals;
  totals.electrons = n;
  totals.holes = p;
  totals.negativeCharge = (n + IonisedAcceptors(c, 0, si.Ea1, si.Na1, ef, t.kT, holeOccupancy)) +
                          IonisedAcceptors(c, 1, si.Ea2, si.Na2, ef, t.kT, holeOccupancy);
  totals.positiveCharge = (p + IonisedDonors(c, 0, si.Ed1, si.Nd1, ef, t.Ec, t.kT, electronOccupancy)) +
                          IonisedDonors(c, 1, si.Ed2, si.Nd2, ef, t.Ec, t.kT, electronOccupancy);
  return totals;
}

ChargeTotals ChargeBalance(const SimulationState& s, const TemperatureTerms& t, double EF) {
  return ChargeBalance(s.si, s.constants, t, EF);
}

}  // namespace carrier
