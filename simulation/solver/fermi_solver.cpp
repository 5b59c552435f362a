#include "simulation/solver/fermi_solver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/model/fermi_dirac.h"

namespace carrier {

namespace {

// The look's bound and margin; docs/solver.md, section 2, derives each.
// Arguments beyond this make the bound meaningless; so do totals beyond
// kLargestTerms, and from there on the extended difference might not fit a double.
constexpr double kLargestArgument = 65536;
constexpr double kLargestTerms = 1e300;
constexpr double kLookUlpScale = 0x1p-48;    // 32 half-ulps of 1 per unit of (A + slack)
constexpr double kLookSlack = 4;             // the roundings that do not grow with A
constexpr double kLookFermiDiracSlack = 12;  // and F_1/2's series or GSL's value on top
constexpr double kLookLostFactor = 4;        // times what underflow or overflow may lose
constexpr double kLookToleranceFactor = 2;   // |net| beyond twice the tolerance: never a stop

// Compared in extended precision: totals far below the smallest double still end
// the bisection at the right place.
bool WithinRelativeTolerance(const ChargeTotals& totals) {
  // Infinite totals would pass the comparison without being neutral.
  return std::isfinite(totals.positiveCharge + totals.negativeCharge) &&
         std::fabs(totals.positiveCharge - totals.negativeCharge) <=
             kRelativeTolerance * (totals.positiveCharge + totals.negativeCharge);
}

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
  // Acceptor levels stand Ea above Ev (0 unless the gap narrows; + 0 is exact).
  p.acceptors[0] = dopant(si.Ea1 + c.Ev, si.Na1);
  p.acceptors[1] = dopant(si.Ea2 + c.Ev, si.Na2);
  p.donors[0] = dopant(si.Ed1, si.Nd1);
  p.donors[1] = dopant(si.Ed2, si.Nd2);
  p.largestTotal = p.electronPrefactor + p.holePrefactor + si.Na1 + si.Na2 + si.Nd1 + si.Nd2;
  p.gD = c.gD;
  p.gA = c.gA;
  p.fermiDirac = c.statistics == Statistics::kFermiDirac;
  p.relativeTolerance = c.relativeTolerance;
  // The doping-dependent ionisation has no quick look: every midpoint of such a
  // run is decided by the extended sums.
  const double densities[] = {si.Nd1, si.Nd2, si.Na1, si.Na2};
  const IonisationModel models[] = {c.donorModel[0], c.donorModel[1], c.acceptorModel[0], c.acceptorModel[1]};
  for (int i = 0; i < 4; ++i) p.usable &= densities[i] == 0 || models[i] == IonisationModel::kIsolatedLevel;
  return p;
}

Side ClearSide(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF) {
  return ClearSide(PrepareClearSide(si, c, t), EF);
}

namespace {

// What the look sees at one EF; the slope d(net)/dEF only where asked for.
struct LookResult {
  Side side = Side::kUnclear;
  double net = 0;     // positive - negative, m^-3
  double margin = 0;  // |net| beyond this decides
  double slope = 0;   // m^-3 per J, negative
};

template <bool kWithSlope>
LookResult Look(const ClearSideTerms& t, double EF) {
  LookResult r;
  if (!t.usable) return r;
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
  double electronOccupancy = electronFactor, holeOccupancy = holeFactor;
  double electronSteepness = electronFactor, holeSteepness = holeFactor;  // d(occupancy)/d(eta)
  if (t.fermiDirac) {
    electronOccupancy = FermiDiracHalfDouble(towardsConduction, electronFactor);
    holeOccupancy = FermiDiracHalfDouble(fromValence, holeFactor);
    if (kWithSlope) {
      electronSteepness = FermiDiracMinusHalfDouble(towardsConduction, electronFactor);
      holeSteepness = FermiDiracMinusHalfDouble(fromValence, holeFactor);
    }
  }
  const double n = t.electronPrefactor * electronOccupancy;
  const double p = t.holePrefactor * holeOccupancy;
  double positive = p, negative = n, terms = p + n;
  double steepness = t.electronPrefactor * electronSteepness + t.holePrefactor * holeSteepness;  // -slope * kT
  // What underflow or overflow in double may lose against the extended sums: a
  // density whose factor is no normal double, an ionised species whose
  // exponential overflowed. Only a relative tolerance needs it counted.
  double lost = 0;
  if (t.relativeTolerance) {
    if (!std::isnormal(electronOccupancy)) lost += t.electronPrefactor * DBL_MIN;
    if (!std::isnormal(holeOccupancy)) lost += t.holePrefactor * DBL_MIN;
  }
  // exp(a + b) as exp(a) exp(b) where both factors are normal doubles; otherwise,
  // and for the largest argument, as the model writes it. The split costs at most
  // the error of one more exponential and a product, well inside the bound below
  // once A counts the arguments of both factors.
  auto split = [&](const ClearSideTerms::Dopant& d, double sharedFactor, double direct) {
    largestArgument = std::max(largestArgument, std::fabs(d.levelArgument));
    if (d.levelFactor != 0 && std::isnormal(sharedFactor)) return sharedFactor * d.levelFactor;
    return exponential(direct);
  };
  auto ionise = [&](const ClearSideTerms::Dopant& d, double e, double g, double& side) {
    const double ionised = d.density / (e * g + 1);
    side += ionised;
    terms += std::fabs(ionised);
    if (kWithSlope) steepness += ionised - ionised * (ionised / d.density);
    if (t.relativeTolerance && std::isinf(e)) lost += std::fabs(d.density) / DBL_MAX;
  };
  for (const ClearSideTerms::Dopant& d : t.acceptors) {
    if (d.density == 0) continue;
    ionise(d, split(d, acceptorFactor, d.levelArgument + acceptorArgument), t.gA, negative);
  }
  for (const ClearSideTerms::Dopant& d : t.donors) {
    if (d.density == 0) continue;
    ionise(d, split(d, electronFactor, towardsConduction + d.levelArgument), t.gD, positive);
  }
  if (!(largestArgument <= kLargestArgument && terms <= kLargestTerms)) return r;  // NaN too
  // Each double term lies within a relative (4.1 A + 9) 2^-53 of the extended one, A
  // being the largest exponent in magnitude; the bound allows eight times that or
  // more, and the margin twice the tolerance, so that a decided side is the
  // extended sums' side with their tolerance unmet (docs/solver.md, section 2).
  const double bound = (largestArgument + (t.fermiDirac ? kLookFermiDiracSlack : kLookSlack)) * kLookUlpScale * terms +
                       kLookLostFactor * lost;
  r.net = positive - negative;
  r.margin = bound + kLookToleranceFactor * (t.relativeTolerance ? kRelativeTolerance * terms : kToleranceM3);
  if (kWithSlope) r.slope = -steepness / kT;
  if (std::fabs(r.net) > r.margin) r.side = r.net > 0 ? Side::kBelowRoot : Side::kAboveRoot;
  return r;
}

}  // namespace

Side ClearSide(const ClearSideTerms& t, double EF) { return Look<false>(t, EF).side; }

RootBracket BracketRoot(const ClearSideTerms& t, double guessEF) { return BracketRoot(t, guessEF, t.Ev, t.Ec); }

// Why a midpoint outside the bracket may be set without evaluation: docs/solver.md, section 3.
RootBracket BracketRoot(const ClearSideTerms& t, double guessEF, double low, double high) {
  RootBracket known;
  // Only where no midpoint can overflow a double or make a NaN, so that skipping
  // the extended sums of a midpoint outside the bracket skips no error either:
  // with EF between the band edges no density exceeds its prefactor or its N, and
  // an interval widened into a band ends where the balance first changed sign, its
  // densities finite in extended precision.
  if (!(high > low) || !(t.largestTotal <= kLargestTerms) || !std::isfinite(guessEF)) return known;
  auto record = [&](double EF, const LookResult& r) {
    if (r.side == Side::kBelowRoot) known.below = std::max(known.below, EF);
    if (r.side == Side::kAboveRoot) known.above = std::min(known.above, EF);
  };
  // Newton's steps from the guess (the root of a nearby temperature) until the look
  // can no longer tell the side, kept inside what is known.
  double EF = std::min(std::max(guessEF, low), high);
  LookResult r;
  for (int step = 0;; ++step) {
    r = Look<true>(t, EF);
    record(EF, r);
    if (r.side == Side::kUnclear || step == 8) break;
    const double lowest = std::max(known.below, low), highest = std::min(known.above, high);
    double next = EF - r.net / r.slope;
    if (!(next > lowest && next < highest)) next = 0.5 * (lowest + highest);
    if (!(next > lowest && next < highest)) return known;
    EF = next;
  }
  if (r.side != Side::kUnclear || !(r.slope < 0)) return known;
  // Then a point clearly on each side, just beyond where the look is unsure.
  double reach = 2 * r.margin / -r.slope + std::fabs(EF) * 0x1p-50;
  for (int attempt = 0; attempt < 4; ++attempt, reach *= 4) {
    if (known.below < EF - reach) record(EF - reach, Look<false>(t, EF - reach));
    if (known.above > EF + reach) record(EF + reach, Look<false>(t, EF + reach));
    if (known.below >= EF - reach && known.above <= EF + reach) break;
  }
  return known;
}

namespace {

// On which side of the root E lies: the look where it is sure, else the extended sums.
Side SideOfRoot(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t,
                const ClearSideTerms* look, double E) {
  if (look != nullptr) {
    const Side side = ClearSide(*look, E);
    if (side != Side::kUnclear) return side;
  }
  const ChargeTotals totals = ChargeBalance(si, c, t, E);
  if (std::isnan(totals.positiveCharge) || std::isnan(totals.negativeCharge)) throw FloatInvalidError();
  if (totals.positiveCharge > totals.negativeCharge) return Side::kBelowRoot;
  if (totals.positiveCharge < totals.negativeCharge) return Side::kAboveRoot;
  return Side::kUnclear;  // the root itself
}

}  // namespace

// docs/solver.md, section 4.
FermiInterval FermiLevelInterval(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t,
                                 const ClearSideTerms* look) {
  FermiInterval interval{c.Ev, t.Ec, false, false};
  if (!c.widenBracket || !(t.Ec > c.Ev)) return interval;
  // Outward from the edge the balance keeps its sign at; +1 into the conduction band.
  auto widen = [&](double edge, double direction, Side beyond) {
    double inner = edge, outer = edge;
    bool reached = false;
    for (int k = 0; k < kMaxWidenings && !reached; ++k) {
      inner = outer;
      outer = StoreDouble(Extended(edge) + direction * Extended(t.kT) * std::ldexp(kFirstWideningKT, k));
      reached = SideOfRoot(si, c, t, look, outer) != beyond;
    }
    return direction > 0 ? FermiInterval{inner, outer, true, reached} : FermiInterval{outer, inner, reached, true};
  };
  if (SideOfRoot(si, c, t, look, t.Ec) == Side::kBelowRoot) return widen(t.Ec, 1, Side::kBelowRoot);
  if (SideOfRoot(si, c, t, look, c.Ev) == Side::kAboveRoot) return widen(c.Ev, -1, Side::kAboveRoot);
  interval.lowVerified = interval.highVerified = true;
  return interval;
}

ResultRecord SolveFermiLevel(const SIParameters& si, const MaterialConstants& c, SolverWorkingValues& w, double T,
                             double guessEF) {
  const TemperatureTerms terms = ComputeTemperatureTerms(c, T);
  // Where the material's gap has closed the model has no semiconductor to speak of:
  // refused rather than solved into a Fermi level below the valence band.
  if (!(terms.Ec > c.Ev)) {
    CommandError e(UserText("carrier", "この温度ではバンドギャップが閉じています。"));
    e.AddDetail("T", FormatPrintfG(T) + " K");
    e.AddDetail(detail_labels::kCause,
                UserText("carrier", "Eg(T) が 0 以下です: 温度を下げるか材料を見直してください"));
    throw e;
  }
  const ClearSideTerms look = PrepareClearSide(si, c, terms);
  w.Ec = terms.Ec;
  w.balanceUnmet = false;
  const FermiInterval interval = FermiLevelInterval(si, c, terms, &look);
  const RootBracket known = BracketRoot(look, guessEF, interval.low, interval.high);
  w.Emax = interval.high;
  w.Emin = interval.low;
  w.iterationCounter = 1;
  // The densities of the last midpoint the extended sums decided, when the
  // bisection ends on it: the same expressions, not worked out twice.
  bool densitiesKnown = false;
  Extended electrons = 0, holes = 0;
  while (w.iterationCounter <= kMaxMidpoints) {
    w.EF = StoreDouble((Extended(w.Emax) + w.Emin) * 0.5L);  // the model's order: kept for bit-identity
    if (w.EF <= known.below || w.EF >= known.above) {
      (w.EF <= known.below ? w.Emin : w.Emax) = w.EF;
      w.iterationCounter = w.iterationCounter + 1;
      continue;
    }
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
    // Rounded to double before the absolute test, as the model does: kept for bit-identity.
    const double difference = StoreDouble(totals.positiveCharge - totals.negativeCharge);
    if (c.relativeTolerance ? WithinRelativeTolerance(totals) : std::fabs(difference) <= kToleranceM3) {
      densitiesKnown = true;
      electrons = totals.electrons;
      holes = totals.holes;
      break;
    }
    w.iterationCounter = w.iterationCounter + 1;
  }
  // Midpoints that ran out with the tolerance unmet have still closed in on the root
  // to the last bit, unless an end of the interval was never seen beyond the root:
  // then the root may lie outside it and EF sits on that end.
  w.balanceUnmet = !densitiesKnown && ((w.Emin == interval.low && !interval.lowVerified) ||
                                       (w.Emax == interval.high && !interval.highVerified));
  const double n = StoreDouble(densitiesKnown ? electrons : ElectronDensity(c, terms, w.EF));
  const double p = StoreDouble(densitiesKnown ? holes : HoleDensity(c, terms, w.EF));
  w.nScaled = StoreDouble(Extended(n) * units::kPerM3ToPerCm3);
  w.pScaled = StoreDouble(Extended(p) * units::kPerM3ToPerCm3);
  w.EFeV = StoreDouble(Extended(w.EF) * (1 / Extended(c.q)));
  return ResultRecord{T, w.EFeV, w.nScaled, w.pScaled};
}

ResultRecord SolveFermiLevel(SimulationState& s, double T, double guessEF) {
  return SolveFermiLevel(s.si, s.constants, s.solver, T, guessEF);
}

}  // namespace carrier
