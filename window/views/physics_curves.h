#pragma once
// What happens inside the crystal, as styled curves for the physics tabs: the
// ionised fraction of every species and the energy levels against T.
#include <string>
#include <vector>

#include <QPen>
#include <QString>

#include "simulation/analysis/model_records.h"
#include "simulation/commands/series_points.h"
#include "simulation/state.h"

namespace carrier {

struct StyledCurve {
  QString title;
  std::vector<ChartPoint> points;
  QPen pen;
  bool reference = false;  // a kept run's: drawn under the current one's
};

// The ionised fractions, or with `neutral` the shares 1 - fraction left neutral.
std::vector<StyledCurve> IonisationStyledCurves(const SimulationState& s, bool neutral = false);
std::vector<StyledCurve> EnergyLevelStyledCurves(const SimulationState& s);
// The pen of a level on the energy-level tab and the band diagram: Ec and Ev
// black, EF red, Ei grey dash-dotted, dopant levels dashed in their species' colour.
QPen LevelPen(const std::string& name, const DopantSpecies& species);

}  // namespace carrier
