#pragma once
// A user's own material as a small JSON object:
//   {"name": "InP", "electron_mass": 0.0795, "conduction_minima": 1,
//    "hole_mass": 0.6, "Eg0_eV": 1.421, "alpha_eV_per_K": 4.9e-4, "beta_K": 327,
//    "gD": 2, "gA": 4, "mott_donors_cm3": 1e17, "mott_acceptors_cm3": 5e18}
// Masses in m0 (density-of-states mass of one conduction-band minimum, and of the
// valence band); Eg(T) = Eg0 - alpha T^2 / (T + beta). gD, gA and the Mott
// densities may be left out (2, 4, and no warning). Every other field is refused,
// as is any missing, non-numeric or non-physical value, with the field's name.
#include <string>

#include "simulation/model/model_choice.h"

namespace carrier {

// `source` names the text in messages (the file's path). Throws CommandError with
// the file, the line where it applies and the cause.
MaterialDefinition ParseMaterialJson(const std::string& text, const std::string& source);

// The definition as one line of JSON that ParseMaterialJson reads back exactly.
std::string MaterialJson(const MaterialDefinition& m);

}  // namespace carrier
