#pragma once
// The cursor read-out of a chart: which stored point lies nearest to the
// temperature under the cursor, and how it is worded. Free of any toolkit.
#include <cstddef>
#include <string>
#include <vector>

#include "simulation/base/series_points.h"

namespace carrier {

constexpr std::size_t kNoPoint = static_cast<std::size_t>(-1);

// The index of the point whose x is nearest to x, for points in ascending x;
// kNoPoint when there are none or x is not a number. Of two points equally near,
// the one with the smaller x; of points with equal x, the first.
std::size_t NearestPointIndex(const std::vector<ChartPoint>& points, double x);

// "T = 315.2 K   nT = 8.6335E12 cm^-3", for reading: T to 0.1 K and the value
// to 6 significant digits, with the user's decimal separator; with the 1000/T
// axis also "(1000/T = 3.173)" after T. The table and the files keep every digit.
std::string ReadOutText(const ChartPoint& point, const std::string& quantity, const std::string& unit,
                        char decimalSeparator, bool reciprocalTemperature = false);

}  // namespace carrier
