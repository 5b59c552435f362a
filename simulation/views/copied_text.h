#pragma once
// What Copy puts on the clipboard: tab-separated text that a spreadsheet splits
// into columns.
#include <string>
#include <vector>

#include "simulation/base/series_points.h"

namespace carrier {

// A chart's points under a header of its two axis titles, one per line.
std::string PointsAsTabs(const std::string& xTitle, const std::string& yTitle, const std::vector<ChartPoint>& points,
                         char decimalSeparator = '.');

// The read-out's lines with their space-aligned columns split by tabs.
std::string ReadOutAsTabs(const std::string& text);

}  // namespace carrier
