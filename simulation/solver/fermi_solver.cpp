#include "simulation/solver/fermi_solver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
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
constexpr double kHalfUlp = 0x1p-53;
constexpr double kLookRoundings = 20;                    // half-ulps: the look's 15, a third more to spare
constexpr double kLookPerArgument = 0x1p-5;              // per unit of A: nine times the extended sums'
constexpr double kLookFermiDiracRoundings = 160;         // with GSL's F_1/2 at two nearby arguments
constexpr double kLookFermiDiracPerArgument = 4;         // both sides round eta to double for GSL
constexpr double kLookLostFactor = 4;                    // times what underflow or overflow may lose
constexpr double kLookToleranceFactor = 2;               // |net| beyond twice the tolerance: never a stop,
constexpr double kLookTightToleranceFactor = 1.0625;     // nor beyond 1.0625 times where bound <= 2^-5 terms
constexpr double kLookAbsoluteToleranceFactor = 1.0625;  // nor beyond 1.0625e8 m^-3 against 1e8
constexpr double kLookStopShare = 0.999;                 // of the tolerance: below it, surely a stop

using Argument = ClearSideTerms::Argument;

// a + b exactly, as high + low.
Argument ExactSum(double a, double b) {
  const double sum = a + b;
  const double bPart = sum - a;
  return {sum, (a - (sum - bPart)) + (b - bPart)};
}

Argument Sum(const Argument& a, const Argument& b) {
  Argument sum = ExactSum(a.high, b.high);
  sum.low += a.low + b.low;
  return sum;
}

// numerator / kT: the high part's remainder is exact with a fused multiply-add,
// so the pair lies within a few 2^-104 relative of the exact quotient.
Argument Divided(const Argument& numerator, const Argument& kT) {
  const double quotient = numerator.high / kT.high;
  const double remainder = std::fma(-quotient, kT.high, numerator.high);
  return {quotient, (remainder + numerator.low - quotient * kT.low) / kT.high};
}

// exp(high + low) as exp(high) (1 + low): |low| stays below 2^-37 for every
// argument the look accepts, so the next term of the series is below 2^-75.
double Exponential(const Argument& x) {
  const double e = std::exp(x.high);
  return std::isfinite(e) ? std::fma(e, x.low, e) : e;
}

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
  const double kT = c.k * t.T;
  p.kT = {kT, std::fma(c.k, t.T, -kT)};
  p.electronPrefactor = static_cast<double>(t.electronPrefactor);
  p.holePrefactor = static_cast<double>(t.holePrefactor);
  auto dopant = [&](const Argument& level, double density) {
    ClearSideTerms::Dopant d;
    d.density = density;
    if (density == 0) return d;  // never looked at
    d.levelArgument = Divided(level, p.kT);
    const double factor = Exponential(d.levelArgument);
    // A factor that overflowed, underflowed or lost precision as a subnormal
    // sends every midpoint of this species to the direct exponential.
    d.levelFactor = std::isnormal(factor) ? factor : 0;
    return d;
  };
  // Acceptor levels stand Ea above Ev (0 unless the gap narrows).
  p.acceptors[0] = dopant(ExactSum(si.Ea1, c.Ev), si.Na1);
  p.acceptors[1] = dopant(ExactSum(si.Ea2, c.Ev), si.Na2);
  p.donors[0] = dopant({si.Ed1, 0}, si.Nd1);
  p.donors[1] = dopant({si.Ed2, 0}, si.Nd2);
  p.largestTotal = p.electronPrefactor + p.holePrefactor + si.Na1 + si.Na2 + si.Nd1 + si.Nd2;
  p.balanceFalls = si.Na1 >= 0 && si.Na2 >= 0 && si.Nd1 >= 0 && si.Nd2 >= 0;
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
  // Where the extended sums would meet the tolerance here, on this side of the
  // root; kUnclear otherwise, and always where `side` is decided.
  Side stopSide = Side::kUnclear;
  double net = 0;     // positive - negative, m^-3
  double margin = 0;  // |net| beyond this decides
  double bound = 0;   // the look's own error, part of margin
  double slope = 0;   // m^-3 per J, negative
};

