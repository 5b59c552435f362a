#include "simulation/analysis/ionisation.h"

#include <cmath>
#include <string>

#include "simulation/model/altermatt_ionisation.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"

namespace carrier {

using namespace analysis;

double DonorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ed) {
  const Extended kT = Extended(c.k) * T;
  const Extended e = std::exp(((Extended(EF) - BandEdge(c, T)) + Ed) / kT);
  return static_cast<double>(1 / ((e * c.gD) + 1));
}

double AcceptorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ea) {
  const Extended kT = Extended(c.k) * T;
  const Extended e = std::exp(((Extended(Ea) + c.Ev) - EF) / kT);
  return static_cast<double>(1 / ((e * c.gA) + 1));
}

double IonisedFraction(const MaterialConstants& c, double T, double EF, const Species& species) {
  if (const AltermattParameters* a = AltermattFor(species.model)) {
    const TemperatureTerms terms = ComputeTemperatureTerms(c, T);
    const Extended occupancy = species.donor ? ElectronOccupancy(c, terms, EF) : HoleOccupancy(c, terms, EF);
    return static_cast<double>(AltermattIonisedFraction(*a, species.energyJ, species.densityCm3, terms.kT, occupancy));
  }
  return species.donor ? DonorIonisedFraction(c, T, EF, species.energyJ)
                       : AcceptorIonisedFraction(c, T, EF, species.energyJ);
}

double NeutralFraction(const MaterialConstants& c, double T, double EF, const Species& species) {
  if (AltermattFor(species.model) != nullptr)
    return static_cast<double>(1 - Extended(IonisedFraction(c, T, EF, species)));
  const Extended kT = Extended(c.k) * T;
  const Extended ge = species.donor ? std::exp(((Extended(EF) - BandEdge(c, T)) + species.energyJ) / kT) * c.gD
                                    : std::exp(((Extended(species.energyJ) + c.Ev) - EF) / kT) * c.gA;
  return static_cast<double>(ge / (ge + 1));
}

void IonisedAndNeutralFractions(const MaterialConstants& c, double T, double EF, const Species& species,
                                double& ionised, double& neutral) {
  if (AltermattFor(species.model) != nullptr) {
    ionised = IonisedFraction(c, T, EF, species);
    neutral = static_cast<double>(1 - Extended(ionised));
    return;
  }
  const Extended kT = Extended(c.k) * T;
  const Extended ge = species.donor ? std::exp(((Extended(EF) - BandEdge(c, T)) + species.energyJ) / kT) * c.gD
                                    : std::exp(((Extended(species.energyJ) + c.Ev) - EF) / kT) * c.gA;
  ionised = static_cast<double>(1 / (ge + 1));
  neutral = static_cast<double>(ge / (ge + 1));
}

std::vector<LabelledCurve> IonisedFractionCurves(const SimulationState& s, bool neutral) {
  const MaterialConstants c = ChosenConstants(s.resultsChoice, s.entered);
  const std::vector<Species> species = PresentSpecies(s.entered, s.resultsChoice);
  std::vector<LabelledCurve> curves;
  curves.reserve(species.size());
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
