#include "simulation/solver/temperature_sweep.h"

#include <algorithm>
#include <cfenv>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/solver/fermi_solver.h"

namespace carrier {

namespace {

constexpr unsigned kMaxHelperThreads = 15;

std::string FormatStep(double step) { return FormatPrintfG(step); }

double NextTemperature(double T, double step) { return StoreDouble(Extended(T) + step); }

// The last temperature is the last one not beyond Te. The slack absorbs the running
// sum's drift (a few ulps a step), never a whole temperature: Te = 705 with 10 K
// steps ends at 700, not 710.
constexpr double kSweepEndSlack = 1e-3;  // of a step
bool InSweep(double T, double Te, double step) { return Extended(T) <= Extended(Te) + Extended(step) * kSweepEndSlack; }

// What solving one temperature leaves: the record, or the error it threw.
struct SolvedStep {
  ResultRecord record;
  SolverWorkingValues values;
  std::exception_ptr error;
};

// The temperatures of a sweep are independent of each other. Helper threads solve
// those ahead of the calling thread, which solves too and hands the records to the
// step action strictly in order. At most kLookahead steps are solved ahead of the
// last one handed out (a sweep that the step action ends early wastes a few
// milliseconds at most), far enough that a helper seldom waits for temperatures;
// each thread takes kStepsPerClaim steps at a time, so that they meet at the lock
// less often.
class ParallelSweep {
 public:
  ParallelSweep(const SimulationState& s, double firstT)
      : si_(s.si), constants_(s.constants), Te_(s.entered.Te), step_(s.choice.stepK), nextT_(firstT) {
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
    RootTrail trail;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      GenerateTemperatures();
      if (delivered_ == generated_ && sweepEnds_) return;
      if (StepAt(delivered_).solved) {
        // Every solved step in a row at once: no thread writes a solved slot, and
        // only this one reuses slots, so they are read without the lock.
        std::size_t end = delivered_ + 1;
        while (end < generated_ && StepAt(end).solved) ++end;
        lock.unlock();
        for (std::size_t i = delivered_; i < end; ++i) {
          if (!Deliver(StepAt(i).T, StepAt(i).result, w, stepAction)) return;
        }
        lock.lock();
        delivered_ = end;
      } else if (claimed_ < generated_) {
        const std::size_t first = claimed_;
        SolveAndStore(first, ClaimSteps(), lock, trail);
      } else {
        // Everything else in reach is solved and the helper that took this step has
        // not finished: it may not even be running on a busy machine. Solving the
        // step again here gives the same result and never waits on the scheduler.
        RootTrail behind = trail;  // a step behind this thread's run: not for the run's guesses
        SolveAndStore(delivered_, 1, lock, behind);
      }
    }
  }

