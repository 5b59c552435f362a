#include "simulation/commands/result_points.h"

#include <algorithm>

namespace carrier {

void ShowResults(const SimulationState& s, ChartSet& charts) {
  ChartSeries& ef = charts.FirstSeries(1);
  ChartSeries& n = charts.FirstSeries(2);
  ChartSeries& p = charts.FirstSeries(3);
  ef.ClearPoints();
  n.ClearPoints();
  p.ClearPoints();
  const bool fromFile = s.origin == ResultsOrigin::kFile;
  // A file of another choice may start below 10 K (down to 1 K).
  const double lowest = s.resultsChoice.IsDefault() ? kLowestDrawnTemperatureK : kLowestChosenDrawnTemperatureK;
  const int end = std::min(fromFile ? s.recordCount + 1 : s.recordCount, kTableCapacity);
  for (int i = 0; i < end; ++i) {
    const ResultRecord& r = s.resultTable[static_cast<std::size_t>(i)];
    if (fromFile && !(r.T >= lowest)) continue;
    ef.AppendPoint(r.T, r.EF);
    n.AppendPoint(r.T, r.nT);
    p.AppendPoint(r.T, r.pT);
  }
}

}  // namespace carrier
