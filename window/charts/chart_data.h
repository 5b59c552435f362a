#pragma once
// The chart data adapter: the core's points as a Qwt curve reads them.
#include <cstddef>

#include <qwt_plot.h>
#include <qwt_series_data.h>
#include <QPointF>
#include <QRectF>

#include "simulation/base/series_points.h"
#include "simulation/state.h"

namespace carrier {

// The points as the curve reads them. A logarithmic axis cannot show zero or
// negative values, nor values below its lower bound (Qwt stops near 1e-150):
// those are drawn on the plot's lower edge. The bounds are kept as points come,
// so autoscaling never walks the series.
class SeriesPointsData : public QwtSeriesData<QPointF> {
 public:
  // logAxisPlot: the plot whose logarithmic left axis the points are drawn on;
  // null for a linear axis.
  explicit SeriesPointsData(const QwtPlot* logAxisPlot);

  std::size_t size() const override { return points_.size(); }
  QPointF sample(std::size_t i) const override;
  QRectF boundingRect() const override;

  int Append(double x, double y);
  void Clear();
  const SeriesPoints& points() const { return points_; }

 private:
  const QwtPlot* logAxisPlot_;
  SeriesPoints points_;
  double xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
  bool haveX_ = false, haveY_ = false;
};

}  // namespace carrier
