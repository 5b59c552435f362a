#include "simulation/analysis/ionisation.h"

#include <cmath>

#include "simulation/carrier_model.h"
#include "simulation/material.h"

namespace carrier {

using namespace analysis;

double DonorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ed) {
  const Extended kT = Extended(c.k) * T;
  const Extended e = std::exp(((Extended(EF) - BandEdge(c, T)) + Ed) / kT);
  return static_cast<double>(1 / ((e * 2) + 1));
}

double AcceptorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ea) {
  const Extended kT = Extended(c.k) * T;
  const Extended e = std::exp((Extended(Ea) - EF) / kT);
  return static_cast<double>(1 / ((e * 4) + 1));
}

std::vector<LabelledCurve> IonisedFractionCurves(const SimulationState& s) {
  const MaterialConstants c = RunConstants();
  const std::vector<Species> species = PresentSpecies(s.entered);
  std::vector<LabelledCurve> curves;
  curves.reserve(species.size());
  for (const Species& sp : species) curves.push_back({sp.fractionLabel, {sp.donor, sp.number}, {}});
  ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    if (!usable) return;
    const double EF = RecordFermiLevelJ(c, r);
    for (std::size_t i = 0; i < species.size(); ++i) {
      const double f = species[i].donor ? DonorIonisedFraction(c, r.T, EF, species[i].energyJ)
                                        : AcceptorIonisedFraction(c, r.T, EF, species[i].energyJ);
      curves[i].points.push_back({r.T, f});
    }
  });
  return curves;
}

}  // namespace carrier