// The look's sums at one EF, before its verdict.
struct LookSums {
  double positive = 0, negative = 0;
  double terms = 0;            // the magnitudes of the densities summed
  double lost = 0;             // what underflow or overflow may lose (relative tolerance only)
  double largestArgument = 0;  // A
  double steepness = 0;        // -slope * kT, where asked for
};

// Each double term lies within a relative (15 + A/290) 2^-53 of the extended one,
// A being the largest exponent in magnitude; the bound allows twice that or more,
// and the margin 1.0625 or 2 times the tolerance on top, so that a decided side is
// the extended sums' side with their tolerance unmet (docs/solver.md, section 2).
LookResult Verdict(const ClearSideTerms& t, const LookSums& s) {
  LookResult r;
  if (!(s.largestArgument <= kLargestArgument && s.terms <= kLargestTerms)) return r;  // NaN too
  const double relative = t.fermiDirac ? kLookFermiDiracRoundings + kLookFermiDiracPerArgument * s.largestArgument
                                       : kLookRoundings + kLookPerArgument * s.largestArgument;
  const double bound = relative * kHalfUlp * s.terms + kLookLostFactor * s.lost;
  r.bound = bound;
  r.net = s.positive - s.negative;
  const double relativeFactor = bound <= 0x1p-5 * s.terms ? kLookTightToleranceFactor : kLookToleranceFactor;
  r.margin = bound + (t.relativeTolerance ? relativeFactor * kRelativeTolerance * s.terms
                                          : kLookAbsoluteToleranceFactor * kToleranceM3);
  r.slope = -s.steepness / t.kT.high;
  const Side sign = r.net > 0 ? Side::kBelowRoot : Side::kAboveRoot;
  if (std::fabs(r.net) > r.margin) {
    r.side = sign;
  } else if (std::fabs(r.net) > bound) {
    // The extended net has this sign; and within the tolerance with room to spare
    // for its rounding to double or for the roundings of its own test, it stops.
    const double tolerance =
        t.relativeTolerance ? kRelativeTolerance * (s.positive + s.negative - bound) : kToleranceM3;
    if (std::fabs(r.net) + bound <= kLookStopShare * tolerance) r.stopSide = sign;
  }
  return r;
}

