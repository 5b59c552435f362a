/*
 * Lists the dopant species the analyses loop over and converts energies between eV and J. Zero
 * densities are dropped, so a position in the list is not the species number: with only Nd2 and
 * Na1 entered, they stand at 0 and 1. Identify a species by its donor flag and number.
 */
#include "simulation/analysis/model_records.h"

#include "simulation/model/si_parameters.h"

namespace carrier::analysis {

std::vector<Species> PresentSpecies(const EnteredParameters& e, const ModelChoice& choice) {
  const double joulePerEV = JoulePerElectronVolt(choice);
  std::vector<Species> species;
  auto add = [&](double density, bool donor, int number, const char* fractionLabel, const char* levelLabel,
                 double meV) {
    if (density == 0) return;
    // Species are numbered from 1, the model arrays from 0.
    const IonisationModel model = donor ? choice.donorModel[number - 1] : choice.acceptorModel[number - 1];
    species.push_back(
        {donor, number, fractionLabel, levelLabel, units::MilliElectronVoltToJoule(meV, joulePerEV), density, model});
  };
  add(e.Nd1, true, 1, "Nd1+/Nd1", "Ec-Ed1", e.Ed1);
  add(e.Nd2, true, 2, "Nd2+/Nd2", "Ec-Ed2", e.Ed2);
  add(e.Na1, false, 1, "Na1-/Na1", "Ea1", e.Ea1);
  add(e.Na2, false, 2, "Na2-/Na2", "Ea2", e.Ea2);
  return species;
}

double RecordFermiLevelJ(const MaterialConstants& c, const ResultRecord& r) {
  // The record's EF is in eV; the product is rounded to double only on return.
  return static_cast<double>(Extended(r.EF) * c.q);
}

double ToElectronVolt(const MaterialConstants& c, Extended joule) {
  return static_cast<double>(joule * (1 / Extended(c.q)));
}

}  // namespace carrier::analysis
