#include "model.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

ChargeTotals ChargeBalance(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t,
                           double EF) {
  const Extended ef = EF;
  const Extended n = ElectronDensity(c, t, EF);
  const Extended p = HoleDensity(c, t, EF);
  ChargeTotals totals;
  totals.negativeCharge =
      (n + IonisedAcceptors(si.Ea1, si.Na1, ef, t.kT)) + IonisedAcceptors(si.Ea2, si.Na2, ef, t.kT);
  totals.positiveCharge = (p + IonisedDonors(si.Ed1, si.Nd1, ef, t.Ec, t.kT)) +
                          IonisedDonors(si.Ed2, si.Nd2, ef, t.Ec, t.kT);
  return totals;
}

ChargeTotals ChargeBalance(const SimulationState& s, const TemperatureTerms& t, double EF) {
  return ChargeBalance(s.si, s.constants, t, EF);
}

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
  w.nScaled = StoreDouble(Extended(n) * kPerM3ToScaled);
  w.pScaled = StoreDouble(Extended(p) * kPerM3ToScaled);
  w.EFeV = StoreDouble(Extended(w.EF) * (1 / Extended(c.q)));
  return ResultRecord{T, w.EFeV, w.nScaled, w.pScaled};
}

ResultRecord SolveFermiLevel(SimulationState& s, double T) { return SolveFermiLevel(s.si, s.constants, s.solver, T); }

namespace {

constexpr unsigned kMaxHelperThreads = 15;

double NextTemperature(double T) { return StoreDouble(Extended(T) + kTemperatureStepK); }

bool InSweep(double T, double Te) { return Extended(T) <= Extended(Te) + kTemperatureStepK; }

// What solving one temperature leaves: the record, or the error it threw.
struct SolvedStep {
  ResultRecord record;
  SolverWorkingValues values;
  std::exception_ptr error;
};

// The temperatures of a sweep are independent of each other. Helper threads solve
// those ahead of the calling thread, which solves too and hands the records to the
// step action strictly in order. At most kLookahead steps are solved ahead of the
// last one handed out, so a sweep that the step action ends early wastes little.
class ParallelSweep {
 public:
  ParallelSweep(const SimulationState& s, double firstT)
      : si_(s.si), constants_(s.constants), Te_(s.entered.Te), nextT_(firstT) {
    std::fegetenv(&callerFloatEnv_);  // helpers round exactly as the caller does
  }

  ~ParallelSweep() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
  }

  void StartHelpers(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      try {
        helpers_.emplace_back([this] { HelperLoop(); });
      } catch (const std::system_error&) {
        break;  // fewer threads only make it slower
      }
    }
  }

  void Run(SolverWorkingValues& w, const std::function<bool(const ResultRecord&)>& stepAction) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      GenerateTemperatures();
      if (delivered_ == generated_ && sweepEnds_) return;
      Step& front = StepAt(delivered_);
      if (front.solved) {
        const double T = front.T;
        const SolvedStep solved = front.result;
        lock.unlock();
        if (!Deliver(T, solved, w, stepAction)) return;
        lock.lock();
        ++delivered_;
      } else if (claimed_ < generated_) {
        SolveAndStore(claimed_++, lock);
      } else {
        // Everything else in reach is solved and the helper that took this step has
        // not finished: it may not even be running on a busy machine. Solving the
        // step again here gives the same result and never waits on the scheduler.
        SolveAndStore(delivered_, lock);
      }
    }
  }

 private:
  static constexpr std::size_t kLookahead = 64;

  struct Step {
    std::size_t index = 0;  // which step of the sweep this slot holds
    double T = 0;
    bool solved = false;
    SolvedStep result;
  };

  Step& StepAt(std::size_t index) { return steps_[index % kLookahead]; }

  // The running sum of temperatures, on the calling thread, kept up to kLookahead
  // steps ahead of the records handed out; topped up once half of them are used.
  void GenerateTemperatures() {
    if (sweepEnds_ || generated_ - delivered_ > kLookahead / 2) return;
    const std::size_t before = generated_;
    while (generated_ < delivered_ + kLookahead) {
      if (!InSweep(nextT_, Te_)) {
        sweepEnds_ = true;
        break;
      }
      Step& step = StepAt(generated_);
      step.index = generated_++;
      step.T = nextT_;
      step.solved = false;
      try {
        nextT_ = NextTemperature(nextT_);
      } catch (const CommandError&) {
        // Only an infinite T fails here, and the solver refuses that first; either way
        // Deliver repeats this sum after the step and throws at the proper place.
        sweepEnds_ = true;
        break;
      }
    }
    if (generated_ != before) workAvailable_.notify_all();
  }

  // Called and returns with the lock held; solves without it. A step solved twice
  // keeps the first result, and a slot that has moved on to a later step keeps that.
  void SolveAndStore(std::size_t index, std::unique_lock<std::mutex>& lock) {
    const double T = StepAt(index).T;
    lock.unlock();
    SolvedStep result;
    result.values.T = T;
    try {
      result.record = SolveFermiLevel(si_, constants_, result.values, T);
    } catch (...) {
      result.error = std::current_exception();
    }
    lock.lock();
    Step& step = StepAt(index);
    if (step.index == index && !step.solved) {
      step.result = std::move(result);
      step.solved = true;
    }
  }

  void HelperLoop() {
    std::fesetenv(&callerFloatEnv_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      workAvailable_.wait(lock, [&] { return stopping_ || claimed_ < generated_; });
      if (stopping_) return;
      SolveAndStore(claimed_++, lock);
    }
  }

  // On the calling thread, in order, exactly as the one-by-one sweep would.
  bool Deliver(double T, const SolvedStep& solved, SolverWorkingValues& w,
               const std::function<bool(const ResultRecord&)>& stepAction) {
    if (solved.error) {
      // Repeat the failing step on the state itself: it throws the same error and
      // leaves the working values where the failure left them.
      SolveFermiLevel(si_, constants_, w, T);
      std::rethrow_exception(solved.error);
    }
    w = solved.values;
    if (!stepAction(solved.record)) return false;
    w.T = NextTemperature(T);
    return true;
  }

  const SIParameters si_;
  const MaterialConstants constants_;
  const double Te_;
  std::fenv_t callerFloatEnv_;

  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::vector<std::thread> helpers_;
  // Under mutex_: steps [delivered_, generated_) have their temperatures; those
  // below claimed_ have been taken by a thread.
  Step steps_[kLookahead];
  std::size_t delivered_ = 0, claimed_ = 0, generated_ = 0;
  double nextT_;
  bool sweepEnds_ = false;
  bool stopping_ = false;
};

}  // namespace

void SweepTemperatures(SimulationState& s, const std::function<bool(const ResultRecord&)>& stepAction) {
  SolverWorkingValues& w = s.solver;
  w.T = s.entered.To;
  ParallelSweep sweep(s, w.T);
  const unsigned cores = std::thread::hardware_concurrency();  // 0 when unknown
  sweep.StartHelpers(cores > 1 ? std::min(cores - 1, kMaxHelperThreads) : 0);
  sweep.Run(w, stepAction);
}

}  // namespace carrier
