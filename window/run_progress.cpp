#include "window/run_progress.h"
#include <algorithm>

#include <QProgressBar>

namespace carrier {

namespace {

constexpr int kBarMaximum = 1000;
// The clock is read once in so many steps: a step takes microseconds.
constexpr long kStepsPerCheck = 32;

}  // namespace

RunProgress::RunProgress(ChartSet& charts, QProgressBar& bar, const SimulationState& state,
                         std::chrono::milliseconds threshold)
    : charts_(charts), bar_(bar), state_(state), threshold_(threshold), last_(*this) {
  bar_.setRange(0, kBarMaximum);
}

RunProgress::~RunProgress() {
  bar_.hide();
  bar_.reset();
}

ChartSeries& RunProgress::FirstSeries(int chartNumber) {
  return chartNumber == 3 ? last_ : charts_.FirstSeries(chartNumber);
}

void RunProgress::LastSeries::ClearPoints() { owner_.charts_.FirstSeries(3).ClearPoints(); }

int RunProgress::LastSeries::AppendPoint(double x, double y) {
  const int index = owner_.charts_.FirstSeries(3).AppendPoint(x, y);
  owner_.Step(x);
  return index;
}

void RunProgress::Step(double T) {
  if (!clock_.isValid()) clock_.start();
  if (++steps_ % kStepsPerCheck != 0) return;
  if (bar_.isHidden()) {
    if (clock_.elapsed() < threshold_.count()) return;
    bar_.show();  // lays out the status bar at once: no event loop is needed
  }
  const double span = state_.entered.Te - state_.entered.To;
  const double done = span > 0 ? std::clamp((T - state_.entered.To) / span, 0.0, 1.0) : 0.0;
  bar_.setValue(static_cast<int>(done * kBarMaximum));
  bar_.repaint();
}

}  // namespace carrier
