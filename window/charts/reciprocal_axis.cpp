#include "window/charts/reciprocal_axis.h"

#include <algorithm>
#include <cmath>

#include <qwt_plot_zoomer.h>
#include <qwt_scale_div.h>
#include <qwt_text.h>
#include <qwt_transform.h>
#include <QLocale>

#include "window/charts/series_chart.h"

namespace carrier {

namespace {

constexpr double kScale = 1000;  // the axis reads 1000/T in 1/K

class ReciprocalTransform : public QwtTransform {
 public:
  // A pan can push the range past 1000/T = 0; keep T finite and positive.
  double bounded(double T) const override { return std::clamp(T, 1e-6, 1e12); }
  double transform(double T) const override { return kScale / T; }
  double invTransform(double u) const override { return kScale / u; }
  QwtTransform* copy() const override { return new ReciprocalTransform(); }
};

// Ticks are placed at T but labelled with 1000/T.
class ReciprocalLabelDraw : public AxisLabelDraw {
 public:
  explicit ReciprocalLabelDraw(const QLocale& locale) : AxisLabelDraw(Style::Grouped, locale) {}
  QwtText label(double T) const override { return AxisLabelDraw::label(kScale / T); }
};

}  // namespace

ReciprocalTemperatureEngine::ReciprocalTemperatureEngine() { setTransformation(new ReciprocalTransform()); }

void ReciprocalTemperatureEngine::autoScale(int maxNumSteps, double& x1, double& x2, double& stepSize) const {
  const double low = std::min(x1, x2);
  const double high = std::max(x1, x2);
  if (!(low > 0)) return;  // not temperatures: leave the range alone
  double u1 = kScale / high;
  double u2 = kScale / low;
  QwtLinearScaleEngine().autoScale(maxNumSteps, u1, u2, stepSize);
  // Rounded down to zero, the range would reach an infinite temperature.
  if (!(u1 > 0)) u1 = kScale / high;
  // High temperatures first: 1000/T grows from left to right.
  x1 = kScale / u1;
  x2 = kScale / u2;
}

QwtScaleDiv ReciprocalTemperatureEngine::divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                                                     double stepSize) const {
  const double low = std::min(x1, x2);
  const double high = std::max(x1, x2);
  if (!(low > 0)) return QwtScaleDiv(x1, x2);
  const QwtScaleDiv u =
      QwtLinearScaleEngine().divideScale(kScale / high, kScale / low, maxMajorSteps, maxMinorSteps, stepSize);
  QList<double> ticks[QwtScaleDiv::NTickTypes];
  for (int type = 0; type < QwtScaleDiv::NTickTypes; ++type) {
    for (double tick : u.ticks(type)) {
      if (!(tick > 0)) continue;
      double T = kScale / tick;
      // A tick on a bound must stay on it, or the axis drops its label.
      if (std::fabs(T - low) <= 1e-12 * low) T = low;
      if (std::fabs(T - high) <= 1e-12 * high) T = high;
      ticks[type].append(T);
    }
  }
  // Always from the highest temperature to the lowest, whichever order a zoom or
  // a pan asks for: 1000/T grows from left to right.
  return QwtScaleDiv(high, low, ticks);
}

bool HasReciprocalTemperatureAxis(const QwtPlot& plot) {
  return dynamic_cast<const ReciprocalTemperatureEngine*>(plot.axisScaleEngine(QwtPlot::xBottom)) != nullptr;
}

void SetReciprocalTemperatureAxis(QwtPlot& plot, bool on) {
  if (on == HasReciprocalTemperatureAxis(plot)) return;
  const QLocale locale;
  if (on) {
    plot.setAxisScaleEngine(QwtPlot::xBottom, new ReciprocalTemperatureEngine());
    plot.setAxisScaleDraw(QwtPlot::xBottom, new ReciprocalLabelDraw(locale));
  } else {
    plot.setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine());
    plot.setAxisScaleDraw(QwtPlot::xBottom, new AxisLabelDraw(AxisLabelDraw::Style::Grouped, locale));
  }
  QwtText title = plot.axisTitle(QwtPlot::xBottom);
  title.setText(on ? QStringLiteral("1000/T[1/K]") : QStringLiteral("T[K]"));
  plot.setAxisTitle(QwtPlot::xBottom, title);
  // The chart's title names its axes too: "nT-T" becomes "nT-1000/T".
  QwtText chartTitle = plot.title();
  QString text = chartTitle.text();
  const QString plain = QStringLiteral("-T"), reciprocal = QStringLiteral("-1000/T");
  if (on && text.endsWith(plain)) text = text.left(text.size() - plain.size()) + reciprocal;
  if (!on && text.endsWith(reciprocal)) text = text.left(text.size() - reciprocal.size()) + plain;
  chartTitle.setText(text);
  plot.setTitle(chartTitle);
  // A zoom made on the other axis means nothing now: start again from the whole data.
  plot.setAxisAutoScale(QwtPlot::xBottom);
  plot.setAxisAutoScale(QwtPlot::yLeft);
  plot.replot();
  for (QwtPlotZoomer* zoomer : plot.findChildren<QwtPlotZoomer*>()) zoomer->setZoomBase(false);
}

}  // namespace carrier
