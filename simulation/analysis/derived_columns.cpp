/*
 * Fixes the column names once in the constructor and then fills one row per record in the same
 * order: the fractions in species order, then Ei and Ec. Any new column must be added at the same
 * position in both places.
 */
#include "simulation/analysis/derived_columns.h"

#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"

namespace carrier {

DerivedColumns::DerivedColumns(const EnteredParameters& e, const ModelChoice& choice)
    : constants_(ChosenConstants(choice, e)), choice_(choice), species_(analysis::PresentSpecies(e, choice)) {
  for (const analysis::Species& s : species_) names_.push_back(std::string(s.fractionLabel) + "[1]");
  names_.emplace_back("Ei[eV]");
  names_.emplace_back("Ec[eV]");
}

bool DerivedColumns::Values(const ResultRecord& r, std::vector<double>& out) const {
  // Cleared before the check, so a refused record leaves no values of an earlier one behind.
  out.clear();
  if (!analysis::ModelSpeaksAbout(r, choice_)) return false;
  // The fractions need EF in J, while the record holds it in eV.
  const double EF = analysis::RecordFermiLevelJ(constants_, r);
  for (const analysis::Species& s : species_) out.push_back(IonisedFraction(constants_, r.T, EF, s));
  out.push_back(analysis::ToElectronVolt(constants_, IntrinsicLevel(constants_, r.T)));
  out.push_back(analysis::ToElectronVolt(constants_, BandEdge(constants_, r.T)));
  return true;
}

}  // namespace carrier
