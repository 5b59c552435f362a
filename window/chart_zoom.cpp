/*
 * Turns a finished drag into a zoom rectangle in axis values: the two corner pixels are converted
 * through the canvas maps, ordered, widened if tiny and passed to zoom().
 */
#include "window/chart_zoom.h"

#include <algorithm>

#include <qwt_plot.h>
#include <qwt_scale_map.h>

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
  // Pixel y grows downwards while axis values usually grow upwards, so the corners are sorted
  // again after conversion.
  QRectF area(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
  const QRectF base = zoomBase();
  // With a base 300 wide the least width is 0.03, placed evenly about the middle of the drag.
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

}  // namespace carrier
