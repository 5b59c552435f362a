#include "window/charts/chart_data.h"

#include <algorithm>
#include <cmath>

#include <qwt_scale_div.h>

namespace carrier {

SeriesPointsData::SeriesPointsData(const QwtPlot* logAxisPlot) : logAxisPlot_(logAxisPlot) {
  points_.Reserve(kTableCapacity);
}

QPointF SeriesPointsData::sample(std::size_t i) const {
  const ChartPoint& p = points_[i];
  if (logAxisPlot_ != nullptr) {
    const double lowerEdge = logAxisPlot_->axisScaleDiv(QwtPlot::yLeft).lowerBound();
    if (!(p.y >= lowerEdge)) return QPointF(p.x, lowerEdge);
  }
  return QPointF(p.x, p.y);
}

QRectF SeriesPointsData::boundingRect() const {
  if (!haveX_) return QRectF(0.0, 0.0, -1.0, -1.0);  // invalid: nothing to scale to
  // A logarithmic series with nothing above zero still needs a range to draw
  // its points on the lower edge of.
  const double bottom = haveY_ ? yMin_ : 1.0;
  const double top = haveY_ ? yMax_ : 1.0;
  return QRectF(QPointF(xMin_, bottom), QPointF(xMax_, top));
}

int SeriesPointsData::Append(double x, double y) {
  xMin_ = haveX_ ? std::min(xMin_, x) : x;
  xMax_ = haveX_ ? std::max(xMax_, x) : x;
  haveX_ = true;
  if (logAxisPlot_ == nullptr || y > 0) {
    yMin_ = haveY_ ? std::min(yMin_, y) : y;
    yMax_ = haveY_ ? std::max(yMax_, y) : y;
    haveY_ = true;
  }
  return points_.Append(x, y);
}

void SeriesPointsData::Clear() {
  points_.Clear();
  haveX_ = haveY_ = false;
}

}  // namespace carrier
