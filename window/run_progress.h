#pragma once
// The progress bar of a Run on a slow machine: shown once the sweep has taken
// longer than a threshold, advanced as the records arrive, hidden when the Run
// ends. The points pass through unchanged and in their order. The bar is repainted
// directly, without running the event loop, so that no other command can start
// while the sweep runs.
#include <chrono>

#include <QElapsedTimer>

#include "simulation/interfaces.h"
#include "simulation/state.h"
class QProgressBar;

namespace carrier {

class RunProgress : public ChartSet {
 public:
  // The sweep's range is read from the state when the first point arrives (Run
  // has read the fields by then).
  RunProgress(ChartSet& charts, QProgressBar& bar, const SimulationState& state,
              std::chrono::milliseconds threshold);
  ~RunProgress() override;
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  ChartSeries& FirstSeries(int chartNumber) override;

 private:
  // Chart3's series gets the last point of every step: it counts the steps.
  class LastSeries : public ChartSeries {
   public:
    explicit LastSeries(RunProgress& owner) : owner_(owner) {}
    void ClearPoints() override;
    int AppendPoint(double x, double y) override;

   private:
    RunProgress& owner_;
  };

  void Step(double T);

  ChartSet& charts_;
  QProgressBar& bar_;
  const SimulationState& state_;
  std::chrono::milliseconds threshold_;
  QElapsedTimer clock_;  // from the first point: the start message is not the sweep
  long steps_ = 0;
  LastSeries last_;
};

}  // namespace carrier
