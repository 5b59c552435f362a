#pragma once
// The energy levels against T: band edges, dopant levels, EF and the intrinsic level.
#include <string>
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

// The band diagram at one stored record: every level of the energy-level tab, in
// eV from Ev, at the record the model speaks about whose T is nearest to the one
// asked for. Empty (found false) without such records.
struct NamedLevel {
  std::string name;  // "Ec", "Ec-Ed1", ..., "EF", "Ei", "Ev"
  double eV = 0;
  DopantSpecies species;  // number 0: a band edge, EF or Ei
};
struct BandDiagram {
  bool found = false;
  int record = 0;  // its index in the table
  double T = 0;
  std::vector<NamedLevel> levels;  // Ec, the dopant levels, EF, Ei, Ev
};
BandDiagram BandDiagramAt(const SimulationState& s, double T);

}  // namespace carrier
