#pragma once
// What happens inside the crystal, as styled curves for the physics tabs: the
// ionised fraction of every species, the energy levels and the transport against T.
#include <string>
#include <vector>

#include <QPen>

#include "simulation/analysis/model_records.h"
#include "simulation/base/series_points.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"
#include "simulation/state.h"
#include "window/charts/styled_curve.h"

namespace carrier {

// The ionised fractions, or with `neutral` the shares 1 - fraction left neutral.
std::vector<StyledCurve> IonisationStyledCurves(const SimulationState& s, bool neutral = false);
std::vector<StyledCurve> EnergyLevelStyledCurves(const SimulationState& s);
// What the transport tab shows: the resistivity, the mobilities (electrons, holes
// and the Hall mobility), or the Hall coefficient's magnitude split by its sign.
enum class TransportView { kResistivity, kMobility, kHall };
std::vector<StyledCurve> TransportStyledCurves(const SimulationState& s, TransportView view);
// Measured points of the view's quantity, and a fit's model through them (RH
// split by sign as the model is).
std::vector<StyledCurve> MeasuredTransportCurves(const MeasuredData& data, const FitResult* fit, TransportView view);

// The pen of a level on the energy-level tab and the band diagram: Ec and Ev
// black, EF red, Ei grey dash-dotted, dopant levels dashed in their species' colour.
QPen LevelPen(const std::string& name, const DopantSpecies& species);

}  // namespace carrier
