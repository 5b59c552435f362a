#pragma once
// A Run's computation for programs that hold no window state: the records of the
// sweep from To to Te for given parameters and choice, as many as there are (the
// result table's limit does not apply), and the solution at any temperatures.
#include <atomic>
#include <limits>
#include <memory>
#include <vector>

#include "simulation/model/model_choice.h"
#include "simulation/solver/temperature_sweep.h"
#include "simulation/state.h"

namespace carrier {

// The records a Run would store for these parameters (meV, cm^-3, K) and choice,
// bit for bit. Throws CommandError where the sweep fails; `threads` as for
// SweepTemperatures.
// `unmet`, where given, learns which records fail the balance. `stop`, where
// given, ends the sweep early once set (from another thread): the records so far.
std::vector<ResultRecord> SweepRecords(const EnteredParameters& e, const ModelChoice& choice, int threads = kAllCores,
                                       UnmetBalance* unmet = nullptr, const std::atomic<bool>* stop = nullptr);

// The solution at each temperature given (K, any order), each as the sweep would
// solve it there. Throws CommandError for the first temperature that fails, with
// the temperature named.
std::vector<ResultRecord> SolveAtTemperatures(const EnteredParameters& e, const ModelChoice& choice,
                                              const std::vector<double>& temperatures, UnmetBalance* unmet = nullptr,
                                              const std::atomic<bool>* stop = nullptr);

// One temperature at a time, each as the sweep would solve it there, for a
// caller that picks its temperatures as it goes.
class PointSolver {
 public:
  PointSolver(const EnteredParameters& e, const ModelChoice& choice);
  ~PointSolver();
  // Throws CommandError with the temperature named.
  ResultRecord Solve(double T, UnmetBalance* unmet = nullptr);

 private:
  std::unique_ptr<SimulationState> s_;
  SolverWorkingValues w_;
  double guess_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace carrier
