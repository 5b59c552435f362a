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

ClearSideTerms PrepareClearSide(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t) {
  ClearSideTerms p;
  p.Ec = t.Ec;
  p.Ev = c.Ev;
  p.kT = static_cast<double>(t.kT);
  p.electronPrefactor = static_cast<double>(t.electronPrefactor);
  p.holePrefactor = static_cast<double>(t.holePrefactor);
  auto dopant = [&](double level, double density) {
    ClearSideTerms::Dopant d;
    d.density = density;
    d.levelArgument = level / p.kT;
    const double factor = std::exp(d.levelArgument);
    // A factor that overflowed, underflowed or lost precision as a subnormal
    // sends every midpoint of this species to the direct exponential.
    d.levelFactor = std::isnormal(factor) ? factor : 0;
    return d;
  };
  p.acceptors[0] = dopant(si.Ea1, si.Na1);
  p.acceptors[1] = dopant(si.Ea2, si.Na2);
  p.donors[0] = dopant(si.Ed1, si.Nd1);
  p.donors[1] = dopant(si.Ed2, si.Nd2);
  return p;
}

Side ClearSide(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  return ClearSide(PrepareClearSide(si, c, t), EF);
}

Side ClearSide(const ClearSideTerms& t, double EF) {
  const double kT = t.kT;
  double largestArgument = 0;
  auto exponential = [&](double argument) {
    largestArgument = std::max(largestArgument, std::fabs(argument));
    return std::exp(argument);
  };
  const double towardsConduction = (EF - t.Ec) / kT;  // the electrons' and the donors' shared argument
  const double fromValence = -(EF - t.Ev) / kT;
  const double electronFactor = exponential(towardsConduction);
  const double holeFactor = exponential(fromValence);
  // The acceptors' shared factor is exp(-EF/kT): the holes' one where Ev = 0.
  const double acceptorArgument = -EF / kT;
  const double acceptorFactor = t.Ev == 0 ? holeFactor : exponential(acceptorArgument);
  const double n = t.electronPrefactor * electronFactor;
  const double p = t.holePrefactor * holeFactor;
  double positive = p, negative = n, terms = p + n;
  // exp(a + b) as exp(a) exp(b) where both factors are normal doubles; otherwise,
  // and for the largest argument, as the model writes it. The split costs at most
  // the error of one more exponential and a product, well inside the bound below
  // once A counts the arguments of both factors.
  auto split = [&](const ClearSideTerms::Dopant& d, double sharedFactor, double direct) {
    largestArgument = std::max(largestArgument, std::fabs(d.levelArgument));
    if (d.levelFactor != 0 && std::isnormal(sharedFactor)) return sharedFactor * d.levelFactor;
    return exponential(direct);
  };
  for (const ClearSideTerms::Dopant& d : t.acceptors) {
    if (d.density == 0) continue;
    const double e = split(d, acceptorFactor, d.levelArgument + acceptorArgument);
    const double ionised = d.density / (e * 4 + 1);
    negative += ionised;
    terms += std::fabs(ionised);
  }
  for (const ClearSideTerms::Dopant& d : t.donors) {
    if (d.density == 0) continue;
    const double e = split(d, electronFactor, towardsConduction + d.levelArgument);
    const double ionised = d.density / (e * 2 + 1);
    positive += ionised;
    terms += std::fabs(ionised);
  }
  if (!(largestArgument <= kLargestArgument && terms <= kLargestTerms)) return Side::kUnclear;  // NaN too
  // Each double term lies within a relative (4.1 A + 9) 2^-53 of the extended one, A
  // being the largest exponent in magnitude (the arguments' rounding, which exp turns
  // into a relative error A times larger, a few more roundings and the library's exp
  // within one ulp; a split exponential adds its second factor's share and one
  // product); the bound allows several times that. What underflow loses is below
  // 10 m^-3, far inside the spare tolerance between 2e8 here and the exact test's 1e8.
  const double bound = (largestArgument + 4) * 0x1p-48 * terms;
  const double net = positive - negative;
  if (!(std::fabs(net) > bound + 2 * kToleranceM3)) return Side::kUnclear;
  return net > 0 ? Side::kBelowRoot : Side::kAboveRoot;
}

ResultRecord SolveFermiLevel(const SIParameters& si, const MaterialConstants& c, SolverWorkingValues& w, double T) {
  const TemperatureTerms terms = ComputeTemperatureTerms(c, T);
  const ClearSideTerms look = PrepareClearSide(si, c, terms);
  w.Ec = terms.Ec;
  w.Emax = w.Ec;
  w.Emin = c.Ev;
  w.iterationCounter = 1;
  // The densities of the last midpoint the extended sums decided, when the
  // bisection ends on it: the same expressions, not worked out twice.
  bool densitiesKnown = false;
  Extended electrons = 0, holes = 0;
  while (w.iterationCounter <= kMaxMidpoints) {
    w.EF = StoreDouble((Extended(w.Emax) + w.Emin) * 0.5L);
    // Away from the root the double-precision look decides the midpoint alone.
    const Side side = ClearSide(look, w.EF);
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
    if (std::fabs(difference) <= kToleranceM3) {
      densitiesKnown = true;
      electrons = totals.electrons;
      holes = totals.holes;
      break;
    }
    w.iterationCounter = w.iterationCounter + 1;
  }
  const double n = StoreDouble(densitiesKnown ? electrons : ElectronDensity(c, terms, w.EF));
  const double p = StoreDouble(densitiesKnown ? holes : HoleDensity(c, terms, w.EF));
  w.nScaled = StoreDouble(Extended(n) * units::kPerM3ToPerCm3);
  w.pScaled = StoreDouble(Extended(p) * units::kPerM3ToPerCm3);
  w.EFeV = StoreDouble(Extended(w.EF) * (1 / Extended(c.q)));
  return ResultRecord{T, w.EFeV, w.nScaled, w.pScaled};
}

ResultRecord SolveFermiLevel(SimulationState& s, double T) { return SolveFermiLevel(s.si, s.constants, s.solver, T); }

}  // namespace carrier
