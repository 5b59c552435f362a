#pragma once
// A curve as a physics chart draws it: its points with their title and look.
#include <vector>

#include <QPen>
#include <QString>

#include "simulation/base/series_points.h"

namespace carrier {

struct StyledCurve {
  QString title;
  std::vector<ChartPoint> points;
  QPen pen;
  bool reference = false;  // a kept run's: drawn under the current one's
  bool markers = false;    // measured points: symbols in the pen's colour, no line
  bool filled = false;     // markers filled: the other sign of the same measurement
  bool inLegend = true;    // false: a part of the curve before it (one entry per run)
};

}  // namespace carrier
