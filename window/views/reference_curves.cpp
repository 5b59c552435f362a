#include "window/views/reference_curves.h"

#include <algorithm>

#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>
#include <QPen>

#include "simulation/commands/point_charts.h"
#include "simulation/commands/result_points.h"
#include "simulation/views/comparison_label.h"
#include "window/charts/chart_look.h"
#include "window/charts/deferred_replot.h"

namespace carrier {

namespace {

// Okabe and Ito's colours, told apart with any colour vision: those that stay
// apart from the current run's red, the measured points' black and the fit's
// blue, then grey.
const QColor kColours[] = {QColor(0, 158, 115), QColor(204, 121, 167), QColor(86, 180, 233),
                           QColor(230, 159, 0), QColor(120, 120, 120), QColor(240, 228, 66)};

}  // namespace

ReferenceCurves::ReferenceCurves(const std::vector<SeriesChart*>& charts) {
  for (SeriesChart* chart : charts) charts_.emplace_back(chart);
}

ReferenceCurves::~ReferenceCurves() {
  for (Run& run : kept_) Undraw(run, false);
}

void ReferenceCurves::Keep(const SimulationState& s) {
  if (s.recordCount <= 0) return;
  if (kept_.size() == kMaxKept) Remove(0);
  Run run;
  run.state = std::make_unique<SimulationState>(s);
  run.label = ComparisonLabel(s.entered, s.resultsChoice);
  run.colour = kColours[keptSoFar_++ % (sizeof kColours / sizeof kColours[0])];
  Draw(run);
  kept_.push_back(std::move(run));
  ShowLegends();
}

void ReferenceCurves::Remove(std::size_t index) {
  if (index >= kept_.size()) return;
  Undraw(kept_[index], true);
  kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
  ShowLegends();
}

void ReferenceCurves::RemoveAll() {
  for (Run& run : kept_) Undraw(run, true);
  kept_.clear();
  keptSoFar_ = 0;  // none left to tell apart from: the colours start again
  ShowLegends();
}

void ReferenceCurves::Draw(Run& run) {
  // The kept run's points exactly as the charts drew them.
  PointChartSet points;
  ShowResults(*run.state, points);
  for (std::size_t c = 0; c < charts_.size(); ++c) {
    SeriesChart* chart = charts_[c];
    if (chart == nullptr) {
      run.curves.push_back(nullptr);
      continue;
    }
    // Values a logarithmic axis cannot show lie on its lower edge, as on the chart's own line.
    const bool logarithmic = dynamic_cast<const QwtLogScaleEngine*>(chart->axisScaleEngine(QwtPlot::yLeft));
    auto* data = new SeriesPointsData(logarithmic ? chart : nullptr);
    for (const ChartPoint& p : points.series[c].points.points()) data->Append(p.x, p.y);
    auto* curve = new QwtPlotCurve(QString::fromStdString(run.label));
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setPen(QPen(run.colour, 0));
    curve->setData(data);
    curve->setZ(curve->z() - 1);  // under the red line where the two meet
    curve->attach(chart);
    run.curves.push_back(curve);
    DeferredReplot(*chart);
  }
}

void ReferenceCurves::Undraw(Run& run, bool replot) {
  for (std::size_t c = 0; c < run.curves.size(); ++c) {
    QwtPlotCurve* curve = run.curves[c];
    // A chart that went first has deleted its items itself.
    if (curve == nullptr || charts_[c].isNull()) continue;
    curve->detach();
    delete curve;
    if (replot) DeferredReplot(*charts_[c]);
  }
  run.curves.clear();
}

// The legends name the kept runs beside the current one (SeriesChart::UpdateLegend).
void ReferenceCurves::ShowLegends() {
  for (SeriesChart* chart : charts_)
    if (chart != nullptr) chart->UpdateLegend();
}

}  // namespace carrier
