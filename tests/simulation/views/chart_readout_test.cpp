// The cursor read-out: the stored point nearest in temperature.
#include "simulation/views/chart_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace carrier {
namespace {

TEST(NearestPointIndex, NearestInXOfPointsInAscendingOrder) {
  const std::vector<double> kXs = {10, 10.1, 10.2, 11, 11, 11, 12};
  const struct {
    const char* what;
    std::vector<double> xs;
    double x;
    int index;  // -1: none
  } cases[] = {
      {"empty", {}, 10.0, -1},
      {"not a number", kXs, std::nan(""), -1},
      {"single point, far left", {300}, -1e300, 0},
      {"single point, far right", {300}, 1e300, 0},
      {"before the first", kXs, 9.0, 0},
      {"on a point", kXs, 10.1, 1},
      {"nearer the left", kXs, 10.14, 1},
      {"nearer the right", kXs, 10.16, 2},
      {"halfway: the left", kXs, 10.6, 2},
      {"equal x: the first", kXs, 11.0, 3},
      {"just right of equal x", kXs, 11.2, 3},
      {"just left of equal x", kXs, 10.9, 3},
      {"after the last", kXs, 1e9, 6},
      {"infinity", kXs, HUGE_VAL, 6},
  };
  for (const auto& c : cases) {
    std::vector<ChartPoint> points;
    for (double v : c.xs) points.push_back({v, v * 2});
    const std::size_t found = NearestPointIndex(points, c.x);
    EXPECT_EQ(found == kNoPoint ? -1 : static_cast<int>(found), c.index) << c.what;
  }
}

}  // namespace
}  // namespace carrier
