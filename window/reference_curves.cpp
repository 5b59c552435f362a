#include "window/reference_curves.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>
#include <QColor>
#include <QPen>

#include "window/deferred_replot.h"

namespace carrier {

const QString ReferenceCurves::kTitle = QStringLiteral("比較用");

ReferenceCurves::ReferenceCurves(const std::vector<SeriesChart*>& charts) {
  for (SeriesChart* chart : charts) kept_.push_back({chart, nullptr});
}

ReferenceCurves::~ReferenceCurves() { Drop(false); }

void ReferenceCurves::Keep() {
  Drop(true);
  for (Kept& k : kept_) {
    if (k.chart.isNull() || k.chart->Points().empty()) continue;
    // Drawn as the chart draws its own line: values a logarithmic axis cannot show
    // lie on its lower edge.
    const bool logarithmic = dynamic_cast<const QwtLogScaleEngine*>(k.chart->axisScaleEngine(QwtPlot::yLeft));
    auto* data = new SeriesPointsData(logarithmic ? k.chart.data() : nullptr);
    for (const ChartPoint& p : k.chart->Points().points()) data->Append(p.x, p.y);
    k.curve = new QwtPlotCurve(kTitle);
    k.curve->setStyle(QwtPlotCurve::Lines);
    k.curve->setPen(QPen(QColor(150, 150, 150), 0));
    k.curve->setData(data);
    k.curve->setZ(k.curve->z() - 1);  // under the red line where the two meet
    k.curve->attach(k.chart);
    DeferredReplot(*k.chart);
  }
}

void ReferenceCurves::Remove() { Drop(true); }

void ReferenceCurves::Drop(bool replot) {
  for (Kept& k : kept_) {
    if (k.curve == nullptr) continue;
    // A chart that went first has deleted its items itself.
    if (!k.chart.isNull()) {
      k.curve->detach();
      delete k.curve;
      if (replot) DeferredReplot(*k.chart);
    }
    k.curve = nullptr;
  }
}

bool ReferenceCurves::Present() const {
  for (const Kept& k : kept_)
    if (k.curve != nullptr) return true;
  return false;
}

}  // namespace carrier
