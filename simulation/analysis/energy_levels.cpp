#include "simulation/analysis/energy_levels.h"

#include <cmath>

#include "simulation/altermatt_ionisation.h"
#include "simulation/carrier_model.h"
#include "simulation/material.h"

namespace carrier {

using namespace analysis;

double IntrinsicLevel(const MaterialConstants& c, double T) {
  const Extended kT = Extended(c.k) * T;
  const Extended Ec = BandEdge(c, T);
  Extended me = 0, mh = 0;
  DensityOfStatesMasses(c, T, me, mh);
  return static_cast<double>(Ec / 2 + 0.75L * kT * std::log(mh / me) - 0.5L * kT * std::log(Extended(c.Mc)));
}

EnergyLevelCurves ComputeEnergyLevelCurves(const SimulationState& s) {
  const MaterialConstants c = ChosenConstants(s.resultsChoice);
  const std::vector<Species> species = PresentSpecies(s.entered, s.resultsChoice);
  EnergyLevelCurves curves;
  for (const Species& sp : species) curves.dopantLevels.push_back({sp.levelLabel, {sp.donor, sp.number}, {}});
  ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    if (!usable) return;
    const double Ec = BandEdge(c, r.T);
    curves.Ec.push_back({r.T, ToElectronVolt(c, Ec)});
    curves.Ev.push_back({r.T, ToElectronVolt(c, c.Ev)});
    curves.EF.push_back({r.T, r.EF});
    curves.Ei.push_back({r.T, ToElectronVolt(c, IntrinsicLevel(c, r.T))});
    for (std::size_t i = 0; i < species.size(); ++i) {
      // A doping-dependent level stands where that model puts it.
      Extended energy = species[i].energyJ;
      if (const AltermattParameters* a = AltermattFor(species[i].model))
        energy = AltermattLevel(*a, energy, species[i].densityCm3);
      const Extended level = species[i].donor ? Extended(Ec) - energy : energy;
      curves.dopantLevels[i].points.push_back({r.T, ToElectronVolt(c, level)});
    }
  });
  return curves;
}

}  // namespace carrier