template <bool kWithSlope>
LookResult Look(const ClearSideTerms& t, double EF) {
  if (!t.usable) return LookResult();
  LookSums s;
  auto exponential = [&](const Argument& argument) {
    s.largestArgument = std::max(s.largestArgument, std::fabs(argument.high));
    return Exponential(argument);
  };
  // The electrons' and the donors' shared argument, and the holes'.
  const Argument towardsConduction = Divided(ExactSum(EF, -t.Ec), t.kT);
  const Argument fromValence = Divided(ExactSum(t.Ev, -EF), t.kT);
  const double electronFactor = exponential(towardsConduction);
  const double holeFactor = exponential(fromValence);
  // The acceptors' shared factor is exp(-EF/kT): the holes' one where Ev = 0.
  const Argument acceptorArgument = Divided({-EF, 0}, t.kT);
  const double acceptorFactor = t.Ev == 0 ? holeFactor : exponential(acceptorArgument);
  double electronOccupancy = electronFactor, holeOccupancy = holeFactor;
  double electronSteepness = electronFactor, holeSteepness = holeFactor;  // d(occupancy)/d(eta)
  if (t.fermiDirac) {
    electronOccupancy = FermiDiracHalfDouble(towardsConduction.high, electronFactor);
    holeOccupancy = FermiDiracHalfDouble(fromValence.high, holeFactor);
    if (kWithSlope) {
      electronSteepness = FermiDiracMinusHalfDouble(towardsConduction.high, electronFactor);
      holeSteepness = FermiDiracMinusHalfDouble(fromValence.high, holeFactor);
    }
  }
  const double n = t.electronPrefactor * electronOccupancy;
  const double p = t.holePrefactor * holeOccupancy;
  s.positive = p;
  s.negative = n;
  s.terms = p + n;
  if (kWithSlope) s.steepness = t.electronPrefactor * electronSteepness + t.holePrefactor * holeSteepness;
  // What underflow or overflow in double may lose against the extended sums: a
  // density whose factor is no normal double, an ionised species whose
  // denominator overflowed. Only a relative tolerance needs it counted.
  if (t.relativeTolerance) {
    if (!std::isnormal(electronOccupancy)) s.lost += t.electronPrefactor * DBL_MIN;
    if (!std::isnormal(holeOccupancy)) s.lost += t.holePrefactor * DBL_MIN;
  }
  // exp(a + b) as exp(a) exp(b) where both factors are normal doubles; otherwise
  // from the summed argument. The split costs one more exponential and a product,
  // counted in the look's roundings; A counts the arguments of both factors, as
  // the extended sums round each.
  auto split = [&](const ClearSideTerms::Dopant& d, double sharedFactor, const Argument& shared) {
    s.largestArgument = std::max(s.largestArgument, std::fabs(d.levelArgument.high));
    if (d.levelFactor != 0 && std::isnormal(sharedFactor)) return sharedFactor * d.levelFactor;
    return exponential(Sum(d.levelArgument, shared));
  };
  auto ionise = [&](const ClearSideTerms::Dopant& d, double e, double g, double& side) {
    const double denominator = e * g + 1;
    const double ionised = d.density / denominator;
    side += ionised;
    s.terms += std::fabs(ionised);
    if (kWithSlope) s.steepness += ionised - ionised * (ionised / d.density);
    // A denominator beyond the doubles (e near DBL_MAX is enough once times g)
    // leaves at most N/DBL_MAX out; a subnormal quotient is off by less than DBL_MIN.
    if (t.relativeTolerance && (std::isinf(denominator) || !std::isnormal(ionised)))
      s.lost += std::fabs(d.density) / DBL_MAX + DBL_MIN;
  };
  for (const ClearSideTerms::Dopant& d : t.acceptors) {
    if (d.density == 0) continue;
    ionise(d, split(d, acceptorFactor, acceptorArgument), t.gA, s.negative);
  }
  for (const ClearSideTerms::Dopant& d : t.donors) {
    if (d.density == 0) continue;
    ionise(d, split(d, electronFactor, towardsConduction), t.gD, s.positive);
  }
  return Verdict(t, s);
}

}  // namespace

Side ClearSide(const ClearSideTerms& t, double EF) { return Look<false>(t, EF).side; }

Side SureStop(const ClearSideTerms& t, double EF) { return Look<false>(t, EF).stopSide; }

RootBracket BracketRoot(const ClearSideTerms& t, double guessEF) { return BracketRoot(t, guessEF, t.Ev, t.Ec); }

