#pragma once
// The name a kept run goes by in the charts' legends: its species with their
// densities and energies, and its material and statistics where they are not the
// defaults.
#include <string>

#include "simulation/model/model_choice.h"
#include "simulation/state.h"

namespace carrier {

// "Nd1 1E16 (39 meV), Na1 1E15 (45 meV)", then " [GaAs, Fermi-Dirac]" for a
// non-default choice; "undoped" without any dopant.
std::string ComparisonLabel(const EnteredParameters& e, const ModelChoice& choice);

}  // namespace carrier
