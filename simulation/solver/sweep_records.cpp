/*
 * Builds a complete state from entered parameters and a choice, then solves on it in one of two
 * ways. A whole sweep goes through SweepTemperatures, whose callback collects the records; single
 * temperatures go through PointSolver, which keeps the state, working values and last root between
 * calls.
 */
#include "simulation/solver/sweep_records.h"

#include <cstdio>
#include <memory>

#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/model/gap_narrowing.h"
#include "simulation/model/material.h"
#include "simulation/model/si_parameters.h"
#include "simulation/solver/fermi_solver.h"

namespace carrier {

namespace {

// The state a Run leaves before its sweep starts: on the heap, as it holds the table.
std::unique_ptr<SimulationState> StateToSweep(const EnteredParameters& e, const ModelChoice& choice) {
  auto s = std::make_unique<SimulationState>();
  s->choice = choice;
  s->resultsChoice = choice;
  s->entered = e;
  SetMaterialConstants(s->constants, choice);
  s->si = ToSIParameters(e, choice);
  SetPhysicalConstants(s->constants, choice);
  // Last, because it adjusts constants that the setters above fill in; a setter run after it could
  // overwrite the adjustment.
  ApplyGapNarrowing(s->constants, choice, e);
  return s;
}

}  // namespace

std::vector<ResultRecord> SweepRecords(const EnteredParameters& e, const ModelChoice& choice, int threads,
                                       UnmetBalance* unmet, const std::atomic<bool>* stop) {
  std::unique_ptr<SimulationState> s = StateToSweep(e, choice);
  std::vector<ResultRecord> records;
  records.reserve(static_cast<std::size_t>(SweepLength(*s, 10000000L)));  // a longer one grows as it goes
  SweepTemperatures(
      *s,
      [&](const ResultRecord& r) {
        records.push_back(r);
        // The sweep puts this step's working values into the state before it calls back, so
        // balanceUnmet belongs to r even when a helper thread solved it.
        if (unmet != nullptr) unmet->Note(r.T, s->solver.balanceUnmet);
        // Looked at after the record is stored, so the one in hand is kept. Relaxed order is
        // enough: the flag carries no other data.
        return stop == nullptr || !stop->load(std::memory_order_relaxed);
      },
      threads);
  return records;
}

PointSolver::PointSolver(const EnteredParameters& e, const ModelChoice& choice) : s_(StateToSweep(e, choice)) {}
PointSolver::~PointSolver() = default;

ResultRecord PointSolver::Solve(double T, UnmetBalance* unmet) {
  try {
    const ResultRecord r = SolveFermiLevel(s_->si, s_->constants, w_, T, guess_);
    if (unmet != nullptr) unmet->Note(T, w_.balanceUnmet);
    // Reached only on success: after a throw the guess stays at the last root found.
    guess_ = w_.EF;
    return r;
  } catch (CommandError& error) {
    // 17 significant digits identify the double exactly.
    error.AddDetail("T", FormatPrintfG(T, 17) + " K");
    throw;
  }
}

std::vector<ResultRecord> SolveAtTemperatures(const EnteredParameters& e, const ModelChoice& choice,
                                              const std::vector<double>& temperatures, UnmetBalance* unmet,
                                              const std::atomic<bool>* stop) {
  // One solver for the whole list, so each root starts the search for the next.
  PointSolver solver(e, choice);
  std::vector<ResultRecord> out;
  out.reserve(temperatures.size());
  for (const double T : temperatures) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) break;
    out.push_back(solver.Solve(T, unmet));
  }
  return out;
}

}  // namespace carrier