// Why a midpoint outside the bracket may be set without evaluation: docs/solver.md, section 3.
RootBracket BracketRoot(const ClearSideTerms& t, double guessEF, double low, double high) {
  RootBracket known;
  // Only where no midpoint can overflow a double or make a NaN, so that skipping
  // the extended sums of a midpoint outside the bracket skips no error either:
  // with EF between the band edges no density exceeds its prefactor or its N, and
  // an interval widened into a band ends where the balance first changed sign, its
  // densities finite in extended precision. And only where the balance falls with
  // EF: a negative density's term rises with it, and a side seen at one point says
  // nothing of the points beyond.
  if (!(high > low) || !(t.largestTotal <= kLargestTerms) || !std::isfinite(guessEF) || !t.balanceFalls) return known;
  auto record = [&](double EF, const LookResult& r) {
    if (r.side == Side::kBelowRoot) known.below = std::max(known.below, EF);
    if (r.side == Side::kAboveRoot) known.above = std::min(known.above, EF);
  };
  // Newton's steps from the guess (the root of a nearby temperature) until the look
  // can no longer tell the side, or until the next step's root is close enough to
  // look either side of it at once.
  double EF = std::min(std::max(guessEF, low), high);
  LookResult r;
  double centre = EF, reach = 0;
  for (int step = 0;; ++step) {
    r = Look<true>(t, EF);
    record(EF, r);
    if (r.side == Side::kUnclear || step == 8) break;
    const double lowest = std::max(known.below, low), highest = std::min(known.above, high);
    double next = EF - r.net / r.slope;
    if (next > lowest && next < highest && r.slope < 0) {
      // Newton's error after a step of d is about d^2/(2 kT) where no term curves
      // faster than exp(EF/kT). The look is clear where the exact |net| exceeds
      // margin + bound, and this step's own net was off by up to bound: points that
      // far and a little more either side of the step's end, and an ulp, are clear.
      // A wrong estimate only costs looks (docs/solver.md, section 3).
      const double error = (next - EF) * (next - EF) / t.kT.high;
      const double unsure = (r.margin + 2 * r.bound) / -r.slope;
      if (error <= 0.25 * unsure) {
        centre = next;
        reach = 1.0625 * unsure + 2 * error + std::fabs(next) * 0x1p-52;
        break;
      }
    }
    if (!(next > lowest && next < highest)) next = 0.5 * (lowest + highest);
    if (!(next > lowest && next < highest)) return known;
    EF = next;
  }
  if (reach == 0) {
    if (r.side != Side::kUnclear || !(r.slope < 0)) return known;
    centre = EF;
    reach = 2 * r.margin / -r.slope + std::fabs(EF) * 0x1p-50;
  }
  // Then a point clearly on each side, just beyond where the look is unsure.
  for (int attempt = 0; attempt < 4; ++attempt, reach *= 4) {
    if (known.below < centre - reach) record(centre - reach, Look<false>(t, centre - reach));
    if (known.above > centre + reach) record(centre + reach, Look<false>(t, centre + reach));
    if (known.below >= centre - reach && known.above <= centre + reach) break;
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

namespace {

// The model's midpoint, StoreDouble((Extended(high) + low) * 0.5L), kept for
// bit-identity. Where neither end exceeds the other 1024-fold in magnitude, or
// one is 0, and both lie well inside the normal range, their sum is exact in the
// extended format; its one rounding to double is then double arithmetic's own
// (docs/solver.md, section 6).
inline double Midpoint(double low, double high) {
  const double a = std::fabs(low), b = std::fabs(high);
  const double smaller = std::min(a, b), larger = std::max(a, b);
  if (larger >= 0x1p-1000 && larger <= 0x1p1000 && (smaller == 0 || (smaller >= 0x1p-1000 && larger <= 1024 * smaller)))
    return (low + high) * 0.5;
  return StoreDouble((Extended(high) + low) * 0.5L);
}

}  // namespace

double BisectionMidpoint(double low, double high) { return Midpoint(low, high); }

namespace {

// The midpoints the bracket decides, kept in registers; stops before the first it
// does not decide, or when the midpoints run out.
void RunBracketedMidpoints(SolverWorkingValues& w, const RootBracket& known) {
  double low = w.Emin, high = w.Emax, EF = w.EF, counter = w.iterationCounter;
  while (counter <= kMaxMidpoints) {
    const double midpoint = Midpoint(low, high);
    const bool below = midpoint <= known.below;
    if (!below && !(midpoint >= known.above)) break;
    EF = midpoint;
    low = below ? midpoint : low;
    high = below ? high : midpoint;
    counter += 1;
  }
  w.Emin = low;
  w.Emax = high;
  w.EF = EF;
  w.iterationCounter = counter;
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

namespace {

// One temperature's solve between its phases.
struct SolveSetUp {
  TemperatureTerms terms;
  ClearSideTerms look;
  FermiInterval interval;
  RootBracket known;
};

// Everything before the first midpoint.
SolveSetUp SetUpSolve(const SIParameters& si, const MaterialConstants& c, SolverWorkingValues& w, double T,
                      double guessEF) {
  SolveSetUp u;
  u.terms = ComputeTemperatureTerms(c, T);
  // Where the material's gap has closed the model has no semiconductor to speak of:
  // refused rather than solved into a Fermi level below the valence band.
  if (!(u.terms.Ec > c.Ev)) {
    CommandError e(UserText("carrier", "この温度ではバンドギャップが閉じています。"));
    e.AddDetail("T", FormatPrintfG(T) + " K");
    e.AddDetail(detail_labels::kCause,
                UserText("carrier", "Eg(T) が 0 以下です: 温度を下げるか材料を見直してください"));
    throw e;
  }
  u.look = PrepareClearSide(si, c, u.terms);
  w.Ec = u.terms.Ec;
  w.balanceUnmet = false;
  u.interval = FermiLevelInterval(si, c, u.terms, &u.look);
  u.known = BracketRoot(u.look, guessEF, u.interval.low, u.interval.high);
  w.Emax = u.interval.high;
  w.Emin = u.interval.low;
  w.iterationCounter = 1;
  return u;
}

// The midpoints from wherever the bracket's left them, and the record.
ResultRecord FinishSolve(const SIParameters& si, const MaterialConstants& c, SolverWorkingValues& w, double T,
                         const SolveSetUp& u) {
  // The densities of the last midpoint the extended sums decided, when the
  // bisection ends on it: the same expressions, not worked out twice.
  bool densitiesKnown = false, toleranceMet = false;
  Extended electrons = 0, holes = 0;
  for (;;) {
    RunBracketedMidpoints(w, u.known);
    if (w.iterationCounter > kMaxMidpoints) break;
    w.EF = Midpoint(w.Emin, w.Emax);
    // Away from the root the double-precision look decides the midpoint alone,
    // and close to it may tell that the extended sums would stop here: then only
    // the densities are needed (section 2 of docs/solver.md).
    const LookResult look = Look<false>(u.look, w.EF);
    if (look.side != Side::kUnclear) {
      (look.side == Side::kBelowRoot ? w.Emin : w.Emax) = w.EF;
      w.iterationCounter = w.iterationCounter + 1;
      continue;
    }
    if (look.stopSide != Side::kUnclear) {
      (look.stopSide == Side::kBelowRoot ? w.Emin : w.Emax) = w.EF;
      toleranceMet = true;
      break;
    }
    const ChargeTotals totals = ChargeBalance(si, c, u.terms, w.EF);
    if (std::isnan(totals.positiveCharge) || std::isnan(totals.negativeCharge)) throw FloatInvalidError();
    if (totals.positiveCharge > totals.negativeCharge) {
      w.Emin = w.EF;
    } else if (totals.positiveCharge < totals.negativeCharge) {
      w.Emax = w.EF;
    }
    // Rounded to double before the absolute test, as the model does: kept for bit-identity.
    const double difference = StoreDouble(totals.positiveCharge - totals.negativeCharge);
    if (c.relativeTolerance ? WithinRelativeTolerance(totals) : std::fabs(difference) <= kToleranceM3) {
      densitiesKnown = toleranceMet = true;
      electrons = totals.electrons;
      holes = totals.holes;
      break;
    }
    w.iterationCounter = w.iterationCounter + 1;
  }
  // Midpoints that ran out with the tolerance unmet have still closed in on the root
  // to the last bit, unless an end of the interval was never seen beyond the root:
  // then the root may lie outside it and EF sits on that end.
  w.balanceUnmet = !toleranceMet && ((w.Emin == u.interval.low && !u.interval.lowVerified) ||
                                     (w.Emax == u.interval.high && !u.interval.highVerified));
  const double n = StoreDouble(densitiesKnown ? electrons : ElectronDensity(c, u.terms, w.EF));
  const double p = StoreDouble(densitiesKnown ? holes : HoleDensity(c, u.terms, w.EF));
  w.nScaled = StoreDouble(Extended(n) * units::kPerM3ToPerCm3);
  w.pScaled = StoreDouble(Extended(p) * units::kPerM3ToPerCm3);
  w.EFeV = StoreDouble(Extended(w.EF) * (1 / Extended(c.q)));
  return ResultRecord{T, w.EFeV, w.nScaled, w.pScaled};
}

// Two doubles side by side in the compiler's vector extension: an SSE2 register
// here, whatever the target offers elsewhere, plain code at worst.
constexpr std::size_t kLanes = 2;  // AnyLane() reads both
constexpr std::size_t kVectors = kSolveBatch / kLanes;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
using LaneMask = std::int64_t __attribute__((vector_size(kLanes * sizeof(std::int64_t))));

Lanes Select(LaneMask take, Lanes a, Lanes b) {
  return reinterpret_cast<Lanes>((reinterpret_cast<LaneMask>(a) & take) | (reinterpret_cast<LaneMask>(b) & ~take));
}

bool AnyLane(LaneMask m) { return (m[0] | m[1]) != 0; }

// Midpoint() in every lane: the double sum where it is the model's, else the
// model's own expression for that lane.
Lanes Midpoints(Lanes low, Lanes high) {
  const LaneMask signBit = LaneMask{} + INT64_MIN;
  const Lanes a = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(low) & ~signBit);
  const Lanes b = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(high) & ~signBit);
  const LaneMask aSmaller = a < b;
  const Lanes smaller = Select(aSmaller, a, b), larger = Select(aSmaller, b, a);
  const LaneMask inRange = (larger >= 0x1p-1000) & (larger <= 0x1p1000);
  const LaneMask exact = inRange & ((smaller == 0) | ((smaller >= 0x1p-1000) & (larger <= 1024 * smaller)));
  Lanes midpoint = (low + high) * 0.5;
  if (AnyLane(~exact)) {
    for (std::size_t i = 0; i < kLanes; ++i) {
      if (!exact[i]) midpoint[i] = Midpoint(low[i], high[i]);
    }
  }
  return midpoint;
}

// The bracket-decided midpoints of kLanes temperatures, one per lane.
struct LaneChain {
  Lanes low{}, high{}, EF{}, counter{}, below{}, above{};
  LaneMask active{};

  // One midpoint in every lane still running; false once none is.
  bool Step() {
    const Lanes midpoint = Midpoints(low, high);
    const LaneMask isBelow = midpoint <= below;
    active &= (counter <= kMaxMidpoints) & (isBelow | (midpoint >= above));
    low = Select(active & isBelow, midpoint, low);
    high = Select(active & ~isBelow, midpoint, high);
    EF = Select(active, midpoint, EF);
    counter += Select(active, Lanes{} + 1, Lanes{});
    return AnyLane(active);
  }
};

// The same chains where every midpoint is double arithmetic's and each bracket
// is ordered: a lane whose midpoint falls inside its bracket moves neither end,
// so it forms the same midpoint again and stays put without a mask of its own.
// The lanes start from one count, so that running out of midpoints is a count of
// steps; EF is left for the caller (the lone loop's where they ran out).
struct ExactLaneChain {
  Lanes low{}, high{}, below{}, above{};
  LaneMask moves{};

  // One midpoint in every lane; the lanes that moved.
  LaneMask Step() {
    const Lanes midpoint = (low + high) * 0.5;
    const LaneMask isBelow = midpoint <= below, isAbove = midpoint >= above;
    low = Select(isBelow, midpoint, low);
    high = Select(isAbove, midpoint, high);
    moves -= isBelow | isAbove;
    return isBelow | isAbove;
  }
};

}  // namespace

// Midpoint's test holds for every pair inside: where both ends lie on one side of
// 0 within 1024-fold, every inner pair does too; where one end is 0, the pairs are
// [0, high/2^k] until the first step away from 0, then within 2-fold
// (docs/solver.md, section 6).
bool EveryMidpointInDouble(double low, double high) {
  const double a = std::fabs(low), b = std::fabs(high);
  const double smaller = std::min(a, b), larger = std::max(a, b);
  if (!(larger <= 0x1p1000)) return false;
  // 2^-890 halved kMaxMidpoints + 1 times stays above 2^-1000.
  if (smaller == 0) return larger >= 0x1p-890;
  return (low > 0 || high < 0) && smaller >= 0x1p-1000 && larger <= 1024 * smaller;
}

namespace {

// Each temperature's ends and bracket in its lane; spare lanes repeat the first
// and are never stored.
template <typename Chain>
void LoadLanes(Chain (&chains)[kVectors], const SolverWorkingValues* w, const SolveSetUp* u, std::size_t count) {
  for (std::size_t i = 0; i < kSolveBatch; ++i) {
    const std::size_t from = i < count ? i : 0;
    Chain& c = chains[i / kLanes];
    const std::size_t lane = i % kLanes;
    c.low[lane] = w[from].Emin;
    c.high[lane] = w[from].Emax;
    c.below[lane] = u[from].known.below;
    c.above[lane] = u[from].known.above;
  }
}

bool ExactLanesApply(const SolverWorkingValues* w, const SolveSetUp* u, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!EveryMidpointInDouble(w[i].Emin, w[i].Emax) || !(u[i].known.below < u[i].known.above) ||
        !(w[i].iterationCounter == w[0].iterationCounter))
      return false;
  }
  return w[0].iterationCounter >= 1 && w[0].iterationCounter <= kMaxMidpoints;
}

void RunExactLanes(SolverWorkingValues* w, const SolveSetUp* u, std::size_t count) {
  static_assert(kVectors == 4, "four chains of lanes");
  ExactLaneChain chains[kVectors];
  LoadLanes(chains, w, u, count);
  ExactLaneChain c0 = chains[0], c1 = chains[1], c2 = chains[2], c3 = chains[3];
  // A lane moves at most once a step, and none moves again once still.
  const int steps = static_cast<int>(kMaxMidpoints - w[0].iterationCounter) + 1;
  for (int step = 0; step < steps; ++step) {
    const LaneMask moved = c0.Step() | c1.Step() | c2.Step() | c3.Step();
    if (!AnyLane(moved)) break;
  }
  chains[0] = c0, chains[1] = c1, chains[2] = c2, chains[3] = c3;
  for (std::size_t i = 0; i < count; ++i) {
    const ExactLaneChain& c = chains[i / kLanes];
    const std::size_t lane = i % kLanes;
    const double counter = w[i].iterationCounter + static_cast<double>(c.moves[lane]);
    if (counter > kMaxMidpoints) {
      RunBracketedMidpoints(w[i], u[i].known);  // for its EF: rare
      continue;
    }
    w[i].Emin = c.low[lane];
    w[i].Emax = c.high[lane];
    w[i].iterationCounter = counter;
  }
}

// RunBracketedMidpoints for several temperatures at once: each midpoint waits on
// the one before it, so the temperatures' chains run side by side in vector
// lanes, without a branch on the side. Each temperature takes exactly its own steps.
void RunBracketedMidpointsTogether(SolverWorkingValues* w, const SolveSetUp* u, std::size_t count) {
  if (ExactLanesApply(w, u, count)) {
    RunExactLanes(w, u, count);
    return;
  }
  static_assert(kVectors == 4, "four chains of lanes");
  LaneChain chains[kVectors];
  LoadLanes(chains, w, u, count);
  for (std::size_t i = 0; i < kSolveBatch; ++i) {
    const std::size_t from = i < count ? i : 0;
    LaneChain& c = chains[i / kLanes];
    c.EF[i % kLanes] = w[from].EF;
    c.counter[i % kLanes] = w[from].iterationCounter;
    c.active[i % kLanes] = i < count ? -1 : 0;
  }
  for (bool runs = true; runs;) {
    bool any = false;
    for (LaneChain& c : chains) any |= c.Step();
    runs = any;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const LaneChain& c = chains[i / kLanes];
    const std::size_t lane = i % kLanes;
    w[i].Emin = c.low[lane];
    w[i].Emax = c.high[lane];
    w[i].EF = c.EF[lane];
    w[i].iterationCounter = c.counter[lane];
  }
}

}  // namespace

