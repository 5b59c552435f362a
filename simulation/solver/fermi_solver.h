#pragma once
// The Fermi-level bisection at one temperature, with its double-precision
// pre-decision of midpoints far from the root.
#include <cstddef>
#include <limits>

#include "simulation/model/carrier_model.h"

namespace carrier {

// The same balance in double precision, cheap enough to look at every midpoint
// first. Far from the root it shows beyond doubt on which side of the root EF lies
// and that the tolerance is not met; the extended sums would move the same bound,
// so only midpoints near the root need them. kUnclear whenever in any doubt.
enum class Side { kUnclear, kBelowRoot, kAboveRoot };
Side ClearSide(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF);

// What the look needs of one temperature, worked out once for all its midpoints:
// each dopant's exponential splits into a factor of the level alone, exp(Ed/kT)
// or exp(Ea/kT), and one of EF shared by every species, so that a midpoint costs
// two exponentials instead of six.
struct ClearSideTerms {
  // An exponent's argument as an unevaluated sum high + low, within some 2^-100
  // of the exact quotient: its exponential carries no rounding of the argument.
  struct Argument {
    double high = 0, low = 0;
  };
  struct Dopant {
    double density = 0;      // m^-3; 0: the species is absent
    Argument levelArgument;  // Ed/kT or Ea/kT
    double levelFactor = 0;  // exp(levelArgument); 0 where it is not a normal double
  };
  double Ec = 0, Ev = 0;
  Argument kT;  // k T exactly
  double electronPrefactor = 0, holePrefactor = 0;

  Dopant acceptors[2], donors[2];
  // The prefactors and densities summed: no density exceeds it with EF in the gap.
  double largestTotal = 0;
  // Every density at least 0: only then does the balance fall with EF, as the
  // bracket relies on. The fields accept negative ones.
  bool balanceFalls = true;
  double gD = 2, gA = 4;
  bool fermiDirac = false;
  bool relativeTolerance = false;
  bool usable = true;  // false: the look never decides
};
ClearSideTerms PrepareClearSide(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t);
Side ClearSide(const ClearSideTerms& t, double EF);
// Close to the root, where ClearSide is unclear: the side of a midpoint at which the
// extended sums would surely meet the tolerance and stop; kUnclear in any doubt.
Side SureStop(const ClearSideTerms& t, double EF);

// Where the look has already placed the root: a midpoint at or below `below` lies
// below it, one at or above `above` above it, with the tolerance unmet, as surely
// as if the look had decided that midpoint itself (the balance falls
// monotonically in EF). Found by Newton's steps from a guess such as the root of a
// nearby temperature; a poor or NaN guess only finds less.
struct RootBracket {
  double below = -std::numeric_limits<double>::infinity();
  double above = std::numeric_limits<double>::infinity();
};
RootBracket BracketRoot(const ClearSideTerms& t, double guessEF);
// The same within the bisection's interval [low, high].
RootBracket BracketRoot(const ClearSideTerms& t, double guessEF, double low, double high);

// The interval the bisection starts from. [Ev, Ec] for the default choice, as the
// model has it. For any other, where the balance keeps its sign across the gap the
// root lies inside a band: the interval moves out beyond that band edge, in
// widths of kFirstWideningKT kT doubled until the balance changes sign (at most
// kMaxWidenings times). An end is `verified` where the balance there was seen on
// its side of the root; the default's ends never are, and the outer end of a
// widening that found no sign change is not. The look, where given, decides the
// ends it is sure of; every other end is decided by the extended sums.
struct FermiInterval {
  double low = 0, high = 0;  // J
  bool lowVerified = false, highVerified = false;
};
FermiInterval FermiLevelInterval(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t,
                                 const ClearSideTerms* look);
constexpr double kFirstWideningKT = 4;
constexpr int kMaxWidenings = 24;

// Bisects for EF at T; leaves Ec, Emin, Emax, EF and iterationCounter in the given
// working values (all but T), as far as it got when it throws. balanceUnmet says
// whether the record it returns fails the tolerance (midpoints run out, or no root
// in reach): never silently. The guess (J) only
// saves work: every midpoint and the result are the same with any guess.
ResultRecord SolveFermiLevel(const SIParameters& si, const MaterialConstants& c, SolverWorkingValues& w, double T,
                             double guessEF = std::numeric_limits<double>::quiet_NaN());
ResultRecord SolveFermiLevel(SimulationState& s, double T, double guessEF = std::numeric_limits<double>::quiet_NaN());

// SolveFermiLevel for T[0], T[1], ... into w[i] and records[i], the first from
// guessEF and each later one from a guess near the root before it: every record
// and working value the same, bit for bit. The midpoints that the bracket
// decides run for kSolveBatch temperatures side by side. Throws as some failing
// temperature would, leaving the working values undefined: a caller that needs
// them solves that run again one by one.
constexpr std::size_t kSolveBatch = 8;
void SolveFermiLevels(const SIParameters& si, const MaterialConstants& c, const double* T, std::size_t count,
                      double guessEF, SolverWorkingValues* w, ResultRecord* records);

// The last three roots against T, and the next guess from them: Newton's divided
// differences, the parabola where three are known, else the line, else the last
// root or the first guess. A sweep's thread keeps one from claim to claim.
class RootTrail {
 public:
  explicit RootTrail(double guess = std::numeric_limits<double>::quiet_NaN()) : last_(guess) {}
  double Guess(double T) const;
  // Roots at rising T only: one that is not finite, or at a T not beyond the last
  // one added, is left out.
  void Add(double T, double root);

 private:
  double T_[3] = {}, root_[3] = {};
  double last_;
  double firstDifference_ = 0, secondDifference_ = 0;
  int known_ = 0;
};

// The same, the guesses from the trail and the roots added to it.
void SolveFermiLevels(const SIParameters& si, const MaterialConstants& c, const double* T, std::size_t count,
                      RootTrail& trail, SolverWorkingValues* w, ResultRecord* records);

// The bisection's midpoint as the model forms it, StoreDouble((Extended(high) +
// low) * 0.5L), in double arithmetic wherever that is the same double.
double BisectionMidpoint(double low, double high);

// Whether every midpoint a bisection of [low, high] can form, from the first to
// the kMaxMidpoints-th, is double arithmetic's (low + high) * 0.5: then the
// midpoints of that interval need no test of their own.
bool EveryMidpointInDouble(double low, double high);

constexpr int kMaxMidpoints = 100;
constexpr double kToleranceM3 = 1e8;  // |positive - negative| in m^-3 that ends the bisection
// For every other material, statistics or ionisation model: |positive - negative|
// at most this share of positive + negative ends it, whatever the densities' size.
constexpr double kRelativeTolerance = 1e-11;

}  // namespace carrier
