#include "model.h"

#include <cmath>

#include "errors.h"

namespace carrier {

namespace {

// The literal 6.28 of the density-of-states prefactor (not 2 pi), as a double.
constexpr double kTwoPiApprox = 6.28;
constexpr double kPerM3ToScaled = 1e-6;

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

ChargeTotals ChargeBalance(const SimulationState& s, const TemperatureTerms& t, double EF) {
  const SIParameters& si = s.si;
  const Extended ef = EF;
  const Extended n = ElectronDensity(s.constants, t, EF);
  const Extended p = HoleDensity(s.constants, t, EF);
  ChargeTotals totals;
  totals.negativeCharge =
      (n + IonisedAcceptors(si.Ea1, si.Na1, ef, t.kT)) + IonisedAcceptors(si.Ea2, si.Na2, ef, t.kT);
  totals.positiveCharge = (p + IonisedDonors(si.Ed1, si.Nd1, ef, t.Ec, t.kT)) +
                          IonisedDonors(si.Ed2, si.Nd2, ef, t.Ec, t.kT);
  return totals;
}

ResultRecord SolveFermiLevel(SimulationState& s, double T) {
  SolverWorkingValues& w = s.solver;
  const MaterialConstants& c = s.constants;
  const TemperatureTerms terms = ComputeTemperatureTerms(c, T);
  w.Ec = terms.Ec;
  w.Emax = w.Ec;
  w.Emin = c.Ev;
  w.iterationCounter = 1;
  while (w.iterationCounter <= kMaxMidpoints) {
    w.EF = StoreDouble((Extended(w.Emax) + w.Emin) * 0.5L);
    const ChargeTotals totals = ChargeBalance(s, terms, w.EF);
    if (std::isnan(totals.positiveCharge) || std::isnan(totals.negativeCharge)) throw FloatInvalidError();
    if (totals.positiveCharge > totals.negativeCharge) {
      w.Emin = w.EF;
    } else if (totals.positiveCharge < totals.negativeCharge) {
      w.Emax = w.EF;
    }
    const double difference = StoreDouble(totals.positiveCharge - totals.negativeCharge);
    if (std::fabs(difference) <= kToleranceM3) break;
    w.iterationCounter = w.iterationCounter + 1;
  }
  const double n = StoreDouble(ElectronDensity(c, terms, w.EF));
  const double p = StoreDouble(HoleDensity(c, terms, w.EF));
  w.nScaled = StoreDouble(Extended(n) * kPerM3ToScaled);
  w.pScaled = StoreDouble(Extended(p) * kPerM3ToScaled);
  w.EFeV = StoreDouble(Extended(w.EF) * (1 / Extended(c.q)));
  return ResultRecord{T, w.EFeV, w.nScaled, w.pScaled};
}

void SweepTemperatures(SimulationState& s, const std::function<bool(const ResultRecord&)>& stepAction) {
  SolverWorkingValues& w = s.solver;
  w.T = s.entered.To;
  while (Extended(w.T) <= Extended(s.entered.Te) + kTemperatureStepK) {
    if (!stepAction(SolveFermiLevel(s, w.T))) return;
    w.T = StoreDouble(Extended(w.T) + kTemperatureStepK);
  }
}

}  // namespace carrier
