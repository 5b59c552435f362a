#include "window/charts/series_chart.h"
#include "window/charts/canvas_read_out.h"

#include <algorithm>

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

  auto* curve = new QwtPlotCurve();
  curve->setStyle(QwtPlotCurve::Lines);
  curve->setPen(QPen(Qt::red));
  curve->setData(data_);
  curve->attach(this);

  // "nT[cm^-3]" names the quantity and its unit for the read-out.
  const int bracket = leftAxisTitle.indexOf(QLatin1Char('['));
  quantity_ = leftAxisTitle.left(bracket).toStdString();
  if (bracket >= 0) unit_ = leftAxisTitle.mid(bracket + 1).remove(QLatin1Char(']')).toStdString();

  zoomer_ = InstallChartNavigation(*this, logarithmicLeftAxis);
  new CanvasReadOut(
      *canvas(), [this](const QPoint& at) { return ReadOutAt(at); },
      [this](const QString& text) { emit readOutChanged(text); });
}

void SeriesChart::ResetZoom() { FollowData(); }

void SeriesChart::FollowData() {
  setAxisAutoScale(xBottom, true);
  setAxisAutoScale(yLeft, true);
  replot();
  zoomer_->setZoomBase(false);
}

QString SeriesChart::ReadOutAt(const QPoint& canvasPosition) const {
  const std::size_t i = NearestPointIndex(Points().points(), invTransform(xBottom, canvasPosition.x()));
  if (i == kNoPoint) return QString();
  return QString::fromStdString(
      ReadOutText(Points()[i], quantity_, unit_, decimalSeparator_, HasReciprocalTemperatureAxis(*this)));
}

void SeriesChart::MarkForReplot() {
  if (replotPending_) return;
  replotPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        replotPending_ = false;
        FollowData();
      },
      Qt::QueuedConnection);
}

}  // namespace carrier
