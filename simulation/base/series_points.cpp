/*
 * Keeps points sorted as they arrive, cheaply when x ascends.
 */
#include "simulation/base/series_points.h"

#include <algorithm>

namespace carrier {

int SeriesPoints::Append(double x, double y) {
  if (points_.empty() || !(x < points_.back().x)) {
    points_.push_back({x, y});
    return static_cast<int>(points_.size() - 1);
  }
  // Lands after equal x: adding 2 to 1, 2, 3 returns index 2.
  auto at = std::upper_bound(points_.begin(), points_.end(), x,
                             [](double value, const ChartPoint& p) { return value < p.x; });
  at = points_.insert(at, {x, y});
  return static_cast<int>(at - points_.begin());
}

}  // namespace carrier
