/*
 * Picks the stored point nearest to a given x by binary search, which needs the points in
 * ascending x, and words a point as one line of text.
 */
#include "simulation/views/chart_readout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "simulation/base/text_formats.h"

namespace carrier {

std::size_t NearestPointIndex(const std::vector<ChartPoint>& points, double x) {
  // NaN compares false with each x, so the search would otherwise answer with the first point.
  if (points.empty() || std::isnan(x)) return kNoPoint;
  const auto firstNotLeftOf = [&points](double v) {
    return std::lower_bound(points.begin(), points.end(), v,
                            [](const ChartPoint& p, double value) { return p.x < value; });
  };
  const auto right = firstNotLeftOf(x);
  if (right == points.begin()) return 0;
  const double leftX = std::prev(right)->x;
  // The end is tested first, as there is no right neighbour to read there. For x = 15 between 10
  // and 20 the distances tie and the left wins.
  const bool leftWins = right == points.end() || x - leftX <= right->x - x;
  // Of a run of equal x, the first point.
  return static_cast<std::size_t>((leftWins ? firstNotLeftOf(leftX) : right) - points.begin());
}

std::string ReadOutText(const ChartPoint& point, const std::string& quantity, const std::string& unit,
                        char decimalSeparator, bool reciprocalTemperature) {
  std::string text = "T = " + FormatKelvin(point.x, decimalSeparator);
  text += " K";
  if (reciprocalTemperature) text += " (1000/T = " + FormatSignificant(1000 / point.x, 4, decimalSeparator) + ")";
  return text + "   " + quantity + " = " + FormatSignificant(point.y, 6, decimalSeparator) + " " + unit;
}

}  // namespace carrier
