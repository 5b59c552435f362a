/*
 * Gives the ionised and neutral shares of a dopant species at one T and EF, and gathers either
 * share into curves over the usable records. A non-null AltermattFor selects the doping-dependent
 * formula; otherwise both shares follow from one ratio of neutral to ionised dopants. The
 * single-point functions take EF in J, so the curve loop converts each record's EF first.
 */
#include "simulation/analysis/ionisation.h"

#include <cmath>
#include <string>

#include "simulation/model/altermatt_ionisation.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"

namespace carrier {

using namespace analysis;

namespace {

// The level model's factor of the species at T (see DonorLevelFactor).
Extended LevelFactor(const MaterialConstants& c, double T, double EF, bool donor, double energyJ) {
  const Extended kT = Extended(c.k) * T;
  return donor ? DonorLevelFactor(c, energyJ, EF, BandEdge(c, T), kT) : AcceptorLevelFactor(c, energyJ, EF, kT);
}

}  // namespace

double IonisedFraction(const MaterialConstants& c, double T, double EF, const Species& species) {
  if (const AltermattParameters* a = AltermattFor(species.model)) {
    const TemperatureTerms terms = ComputeTemperatureTerms(c, T);
    // Donors are described by electrons and acceptors by holes, which lets one formula serve both
    // kinds.
    const Extended occupancy = species.donor ? ElectronOccupancy(c, terms, EF) : HoleOccupancy(c, terms, EF);
    return static_cast<double>(AltermattIonisedFraction(*a, species.energyJ, species.densityCm3, terms.kT, occupancy));
  }
  // The factor is the neutral-to-ionised ratio: a factor of 3 means 1/4 ionised and 3/4 neutral.
  return static_cast<double>(1 / (LevelFactor(c, T, EF, species.donor, species.energyJ) + 1));
}

double NeutralFraction(const MaterialConstants& c, double T, double EF, const Species& species) {
  double ionised = 0, neutral = 0;
  IonisedAndNeutralFractions(c, T, EF, species, ionised, neutral);
  return neutral;
}

void IonisedAndNeutralFractions(const MaterialConstants& c, double T, double EF, const Species& species,
                                double& ionised, double& neutral) {
  if (AltermattFor(species.model) != nullptr) {
    ionised = IonisedFraction(c, T, EF, species);
    // This model yields only the ionised share, so the neutral one is its complement.
    neutral = static_cast<double>(1 - Extended(ionised));
    return;
  }
  const Extended ge = LevelFactor(c, T, EF, species.donor, species.energyJ);
  ionised = static_cast<double>(1 / (ge + 1));
  // Formed from the ratio, not as 1 - ionised: with ge = 1e-20 the ionised share rounds to 1 and
  // the difference would be 0, while this keeps 1e-20.
  neutral = static_cast<double>(ge / (ge + 1));
}

std::vector<LabelledCurve> IonisedFractionCurves(const SimulationState& s, bool neutral) {
  const MaterialConstants c = ChosenConstants(s.resultsChoice, s.entered);
  const std::vector<Species> species = PresentSpecies(s.entered, s.resultsChoice);
  std::vector<LabelledCurve> curves;
  curves.reserve(species.size());
  // One curve per species, in list order, so that index i below addresses both. The std::string is
  // needed because two character pointers cannot be added.
  for (const Species& sp : species)
    curves.push_back({(neutral ? "1-" : "") + std::string(sp.fractionLabel), {sp.donor, sp.number}, {}});
  ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    if (!usable) return;
    const double EF = RecordFermiLevelJ(c, r);
    for (std::size_t i = 0; i < species.size(); ++i) {
      const double y = neutral ? NeutralFraction(c, r.T, EF, species[i]) : IonisedFraction(c, r.T, EF, species[i]);
      curves[i].points.push_back({r.T, y});
    }
  });
  return curves;
}

}  // namespace carrier
