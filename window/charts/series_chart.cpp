/*
 * Keeps one line of points on screen and fits the axes to it. Points written through the nested
 * series go straight to the data object that the curve draws from, and each write only queues an
 * update. When the event loop reaches that update, both axes are rescaled, a logarithmic axis is
 * cut off below the markers, and the zoomer takes the result as its new base. Cursor reading is
 * separate: it looks at markers first, then at the stored points, and changes nothing.
 */
#include "window/charts/series_chart.h"
#include "window/charts/canvas_read_out.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <qwt_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPen>

#include "simulation/state.h"
#include "simulation/views/chart_readout.h"
#include "window/app/number_locale.h"
#include "window/charts/chart_zoom.h"
#include "window/charts/deep_log_scale.h"
#include "window/charts/reciprocal_axis.h"

namespace carrier {

void SeriesChart::Series::ClearPoints() {
  chart_.data_->Clear();
  chart_.MarkForReplot();
}

int SeriesChart::Series::AppendPoint(double x, double y) {
  const int index = chart_.data_->Append(x, y);
  chart_.MarkForReplot();
  return index;
}

SeriesChart::SeriesChart(const QString& title, const QString& leftAxisTitle, bool logarithmicLeftAxis,
                         const QLocale& locale, QWidget* parent)
    : QwtPlot(parent),
      data_(new SeriesPointsData(logarithmicLeftAxis ? this : nullptr)),
      series_(*this),
      decimalSeparator_(DecimalSeparator(locale)) {
  ApplyChartLook(*this, title, leftAxisTitle,
                 logarithmicLeftAxis ? AxisLabelDraw::Style::Scientific : AxisLabelDraw::Style::Grouped, locale);
  if (logarithmicLeftAxis) setAxisScaleEngine(yLeft, new DeepLogScaleEngine());

  auto* curve = new QwtPlotCurve(tr("現在の計算"));
  curve->setStyle(QwtPlotCurve::Lines);
  curve->setPen(QPen(Qt::red));
  curve->setData(data_);
  curve->attach(this);
  curve_ = curve;

  // "nT[cm^-3]" names the quantity and its unit for the read-out.
  const int bracket = leftAxisTitle.indexOf(QLatin1Char('['));
  // Without a bracket indexOf gives -1 and left(-1) returns the whole title, so the quantity is
  // the full title and the unit stays empty. "EF[eV]" has its bracket at 2: the quantity is "EF",
  // and "eV]" loses its bracket to leave "eV".
  quantity_ = leftAxisTitle.left(bracket).toStdString();
  if (bracket >= 0) unit_ = leftAxisTitle.mid(bracket + 1).remove(QLatin1Char(']')).toStdString();

  // The pointer has no value before this assignment, so nothing earlier in the constructor may
  // reach FollowData, which uses it.
  zoomer_ = InstallChartNavigation(*this, logarithmicLeftAxis);
  new CanvasReadOut(
      *canvas(), [this](const QPoint& at) { return ReadOutAt(at); },
      [this](const QString& text) { emit readOutChanged(text); });
}

void SeriesChart::ResetZoom() { FollowData(); }

void SeriesChart::SetRunName(const QString& name) {
  curve_->setTitle(name);
  UpdateLegend();
}

void SeriesChart::SetLegendShown(bool on) {
  legendShown_ = on;
  UpdateLegend();
}

void SeriesChart::UpdateLegend() {
  std::vector<QwtPlotItem*> named;
  bool others = false;
  for (QwtPlotItem* item : itemList(QwtPlotItem::Rtti_PlotCurve)) {
    const auto* curve = static_cast<const QwtPlotCurve*>(item);
    const bool shown = !curve->title().isEmpty() && curve->dataSize() > 0 && curve->isVisible();
    item->setItemAttribute(QwtPlotItem::Legend, shown);
    // Only a line other than the chart's own makes the legend worth showing, and only if it is
    // titled, visible and has points.
    if (shown && item != curve_) others = true;
  }
  // The chart alone needs no legend: the first start stays as it always was.
  ShowChartLegend(*this, others && legendShown_);
  updateLegend();
  updateLayout();
  // A plain redraw, because going through FollowData would throw away the user's zoom for a mere
  // change of the legend.
  MarkForReplotOnly();
}

// The order counts: autoscaling also releases a range that KeepMarkersReadable fixed earlier, the
// replot computes the new scales, the marker rule may then narrow them, and only then does the
// zoomer adopt them as its base (false: without replotting again).
void SeriesChart::FollowData() {
  setAxisAutoScale(xBottom, true);
  setAxisAutoScale(yLeft, true);
  replot();
  KeepMarkersReadable();
  zoomer_->setZoomBase(false);
}

void SeriesChart::KeepMarkersReadable() {
  if (markers_.empty() || dynamic_cast<const QwtLogScaleEngine*>(axisScaleEngine(yLeft)) == nullptr) return;
  double lowest = std::numeric_limits<double>::max(), highest = 0;
  for (const ChartPoint& m : markers_) {
    // Zero, negative and NaN values have no place on a logarithmic axis and must not reach log10.
    if (!(m.y > 0)) continue;
    lowest = std::min(lowest, m.y);
    highest = std::max(highest, m.y);
  }
  if (!(highest > 0)) return;
  // A model reaching tens of decades below the measurements would squash them
  // into the top of the axis: the axis keeps kMarkerDecades below them (the model
  // beneath runs off the bottom; the whole of it is a Ctrl+right-click away).
  constexpr int kMarkerDecades = 6;
  const QwtScaleDiv& shown = axisScaleDiv(yLeft);
  // Markers from 3e14 to 2e16 give a floor of 10^(14-6) = 1e8 and a ceiling of at least 10^(17+1)
  // = 1e18.
  const double floor = std::pow(10.0, std::floor(std::log10(lowest)) - kMarkerDecades);
  const double ceiling = std::max(shown.upperBound(), std::pow(10.0, std::ceil(std::log10(highest)) + 1));
  if (shown.lowerBound() >= floor && shown.upperBound() >= ceiling) return;
  // The lower bound is only ever raised. A fixed scale ends autoscaling of this axis until the
  // next FollowData.
  setAxisScale(yLeft, std::max(shown.lowerBound(), floor), ceiling);
  replot();
}

void SeriesChart::SetMarkers(std::vector<ChartPoint> points) {
  markers_ = std::move(points);
  MarkForReplot();  // the axes follow the markers too
}

QString SeriesChart::ReadOutAt(const QPoint& canvasPosition) const {
  // A marker within reach of the cursor, nearest first.
  constexpr double kReach = 8;  // px
  double nearest = kReach * kReach;
  const ChartPoint* marker = nullptr;
  for (const ChartPoint& m : markers_) {
    const double dx = transform(xBottom, m.x) - canvasPosition.x();
    const double dy = transform(yLeft, m.y) - canvasPosition.y();
    // Squared pixel distances: offsets of 5 and 6 give 61, within 64, while 6 and 6 give 72 and
    // miss. Shrinking the limit at each hit leaves the nearest marker, the later one on a tie.
    if (dx * dx + dy * dy <= nearest) {
      nearest = dx * dx + dy * dy;
      marker = &m;
    }
  }
  if (marker != nullptr)
    return tr("測定値 ") + QString::fromStdString(ReadOutText(*marker, quantity_, unit_, decimalSeparator_,
                                                              HasReciprocalTemperatureAxis(*this)));
  const std::size_t i = NearestPointIndex(Points().points(), invTransform(xBottom, canvasPosition.x()));
  if (i == kNoPoint) return QString();
  return QString::fromStdString(
      ReadOutText(Points()[i], quantity_, unit_, decimalSeparator_, HasReciprocalTemperatureAxis(*this)));
}

void SeriesChart::MarkForReplotOnly() {
  // Dropped if the chart is gone by then.
  QMetaObject::invokeMethod(
      this, [this] { replot(); }, Qt::QueuedConnection);
}

void SeriesChart::MarkForReplot() {
  if (replotPending_) return;
  replotPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the work, so that a change made during FollowData can queue another
        // update.
        replotPending_ = false;
        FollowData();
      },
      Qt::QueuedConnection);
}

}  // namespace carrier