ResultRecord SolveFermiLevel(const SIParameters& si, const MaterialConstants& c, SolverWorkingValues& w, double T,
                             double guessEF) {
  const SolveSetUp u = SetUpSolve(si, c, w, T, guessEF);
  return FinishSolve(si, c, w, T, u);
}

void SolveFermiLevels(const SIParameters& si, const MaterialConstants& c, const double* T, std::size_t count,
                      double guessEF, SolverWorkingValues* w, ResultRecord* records) {
  RootTrail trail(guessEF);
  SolveFermiLevels(si, c, T, count, trail, w, records);
}

void SolveFermiLevels(const SIParameters& si, const MaterialConstants& c, const double* T, std::size_t count,
                      RootTrail& trail, SolverWorkingValues* w, ResultRecord* records) {
  // Each guess comes from the trail's roots: the middles of their brackets, known
  // before the midpoints and as close as the roots themselves.
  for (std::size_t first = 0; first < count; first += kSolveBatch) {
    const std::size_t n = std::min(kSolveBatch, count - first);
    SolveSetUp u[kSolveBatch];
    for (std::size_t i = 0; i < n; ++i) {
      const double t = T[first + i];
      u[i] = SetUpSolve(si, c, w[first + i], t, trail.Guess(t));
      trail.Add(t, 0.5 * (u[i].known.below + u[i].known.above));
    }
    RunBracketedMidpointsTogether(w + first, u, n);
    for (std::size_t i = 0; i < n; ++i) {
      records[first + i] = FinishSolve(si, c, w[first + i], T[first + i], u[i]);
      // Where no bracket gave a root before the midpoints (the first solve of all,
      // without a guess), the root found is the next one's guess.
      trail.Add(T[first + i], w[first + i].EF);
    }
  }
}

