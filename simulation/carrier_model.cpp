/*
 * Computes carrier densities and the two sides of the charge balance for a given temperature and
 * Fermi level. ComputeTemperatureTerms comes first and gathers what depends on temperature alone;
 * the density functions and ChargeBalance then reuse those terms for each Fermi level tried.
 * Intermediate values stay in extended precision, with rounding to double only where StoreDouble
 * or a double field calls for it.
 */
#include "simulation/carrier_model.h"

#include <cmath>

#include "simulation/errors.h"

namespace carrier {

namespace {

// The literal 6.28 of the density-of-states prefactor (not 2 pi), as a double.
constexpr double kTwoPiApprox = 6.28;

// Turns a zero denominator into an exception instead of letting an infinity or NaN travel on: 0/0
// and NaN/0 count as invalid, any other numerator as division by zero.
Extended Quotient(Extended numerator, Extended denominator) {
  if (denominator == 0) {
    if (numerator == 0 || std::isnan(numerator)) throw FloatInvalidError();
    throw FloatDivideByZeroError();
  }
  return numerator / denominator;
}

// Ionised fraction times density; a species of density 0 contributes exactly 0.
Extended IonisedAcceptors(Extended Ea, Extended Na, Extended EF, Extended kT) {
  if (Na == 0) return 0;
  const Extended e = std::exp((Ea - EF) / kT);
  return (1 / ((e * 4) + 1)) * Na;
}

// With EF lying exactly Ed below Ec the exponent is 0 and e is 1, so 1 / (2 + 1), a third of the
// donors, is ionised. Raising EF lowers that share.
Extended IonisedDonors(Extended Ed, Extended Nd, Extended EF, Extended Ec, Extended kT) {
  if (Nd == 0) return 0;
  const Extended e = std::exp(((EF - Ec) + Ed) / kT);
  return (1 / ((e * 2) + 1)) * Nd;
}

}  // namespace

double BandEdge(const MaterialConstants& c, double T) {
  const Extended t = T;
  return StoreDouble(Extended(c.Eg0) - Quotient((Extended(c.alpha) * t) * t, t + Extended(c.beta)));
}

TemperatureTerms ComputeTemperatureTerms(const MaterialConstants& c, double T) {
  TemperatureTerms terms;
  terms.T = T;
  terms.Ec = BandEdge(c, T);
  terms.kT = Extended(c.k) * T;
  // Stops here because the density and ionisation formulas divide by kT without a check of their
  // own.
  if (terms.kT == 0) throw FloatDivideByZeroError();
  const Extended hh = Extended(c.h) * Extended(c.h);
  const Extended x = Quotient(((Extended(kTwoPiApprox) * c.me) * c.k) * T, hh);
  const Extended y = Quotient(((Extended(kTwoPiApprox) * c.mh) * c.k) * T, hh);
  // x^(3/2) as the root of x rounded to double, times x itself.
  terms.electronPrefactor = (std::sqrt(Extended(StoreDouble(x))) * (2 * Extended(c.Mc))) * x;
  terms.holePrefactor = (std::sqrt(Extended(StoreDouble(y))) * 2) * y;
  return terms;
}

Extended ElectronDensity(const MaterialConstants&, const TemperatureTerms& t, double EF) {
  return t.electronPrefactor * std::exp(((Extended(t.Ec) - EF) * -1) / t.kT);
}

Extended HoleDensity(const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  return t.holePrefactor * std::exp(((Extended(EF) - c.Ev) * -1) / t.kT);
}

// Returns both totals without comparing them; neutrality is the EF at which they agree. Raising EF
// increases the negative total and reduces the positive one.
ChargeTotals ChargeBalance(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  const Extended ef = EF;
  const Extended n = ElectronDensity(c, t, EF);
  const Extended p = HoleDensity(c, t, EF);
  ChargeTotals totals;
  totals.electrons = n;
  totals.holes = p;
  // The parentheses fix the order of the additions. Floating-point sums depend on it, so
  // regrouping the terms can change the last bits of the result.
  totals.negativeCharge = (n + IonisedAcceptors(si.Ea1, si.Na1, ef, t.kT)) + IonisedAcceptors(si.Ea2, si.Na2, ef, t.kT);
  totals.positiveCharge =
      (p + IonisedDonors(si.Ed1, si.Nd1, ef, t.Ec, t.kT)) + IonisedDonors(si.Ed2, si.Nd2, ef, t.Ec, t.kT);
  return totals;
}

ChargeTotals ChargeBalance(const SimulationState& s, const TemperatureTerms& t, double EF) {
  return ChargeBalance(s.si, s.constants, t, EF);
}

}  // namespace carrier
