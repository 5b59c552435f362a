#include "window/main_window/run_progress.h"

#include <algorithm>
#include <utility>

#include <QProgressBar>

namespace carrier {

namespace {

constexpr int kBarMaximum = 1000;
// The clock is read once in so many steps: a step takes microseconds.
constexpr long kStepsPerCheck = 32;
// A long Run's charts follow it at this rate, not at every record.
constexpr qint64 kRedrawIntervalMs = 250;

}  // namespace

RunProgress::RunProgress(QProgressBar& bar, std::chrono::milliseconds threshold, std::function<void()> redraw)
    : bar_(bar), threshold_(threshold), redraw_(std::move(redraw)) {
  bar_.setRange(0, kBarMaximum);
}

RunProgress::~RunProgress() {
  bar_.hide();
  bar_.reset();
}

void RunProgress::RecordStored(const SimulationState& s, const ResultRecord& r) {
  if (!clock_.isValid()) clock_.start();
  if (++steps_ % kStepsPerCheck != 0) return;
  if (bar_.isHidden()) {
    if (clock_.elapsed() < threshold_.count()) return;
    bar_.show();  // lays out the status bar at once: no event loop is needed
  }
  const double span = s.entered.Te - s.entered.To;
  const double done = span > 0 ? std::clamp((r.T - s.entered.To) / span, 0.0, 1.0) : 0.0;
  bar_.setValue(static_cast<int>(done * kBarMaximum));
  bar_.repaint();
  if (redraw_ && clock_.elapsed() - lastRedrawMs_ >= kRedrawIntervalMs) {
    lastRedrawMs_ = clock_.elapsed();
    redraw_();
  }
}

}  // namespace carrier
