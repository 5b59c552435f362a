#include "window/series_chart.h"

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
#include "window/chart_zoom.h"
#include "window/deep_log_scale.h"
#include "window/number_locale.h"
#include "window/reciprocal_axis.h"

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

  zoomer_ = new ChartZoomer(canvas(), logarithmicLeftAxis);
  zoomer_->setTrackerMode(QwtPicker::AlwaysOff);  // the read-out names the point instead
  zoomer_->setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ControlModifier);
  zoomer_->setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton);
  panner_ = new QwtPlotPanner(canvas());
  panner_->setMouseButton(Qt::MiddleButton);
  connect(panner_, &QwtPanner::panned, this, &SeriesChart::KeepPannedView);

  // A new range brings new tick labels at the axes' ends: the layout must make room
  // for them, or the label at the bottom of a zoomed logarithmic axis is cut in half.
  // Qwt makes room beyond the canvas only for a label at the scale's very end; a
  // zoom leaves one a few pixels inside it, half cut off. A zoomed chart gets half
  // a label's height of room at both ends; the whole data keep Qwt's layout.
  connect(zoomer_, &QwtPlotZoomer::zoomed, this, [this] {
    const int halfLabel = zoomer_->zoomRectIndex() == 0 ? 0 : QFontMetrics(axisFont(yLeft)).height() / 2 + 1;
    axisWidget(yLeft)->setMinBorderDist(halfLabel, halfLabel);
    updateLayout();
    replot();
  });
  // The zoomer asks for keyboard focus; a Tab stop on a canvas shows nothing.
  canvas()->setFocusPolicy(Qt::ClickFocus);
  canvas()->setMouseTracking(true);
  canvas()->installEventFilter(this);
}

void SeriesChart::ResetZoom() { FollowData(); }

void SeriesChart::FollowData() {
  setAxisAutoScale(xBottom, true);
  setAxisAutoScale(yLeft, true);
  replot();
  zoomer_->setZoomBase(false);
}

// A panned view goes on the zoom stack, so that a right click steps back to the
// view before the pan and Ctrl with a right click to the whole data.
void SeriesChart::KeepPannedView() {
  const QwtScaleDiv& x = axisScaleDiv(xBottom);
  const QwtScaleDiv& y = axisScaleDiv(yLeft);
  zoomer_->zoom(QRectF(QPointF(x.lowerBound(), y.lowerBound()), QPointF(x.upperBound(), y.upperBound())));
}

QString SeriesChart::ReadOutAt(const QPoint& canvasPosition) const {
  const std::size_t i = NearestPointIndex(Points().points(), invTransform(xBottom, canvasPosition.x()));
  if (i == kNoPoint) return QString();
  return QString::fromStdString(
      ReadOutText(Points()[i], quantity_, unit_, decimalSeparator_, HasReciprocalTemperatureAxis(*this)));
}

bool SeriesChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == canvas()) {
    if (event->type() == QEvent::MouseMove)
      emit readOutChanged(ReadOutAt(static_cast<QMouseEvent*>(event)->pos()));
    else if (event->type() == QEvent::Leave)
      emit readOutChanged(QString());
  }
  return QwtPlot::eventFilter(watched, event);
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
