#pragma once
// What the analyses share: the curves they return, and the stored records the
// model can speak about.
//
// Everything is computed from the entered parameters, the records and the choice
// they were computed with (resultsChoice, which Open restores), so an opened file
// gives the same curves as the run that wrote it. Records below 10 K are outside
// the model's silicon and are skipped; another choice goes down to 1 K.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "simulation/base/series_points.h"
#include "simulation/base/units.h"
#include "simulation/state.h"

namespace carrier {

// Which dopant species a curve belongs to, so that a view can style it without
// reading its label.
struct DopantSpecies {
  bool donor = true;
  int number = 0;  // 1 or 2; 0 for a curve of no species
};

struct LabelledCurve {
  std::string label;
  DopantSpecies species;
  std::vector<ChartPoint> points;  // x = T in K
};

namespace analysis {

constexpr double kLowestModelTemperatureK = 10;
constexpr double kLowestChosenTemperatureK = 1;

// A dopant species with a non-zero density; the fraction itself never needs the density.
struct Species {
  bool donor;
  int number;
  const char* fractionLabel;
  const char* levelLabel;
  double energyJ;  // as the solver takes it: Ed below Ec, Ea above Ev
  double densityCm3;
  IonisationModel model;
};
// In the units of the results' choice (the model's q, or CODATA's).
std::vector<Species> PresentSpecies(const EnteredParameters& e, const ModelChoice& choice = ModelChoice());

// Whether the model can speak about a record computed with this choice.
inline bool ModelSpeaksAbout(const ResultRecord& r, const ModelChoice& choice) {
  const double lowest = choice.IsDefault() ? kLowestModelTemperatureK : kLowestChosenTemperatureK;
  return r.T >= lowest && std::isfinite(r.T) && std::isfinite(r.EF);
}

// The stored records the model can speak about, in table order.
template <typename Visit>
void ForEachModelRecord(const SimulationState& s, Visit visit) {
  const int count = std::clamp(s.recordCount, 0, kTableCapacity);
  for (int i = 0; i < count; ++i) {
    const ResultRecord& r = s.resultTable[static_cast<std::size_t>(i)];
    visit(r, ModelSpeaksAbout(r, s.resultsChoice));
  }
}

double RecordFermiLevelJ(const MaterialConstants& c, const ResultRecord& r);
double ToElectronVolt(const MaterialConstants& c, Extended joule);

}  // namespace analysis
}  // namespace carrier
