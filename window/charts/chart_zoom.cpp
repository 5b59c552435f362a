#include "window/charts/chart_zoom.h"

#include <algorithm>

#include <qwt_plot.h>
#include <qwt_plot_panner.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <QFontMetrics>

namespace carrier {

bool ChartZoomer::end(bool ok) {
  // The picker's own end (selection and signals), not the zoomer's conversion.
  if (!QwtPlotPicker::end(ok) || plot() == nullptr) return false;  // NOLINT(bugprone-parent-virtual-call)
  const QPolygon& drawn = selection();
  if (drawn.count() < 2) return false;
  const QRect r = QRect(drawn.first(), drawn.last()).normalized();
  const QwtScaleMap xMap = plot()->canvasMap(xAxis());
  const QwtScaleMap yMap = plot()->canvasMap(yAxis());
  const double x1 = xMap.invTransform(r.left()), x2 = xMap.invTransform(r.right());
  const double y1 = yMap.invTransform(r.top()), y2 = yMap.invTransform(r.bottom());
  QRectF area(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
  const QRectF base = zoomBase();
  const double minWidth = base.width() / 1e4;
  if (area.width() < minWidth) {
    const double mid = area.center().x();
    area.setLeft(mid - minWidth / 2);
    area.setRight(mid + minWidth / 2);
  }
  const double minHeight = base.height() / 1e4;
  if (!logarithmicLeftAxis_ && area.height() < minHeight) {
    const double mid = area.center().y();
    area.setTop(mid - minHeight / 2);
    area.setBottom(mid + minHeight / 2);
  }
  zoom(area);
  return true;
}

ChartZoomer* InstallChartNavigation(QwtPlot& chart, bool logarithmicLeftAxis) {
  auto* zoomer = new ChartZoomer(chart.canvas(), logarithmicLeftAxis);
  zoomer->setTrackerMode(QwtPicker::AlwaysOff);  // the chart's read-out names the values instead
  zoomer->setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ControlModifier);
  zoomer->setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton);
  auto* panner = new QwtPlotPanner(chart.canvas());
  panner->setMouseButton(Qt::MiddleButton);
  QObject::connect(panner, &QwtPanner::panned, zoomer, [&chart, zoomer] {
    const QwtScaleDiv& x = chart.axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv& y = chart.axisScaleDiv(QwtPlot::yLeft);
    zoomer->zoom(QRectF(QPointF(x.lowerBound(), y.lowerBound()), QPointF(x.upperBound(), y.upperBound())));
  });
  // Qwt makes room beyond the canvas only for a label at the scale's very end; a
  // zoom leaves one a few pixels inside it, half cut off. A zoomed chart gets half
  // a label's height of room at both ends; the whole data keep Qwt's layout.
  QObject::connect(zoomer, &QwtPlotZoomer::zoomed, &chart, [&chart, zoomer] {
    const int halfLabel =
        zoomer->zoomRectIndex() == 0 ? 0 : QFontMetrics(chart.axisFont(QwtPlot::yLeft)).height() / 2 + 1;
    chart.axisWidget(QwtPlot::yLeft)->setMinBorderDist(halfLabel, halfLabel);
    chart.updateLayout();
    chart.replot();
  });
  // The zoomer asks for keyboard focus; a Tab stop on a canvas shows nothing.
  chart.canvas()->setFocusPolicy(Qt::ClickFocus);
  chart.canvas()->setMouseTracking(true);
  return zoomer;
}

}  // namespace carrier
