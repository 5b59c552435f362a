#pragma once
// The energy levels against T: band edges, dopant levels, EF and the intrinsic level.
#include <vector>

#include "simulation/analysis/model_records.h"

namespace carrier {

// Ei where the model's n equals its p: Ec/2 + (3/4) kT ln(mh/me) - (1/2) kT ln(Mc), in J.
double IntrinsicLevel(const MaterialConstants& c, double T);

// All in eV against T. dopantLevels holds "Ec-Ed1", "Ec-Ed2", "Ea1", "Ea2" for
// the species with non-zero density, in that order.
struct EnergyLevelCurves {
  std::vector<ChartPoint> Ec;
  std::vector<ChartPoint> Ev;
  std::vector<ChartPoint> EF;
  std::vector<ChartPoint> Ei;
  std::vector<LabelledCurve> dopantLevels;
};
EnergyLevelCurves ComputeEnergyLevelCurves(const SimulationState& s);

}  // namespace carrier
