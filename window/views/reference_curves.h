#pragma once
// Runs kept for comparison: each a copy of the results (records, parameters and
// choice), drawn under the current run on the three charts in a colour of its
// own and named in the charts' legends by its parameters. The physics tabs draw
// them too (ResultViews asks for their states). They are a picture only: never
// in the table, the read-out or the files.
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QPointer>
#include <QString>

#include "simulation/state.h"
#include "window/charts/series_chart.h"

class QwtPlotCurve;

namespace carrier {

class ReferenceCurves {
 public:
  static constexpr std::size_t kMaxKept = 8;  // a ninth pushes out the oldest

  explicit ReferenceCurves(const std::vector<SeriesChart*>& charts);
  ~ReferenceCurves();
  ReferenceCurves(const ReferenceCurves&) = delete;
  ReferenceCurves& operator=(const ReferenceCurves&) = delete;

  // Keeps the results of s; nothing when it has no records.
  void Keep(const SimulationState& s);
  void Remove(std::size_t index);
  void RemoveAll();

  std::size_t Count() const { return kept_.size(); }
  bool Present() const { return !kept_.empty(); }
  const std::string& Label(std::size_t index) const { return kept_[index].label; }
  const SimulationState& State(std::size_t index) const { return *kept_[index].state; }
  QColor Colour(std::size_t index) const { return kept_[index].colour; }

 private:
  struct Run {
    std::unique_ptr<SimulationState> state;
    std::string label;
    QColor colour;
    std::vector<QwtPlotCurve*> curves;  // one per chart, owned by it while attached
  };
  void Draw(Run& run);
  void Undraw(Run& run, bool replot);
  void ShowLegends();

  std::vector<QPointer<SeriesChart>> charts_;
  std::vector<Run> kept_;
  std::size_t keptSoFar_ = 0;  // picks the next colour
};

}  // namespace carrier
