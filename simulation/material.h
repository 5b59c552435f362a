#pragma once
// The crystal of the model: a silicon-like material with its own, older
// constants. Every Run sets them; an opened file is evaluated with them too.
#include "simulation/state.h"

namespace carrier {

// The values every Run sets; the first six before the fields are read, the last
// four after (a failed conversion leaves those four as they were).
void SetMaterialConstants(MaterialConstants& c);
void SetPhysicalConstants(MaterialConstants& c);

// Both, for evaluating the records of a run or of a file.
MaterialConstants RunConstants();

}  // namespace carrier
