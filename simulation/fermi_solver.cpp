#include "simulation/fermi_solver.h"

#include <algorithm>
#include <cmath>

#include "simulation/errors.h"

namespace carrier {

namespace {

// Arguments beyond this make the bound below meaningless; so do totals beyond
// kLargestTerms, and from there on the extended difference might not fit a double.
constexpr double kLargestArgument = 65536;
constexpr double kLargestTerms = 1e300;

}  // namespace

Side ClearSide(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  const double Ec = t.Ec;
  const double kT = static_cast<double>(t.kT);
  double largestArgument = 0;
  auto exponential = [&](double argument) {
    largestArgument = std::max(largestArgument, std::fabs(argument));
    return std::exp(argument);
  };
  const double n = static_cast<double>(t.electronPrefactor) * exponential((EF - Ec) / kT);
  const double p = static_cast<double>(t.holePrefactor) * exponential(-(EF - c.Ev) / kT);
  double positive = p, negative = n, terms = p + n;
  auto addAcceptors = [&](double Ea, double Na) {
    if (Na == 0) return;
    const double ionised = Na / (exponential((Ea - EF) / kT) * 4 + 1);
    negative += ionised;
    terms += std::fabs(ionised);
  };
  auto addDonors = [&](double Ed, double Nd) {
    if (Nd == 0) return;
    const double ionised = Nd / (exponential(((EF - Ec) + Ed) / kT) * 2 + 1);
    positive += ionised;
    terms += std::fabs(ionised);
  };
  addAcceptors(si.Ea1, si.Na1);
  addAcceptors(si.Ea2, si.Na2);
  addDonors(si.Ed1, si.Nd1);
  addDonors(si.Ed2, si.Nd2);
  if (!(largestArgument <= kLargestArgument && terms <= kLargestTerms)) return Side::kUnclear;  // NaN too
  // Each double term lies within a relative (4.1 A + 9) 2^-53 of the extended one, A
  // being the largest exponent in magnitude (the arguments' rounding, which exp turns
  // into a relative error A times larger, a few more roundings and the library's exp
  // within one ulp); the bound allows eight times that. What underflow loses is below
  // 10 m^-3, far inside the spare tolerance between 2e8 here and the exact test's 1e8.
  const double bound = (largestArgument + 4) * 0x1p-48 * terms;
  const double net = positive - negative;
  if (!(std::fabs(net) > bound + 2 * kToleranceM3)) return Side::kUnclear;
  return net > 0 ? Side::kBelowRoot : Side::kAboveRoot;
}

ResultRecord SolveFermiLevel(const SIParameters& si, const MaterialConstants& c, SolverWorkingValues& w, double T) {
  const TemperatureTerms terms = ComputeTemperatureTerms(c, T);
  w.Ec = terms.Ec;
  w.Emax = w.Ec;
  w.Emin = c.Ev;
  w.iterationCounter = 1;
  while (w.iterationCounter <= kMaxMidpoints) {
    w.EF = StoreDouble((Extended(w.Emax) + w.Emin) * 0.5L);
    // Away from the root the double-precision look decides the midpoint alone.
    const Side side = ClearSide(si, c, terms, w.EF);
    if (side != Side::kUnclear) {
      (side == Side::kBelowRoot ? w.Emin : w.Emax) = w.EF;
      w.iterationCounter = w.iterationCounter + 1;
      continue;
    }
    const ChargeTotals totals = ChargeBalance(si, c, terms, w.EF);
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
  w.nScaled = StoreDouble(Extended(n) * units::kPerM3ToPerCm3);
  w.pScaled = StoreDouble(Extended(p) * units::kPerM3ToPerCm3);
  w.EFeV = StoreDouble(Extended(w.EF) * (1 / Extended(c.q)));
  return ResultRecord{T, w.EFeV, w.nScaled, w.pScaled};
}

ResultRecord SolveFermiLevel(SimulationState& s, double T) { return SolveFermiLevel(s.si, s.constants, s.solver, T); }

}  // namespace carrier
