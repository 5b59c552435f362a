#pragma once
// The progress bar of a Run on a slow machine: shown once the sweep has taken
// longer than a threshold, advanced as the records are stored, hidden when the
// Run ends; while it shows, the charts are redrawn from the stored records a few
// times a second. The bar and the charts are repainted directly, without running
// the event loop, so that no other command can start while the sweep runs.
#include <chrono>
#include <functional>

#include <QElapsedTimer>

#include "simulation/commands/run_command.h"
#include "simulation/state.h"

class QProgressBar;

namespace carrier {

class RunProgress : public RunObserver {
 public:
  // redraw: draws the charts from the state as it stands.
  RunProgress(QProgressBar& bar, std::chrono::milliseconds threshold, std::function<void()> redraw);
  ~RunProgress() override;
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  void RecordStored(const SimulationState& s, const ResultRecord& r) override;

 private:
  QProgressBar& bar_;
  std::chrono::milliseconds threshold_;
  std::function<void()> redraw_;
  QElapsedTimer clock_;  // from the first record: the start message is not the sweep
  qint64 lastRedrawMs_ = 0;
  long steps_ = 0;
};

}  // namespace carrier
