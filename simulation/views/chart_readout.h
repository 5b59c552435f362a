#pragma once
// The cursor read-out of a chart: which stored point lies nearest to the
// temperature under the cursor, and how it is worded. Free of any toolkit.
#include <cstddef>
#include <string>
#include <vector>

#include "simulation/series_points.h"

namespace carrier {

constexpr std::size_t kNoPoint = static_cast<std::size_t>(-1);

// The index of the point whose x is nearest to x, for points in ascending x;
// kNoPoint when there are none or x is not a number. Of two points equally near,
// the one with the smaller x; of points with equal x, the first.
std::size_t NearestPointIndex(const std::vector<ChartPoint>& points, double x);

// "T = 300 K   EF = 0.553 eV": both values in the general format with the
// user's decimal separator.
std::string ReadOutText(const ChartPoint& point, const std::string& quantity, const std::string& unit,
                        char decimalSeparator);

}  // namespace carrier
