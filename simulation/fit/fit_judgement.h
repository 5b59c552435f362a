#pragma once
// Judges a finished fit: each fitted transport value against its physical range,
// each quantity's residuals by the runs test; what it finds goes into the
// result's warnings (and the values' flags).
#include "simulation/fit/dopant_fit.h"

namespace carrier {

void JudgeFit(FitResult& result, bool electrons);

}  // namespace carrier
