#pragma once
// What a record says beyond T, EF, n and p, as extra table columns: the ionised
// fraction of each species present, the intrinsic level and the conduction band
// edge, computed as the ionisation and energy-level tabs compute them.
#include <string>
#include <vector>

#include "simulation/analysis/model_records.h"

namespace carrier {

class DerivedColumns {
 public:
  DerivedColumns(const EnteredParameters& e, const ModelChoice& choice);

  // "Nd1+/Nd1[1]", "Nd2+/Nd2[1]", "Na1-/Na1[1]", "Na2-/Na2[1]" for the species
  // present, then "Ei[eV]" and "Ec[eV]".
  const std::vector<std::string>& Names() const { return names_; }
  // One value per name; false for a record the model does not speak about
  // (below its lowest temperature), whose columns stay empty.
  bool Values(const ResultRecord& r, std::vector<double>& out) const;

 private:
  MaterialConstants constants_;
  ModelChoice choice_;
  std::vector<analysis::Species> species_;
  std::vector<std::string> names_;
};

}  // namespace carrier
