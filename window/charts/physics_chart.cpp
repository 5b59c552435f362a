#include "window/charts/physics_chart.h"

#include <cmath>

#include <algorithm>

#include <qwt_curve_fitter.h>
#include <qwt_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_textlabel.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>
#include <qwt_text.h>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QVector>

#include "simulation/analysis/arrhenius_fit.h"
#include "simulation/analysis/boltzmann_validity.h"
#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "simulation/base/text_formats.h"
#include "simulation/views/chart_readout.h"
#include "window/app/number_locale.h"
#include "window/charts/canvas_read_out.h"
#include "window/charts/chart_look.h"
#include "window/charts/chart_zoom.h"
#include "window/charts/deep_log_scale.h"
#include "window/charts/deferred_replot.h"
#include "window/charts/series_chart.h"

namespace carrier {

PhysicsChart::PhysicsChart(const QString& title, const QString& leftAxisTitle, const QLocale& locale, QWidget* parent)
    : QwtPlot(parent), decimalSeparator_(DecimalSeparator(locale)) {
  ApplyChartLook(*this, title, leftAxisTitle, AxisLabelDraw::Style::Grouped, locale);
  // "E[eV]": every value of the read-out is in eV.
  const int bracket = leftAxisTitle.indexOf(QLatin1Char('['));
  if (bracket >= 0) unit_ = leftAxisTitle.mid(bracket + 1).remove(QLatin1Char(']')).toStdString();
  ShowChartLegend(*this, true);

  zoomer_ = InstallChartNavigation(*this, false);
  new CanvasReadOut(
      *canvas(), [this](const QPoint& at) { return ReadOutAt(at); },
      [this](const QString& text) { emit readOutChanged(text); });
}

void PhysicsChart::ResetZoom() { FollowData(); }

void PhysicsChart::SetLegendShown(bool on) {
  ShowChartLegend(*this, on);
  updateLayout();
  replot();
}

void PhysicsChart::FollowData() {
  setAxisAutoScale(xBottom, true);
  if (fixedStep_ > 0)
    setAxisScale(yLeft, fixedLow_, fixedHigh_, fixedStep_);
  else
    setAxisAutoScale(yLeft, true);
  replot();
  zoomer_->setZoomBase(false);
}

void PhysicsChart::SetFixedLeftScale(double low, double high, double step) {
  fixedLow_ = low;
  fixedHigh_ = high;
  fixedStep_ = step;
  FollowData();
}

void PhysicsChart::SetLogarithmicLeftAxis(bool on, const QString& title) {
  logarithmic_ = on;
  if (on)
    setAxisScaleEngine(yLeft, new DeepLogScaleEngine());
  else
    setAxisScaleEngine(yLeft, new QwtLinearScaleEngine());
  setAxisScaleDraw(yLeft,
                   new AxisLabelDraw(on ? AxisLabelDraw::Style::Scientific : AxisLabelDraw::Style::Grouped, QLocale()));
  QwtText t = axisTitle(yLeft);
  t.setText(title);
  setAxisTitle(yLeft, t);
  const int bracket = title.indexOf(QLatin1Char('['));
  unit_ = bracket >= 0 ? title.mid(bracket + 1).remove(QLatin1Char(']')).toStdString() : std::string();
  FollowData();
}

namespace {

// Whether T lies within a curve's points, give or take half a step at either
// end: past its end a curve has no value to show (RH>0 ends where RH changes sign).
bool Covers(const std::vector<ChartPoint>& points, std::size_t nearest, double T) {
  if (points.size() < 2) return points.size() == 1 && points.front().x == T;
  const std::size_t last = points.size() - 1;
  if (nearest == 0 && T < points[0].x - 0.5 * (points[1].x - points[0].x)) return false;
  if (nearest == last && T > points[last].x + 0.5 * (points[last].x - points[last - 1].x)) return false;
  return true;
}

}  // namespace

QString PhysicsChart::ReadOutAt(const QPoint& canvasPosition) const {
  if (!readOutEnabled_ || points_.empty()) return QString();
  const double cursor = invTransform(xBottom, canvasPosition.x());
  // The temperature read out: the curves' point nearest to the cursor.
  std::size_t first = kNoPoint, at = kNoPoint;
  for (std::size_t k = 0; k < points_.size(); ++k) {
    const std::size_t i = NearestPointIndex(points_[k], cursor);
    if (i == kNoPoint) continue;
    if (first == kNoPoint || std::fabs(points_[k][i].x - cursor) < std::fabs(points_[first][at].x - cursor)) {
      first = k;
      at = i;
    }
  }
  if (first == kNoPoint) return QString();
  const ChartPoint& shown = points_[first][at];
  const std::string unit = unit_.empty() ? "" : " " + unit_;
  std::string text = ReadOutText(shown, curves_[first]->title().text().toStdString(), unit_, decimalSeparator_);
  if (unit_.empty()) text.pop_back();  // the space before a unit there is not
  for (std::size_t k = 0; k < points_.size(); ++k) {
    if (k == first) continue;
    const std::size_t j = NearestPointIndex(points_[k], shown.x);
    if (j == kNoPoint || !Covers(points_[k], j, shown.x)) continue;
    text += "   " + curves_[k]->title().text().toStdString() + " = " +
            FormatSignificant(points_[k][j].y, 6, decimalSeparator_) + unit;
  }
  return QString::fromStdString(text);
}

void PhysicsChart::ShowCurves(const std::vector<StyledCurve>& curves) {
  for (QwtPlotCurve* curve : curves_) {
    curve->detach();
    delete curve;
  }
  curves_.clear();
  points_.clear();
  for (const StyledCurve& c : curves) {
    points_.push_back(c.points);
    QVector<QPointF> samples;
    samples.reserve(static_cast<int>(c.points.size()));
    for (const ChartPoint& p : c.points) {
      // A share that underflowed to 0 has no place on a logarithmic axis: a gap, not a false edge.
      if (logarithmic_ && !(p.y > 0)) continue;
      samples.append(QPointF(p.x, p.y));
    }
    auto* curve = new QwtPlotCurve(c.title);
    curve->setPen(c.pen);
    if (c.markers) {
      curve->setStyle(QwtPlotCurve::NoCurve);
      curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, c.filled ? QBrush(c.pen.color()) : QBrush(Qt::NoBrush), c.pen,
                                     QSize(6, 6)));
      curve->setLegendAttribute(QwtPlotCurve::LegendShowSymbol);
      curve->setZ(curve->z() + 2);
    }
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    if (c.pen.style() != Qt::SolidLine) {
      // Qwt draws long lines in short pieces, each starting the dash pattern
      // afresh: thinned to the points that matter on screen (within half a
      // pixel), a dashed line shows its dashes.
      curve->setCurveAttribute(QwtPlotCurve::Fitted);
      curve->setCurveFitter(new QwtWeedingCurveFitter(0.5));
    }
    curve->setSamples(samples);
    if (c.reference) curve->setZ(curve->z() - 1);
    curve->setItemAttribute(QwtPlotItem::Legend, c.inLegend);
    curve->attach(this);
    curves_.push_back(curve);
  }
  // An empty legend hides itself and then asks for no room when entries come
  // back: lay the plot out again whenever the curves change.
  updateLayout();
  FollowData();
}

}  // namespace carrier
