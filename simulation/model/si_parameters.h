#pragma once
// The entered values in the units the model computes in.
#include "simulation/state.h"

namespace carrier {

// J per eV in the choice's constants: the model's own q, or CODATA's.
double JoulePerElectronVolt(const ModelChoice& choice);
// The SI forms of entered values (the eight dopant values), as Run makes them.
SIParameters ToSIParameters(const EnteredParameters& e, const ModelChoice& choice);

}  // namespace carrier