 private:
  static constexpr std::size_t kLookahead = 1024;
  static constexpr std::size_t kStepsPerClaim = 32;
  // Each thread guesses each root from the last three it found (RootTrail), claim
  // after claim: temperatures close by, as the threads take the steps in runs.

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
      if (!InSweep(nextT_, Te_, step_)) {
        sweepEnds_ = true;
        break;
      }
      Step& step = StepAt(generated_);
      step.index = generated_++;
      step.T = nextT_;
      step.solved = false;
      try {
        nextT_ = NextTemperature(nextT_, step_);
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
  void SolveAndStore(std::size_t first, std::size_t count, std::unique_lock<std::mutex>& lock, RootTrail& trail) {
    double T[kStepsPerClaim];
    for (std::size_t k = 0; k < count; ++k) T[k] = StepAt(first + k).T;
    lock.unlock();
    SolvedStep results[kStepsPerClaim];
    SolveClaim(T, count, results, trail);
    lock.lock();
    for (std::size_t k = 0; k < count; ++k) {
      Step& step = StepAt(first + k);
      if (step.index == first + k && !step.solved) {
        step.result = std::move(results[k]);
        step.solved = true;
      }
    }
  }

  // All of a claim's steps together; where one fails, each again on its own, so that
  // every step before it keeps its record and the failing one its error.
  void SolveClaim(const double* T, std::size_t count, SolvedStep* results, RootTrail& trail) {
    SolverWorkingValues values[kStepsPerClaim];
    ResultRecord records[kStepsPerClaim];
    for (std::size_t k = 0; k < count; ++k) values[k].T = T[k];
    try {
      SolveFermiLevels(si_, constants_, T, count, trail, values, records);
      for (std::size_t k = 0; k < count; ++k) {
        results[k].values = values[k];
        results[k].record = records[k];
      }
      return;
    } catch (...) {
      // solved again below
    }
    for (std::size_t k = 0; k < count; ++k) {
      results[k].values.T = T[k];
      try {
        results[k].record = SolveFermiLevel(si_, constants_, results[k].values, T[k], trail.Guess(T[k]));
        trail.Add(T[k], results[k].values.EF);
      } catch (...) {
        results[k].error = std::current_exception();
      }
    }
  }

  // The next steps no thread has taken, at most kStepsPerClaim.
  std::size_t ClaimSteps() {
    const std::size_t count = std::min(kStepsPerClaim, generated_ - claimed_);
    claimed_ += count;
    return count;
  }

  void HelperLoop() {
    std::fesetenv(&callerFloatEnv_);
    RootTrail trail;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      workAvailable_.wait(lock, [&] { return stopping_ || claimed_ < generated_; });
      if (stopping_) return;
      const std::size_t first = claimed_;
      SolveAndStore(first, ClaimSteps(), lock, trail);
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
    w.T = NextTemperature(T, step_);
    return true;
  }

  const SIParameters si_;
  const MaterialConstants constants_;
  const double Te_;
  const double step_;
  std::fenv_t callerFloatEnv_;

  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::vector<std::thread> helpers_;
  // Under mutex_: steps [delivered_, generated_) have their temperatures; those
  // below claimed_ have been taken by a thread.
  std::vector<Step> steps_ = std::vector<Step>(kLookahead);  // on the heap: a sweep may run on a small stack
  std::size_t delivered_ = 0, claimed_ = 0, generated_ = 0;
  double nextT_;
  bool sweepEnds_ = false;
  bool stopping_ = false;
};

}  // namespace

long SweepLength(const SimulationState& s, long limit) {
  return SweepLength(s.entered.To, s.entered.Te, s.choice.stepK, limit);
}

long SweepLength(double To, double Te, double step, long limit) {
  long count = 0;
  if (!(step > 0)) return limit;  // never ends
  try {
    for (double T = To; count < limit && InSweep(T, Te, step); T = NextTemperature(T, step)) ++count;
  } catch (const CommandError&) {
    // An infinite T: the sweep itself reports it at its step.
  }
  return count;
}

std::vector<double> SweepTemperatureList(double To, double Te, double step, long limit) {
  std::vector<double> out;
  if (!(step > 0)) return out;
  try {
    for (double T = To; static_cast<long>(out.size()) < limit && InSweep(T, Te, step); T = NextTemperature(T, step))
      out.push_back(T);
  } catch (const CommandError&) {
    // An infinite T ends the list where the sweep would fail.
  }
  return out;
}

void RefuseSweepBeyondTable(const SimulationState& s) {
  const long count = SweepLength(s, kTableCapacity + 1L);
  if (count <= kTableCapacity) return;
  const std::string capacity = std::to_string(kTableCapacity);
  CommandError e(
      Filled(UserText("carrier", "温度の点が多すぎます。結果の表とファイルには %1 点まで入ります。"), {capacity}));
  e.AddDetail(detail_labels::kCause,
              Filled(UserText("carrier",
                              "To から Te まで刻み %1 K で %2 点を超えます。option タブで範囲 (To, Te) "
                              "か刻みを変えてください (carrier-sweep --format csv なら表より長い掃引も書き出せます)"),
                     {FormatStep(s.choice.stepK), capacity}));
  throw e;
}

void SweepTemperatures(SimulationState& s, const std::function<bool(const ResultRecord&)>& stepAction, int threads) {
  SolverWorkingValues& w = s.solver;
  w.T = s.entered.To;
  ParallelSweep sweep(s, w.T);
  const unsigned cores = threads > 0 ? static_cast<unsigned>(threads) : std::thread::hardware_concurrency();
  sweep.StartHelpers(cores > 1 ? std::min(cores - 1, kMaxHelperThreads) : 0);  // 0 cores: unknown
  sweep.Run(w, stepAction);
}

}  // namespace carrier
