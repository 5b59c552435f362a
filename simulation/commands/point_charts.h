#pragma once
// Charts that only keep their points: for tests and for headless use.
#include "simulation/base/series_points.h"
#include "simulation/commands/interfaces.h"

namespace carrier {

// A ChartSeries that only keeps its points: for tests and for headless use.
class PointSeries : public ChartSeries {
 public:
  void ClearPoints() override { points.Clear(); }
  int AppendPoint(double x, double y) override { return points.Append(x, y); }
  SeriesPoints points;
};

class PointChartSet : public ChartSet {
 public:
  ChartSeries& FirstSeries(int chartNumber) override { return series[chartNumber - 1]; }
  PointSeries series[3];
};

}  // namespace carrier
