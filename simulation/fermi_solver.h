#pragma once
// The Fermi-level bisection at one temperature, with its double-precision
// pre-decision of midpoints far from the root.
#include "simulation/carrier_model.h"

namespace carrier {

// The same balance in double precision, cheap enough to look at every midpoint
// first. Far from the root it shows beyond doubt on which side of the root EF lies
// and that the tolerance is not met; the extended sums would move the same bound,
// so only midpoints near the root need them. kUnclear whenever in any doubt.
enum class Side { kUnclear, kBelowRoot, kAboveRoot };
Side ClearSide(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF);

// Bisects for EF at T; leaves Ec, Emin, Emax, EF and iterationCounter in the given
// working values (all but T), as far as it got when it throws.
ResultRecord SolveFermiLevel(const SIParameters& si, const MaterialConstants& c, SolverWorkingValues& w, double T);
ResultRecord SolveFermiLevel(SimulationState& s, double T);

constexpr int kMaxMidpoints = 100;
constexpr double kToleranceM3 = 1e8;  // |positive - negative| in m^-3 that ends the bisection

}  // namespace carrier