double RootTrail::Guess(double t) const {
  double guess = last_;
  if (known_ >= 2) {
    const double line = root_[0] + (t - T_[0]) * firstDifference_;
    const double parabola = line + (t - T_[0]) * (t - T_[1]) * secondDifference_;
    guess = known_ >= 3 && std::isfinite(parabola) ? parabola : line;
  }
  return std::isfinite(guess) ? guess : last_;
}

void RootTrail::Add(double t, double root) {
  if (!std::isfinite(root) || (known_ > 0 && !(t > T_[0]))) return;
  T_[2] = T_[1], T_[1] = T_[0], T_[0] = t;
  root_[2] = root_[1], root_[1] = root_[0], root_[0] = root;
  last_ = root;
  known_ = std::min(known_ + 1, 3);
  if (known_ >= 2) firstDifference_ = (root_[0] - root_[1]) / (T_[0] - T_[1]);
  if (known_ >= 3) {
    const double older = (root_[1] - root_[2]) / (T_[1] - T_[2]);
    secondDifference_ = (firstDifference_ - older) / (T_[0] - T_[2]);
  }
}

ResultRecord SolveFermiLevel(SimulationState& s, double T, double guessEF) {
  return SolveFermiLevel(s.si, s.constants, s.solver, T, guessEF);
}

}  // namespace carrier
