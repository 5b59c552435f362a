/*
 * Computes the band edges, dopant levels, EF and intrinsic level in eV, as curves over the usable
 * records or as a diagram at one of them. Both go through LevelsOf, so a diagram agrees with the
 * curves at its temperature. The species list sets the order of the dopant levels, and one index
 * links a species to its level and its curve.
 */
#include "simulation/analysis/energy_levels.h"

#include <cmath>

#include "simulation/model/altermatt_ionisation.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"

namespace carrier {

using namespace analysis;

double IntrinsicLevel(const MaterialConstants& c, double T) {
  const Extended kT = Extended(c.k) * T;
  const Extended Ec = BandEdge(c, T);
  Extended me = 0, mh = 0;
  DensityOfStatesMasses(c, T, me, mh);
  // This is the middle of the gap plus (kT/2) ln(Nv/Nc), with the ratio split into its mass part,
  // to the power 3/2, and its Mc part. An Mc of 6 would lower Ei by about 23 meV at 300 K.
  return static_cast<double>((Ec + c.Ev) / 2 + 0.75L * kT * std::log(mh / me) - 0.5L * kT * std::log(Extended(c.Mc)));
}

namespace {

// Every level at one record, in eV: Ec, the dopant levels, EF, Ei, Ev.
struct RecordLevels {
  double Ec, Ev, EF, Ei;
  std::vector<double> dopants;
};

RecordLevels LevelsOf(const MaterialConstants& c, const std::vector<Species>& species, const ResultRecord& r) {
  const double Ec = BandEdge(c, r.T);
  // EF is stored in eV and goes in as it is; the other levels are in J and are converted.
  RecordLevels out{ToElectronVolt(c, Ec), ToElectronVolt(c, c.Ev), r.EF, ToElectronVolt(c, IntrinsicLevel(c, r.T)), {}};
  for (const Species& sp : species) {
    // A doping-dependent level stands where that model puts it.
    Extended energy = sp.energyJ;
    if (const AltermattParameters* a = AltermattFor(sp.model)) energy = AltermattLevel(*a, energy, sp.densityCm3);
    // Donor energies count down from Ec, acceptor energies up from Ev. With Ev = 0 and Ec = 1.12
    // eV, an energy of 0.045 eV puts a donor at 1.075 eV and an acceptor at 0.045 eV.
    const Extended level = sp.donor ? Extended(Ec) - energy : energy + c.Ev;
    out.dopants.push_back(ToElectronVolt(c, level));
  }
  return out;
}

}  // namespace

EnergyLevelCurves ComputeEnergyLevelCurves(const SimulationState& s) {
  const MaterialConstants c = ChosenConstants(s.resultsChoice, s.entered);
  const std::vector<Species> species = PresentSpecies(s.entered, s.resultsChoice);
  EnergyLevelCurves curves;
  // The curves are made before the visit, so each species keeps its labelled entry even when no
  // record is usable.
  for (const Species& sp : species) curves.dopantLevels.push_back({sp.levelLabel, {sp.donor, sp.number}, {}});
  ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    if (!usable) return;
    const RecordLevels l = LevelsOf(c, species, r);
    curves.Ec.push_back({r.T, l.Ec});
    curves.Ev.push_back({r.T, l.Ev});
    curves.EF.push_back({r.T, l.EF});
    curves.Ei.push_back({r.T, l.Ei});
    for (std::size_t i = 0; i < species.size(); ++i) curves.dopantLevels[i].points.push_back({r.T, l.dopants[i]});
  });
  return curves;
}

BandDiagram BandDiagramAt(const SimulationState& s, double T) {
  BandDiagram d;
  int index = 0;
  double distance = 0;
  ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    const double from = std::fabs(r.T - T);
    // The strict comparison keeps the first of two equally near records: for T = 105, a record at
    // 100 K wins over a later one at 110 K.
    if (usable && (!d.found || from < distance)) {
      d.found = true;
      d.record = index;
      distance = from;
    }
    // Unusable records are counted too, because the index must remain a position in resultTable.
    ++index;
  });
  if (!d.found) return d;
  const ResultRecord& r = s.resultTable[static_cast<std::size_t>(d.record)];
  const MaterialConstants c = ChosenConstants(s.resultsChoice, s.entered);
  const std::vector<Species> species = PresentSpecies(s.entered, s.resultsChoice);
  const RecordLevels l = LevelsOf(c, species, r);
  d.T = r.T;
  d.levels.push_back({"Ec", l.Ec, {}});
  for (std::size_t i = 0; i < species.size(); ++i)
    d.levels.push_back({species[i].levelLabel, l.dopants[i], {species[i].donor, species[i].number}});
  d.levels.push_back({"EF", l.EF, {}});
  d.levels.push_back({"Ei", l.Ei, {}});
  d.levels.push_back({"Ev", l.Ev, {}});
  return d;
}

}  // namespace carrier
