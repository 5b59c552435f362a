#pragma once
// The carrier model and the Fermi-level bisection. Every intermediate is carried
// in x87 extended precision; values are rounded to double only where the state
// stores them, so the records do not depend on compiler or optimisation level.
#include <functional>

#include "state.h"

namespace carrier {

using Extended = long double;

struct ChargeTotals {
  Extended positiveCharge;  // holes and ionised donors, m^-3
  Extended negativeCharge;  // electrons and ionised acceptors, m^-3
};

// What does not change between the midpoints of one temperature.
struct TemperatureTerms {
  double T = 0;
  double Ec = 0;  // J
  Extended kT = 0;
  Extended electronPrefactor = 0;  // 2 Mc x^(3/2), m^-3
  Extended holePrefactor = 0;      // 2 y^(3/2), m^-3
};

// Ec = Eg0 - alpha T^2 / (T + beta), stored as double.
double BandEdge(const MaterialConstants& c, double T);
TemperatureTerms ComputeTemperatureTerms(const MaterialConstants& c, double T);

Extended ElectronDensity(const MaterialConstants& c, const TemperatureTerms& t, double EF);
Extended HoleDensity(const MaterialConstants& c, const TemperatureTerms& t, double EF);

ChargeTotals ChargeBalance(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF);
ChargeTotals ChargeBalance(const SimulationState& s, const TemperatureTerms& t, double EF);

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
constexpr double kTemperatureStepK = 0.1;

// From To upward in steps of 0.1 K while T <= Te + 0.1. Temperatures ahead of the
// current one are solved on the other cores, but everything the caller sees is as if
// they were solved one after the other: the step action runs on the calling thread,
// gets the records in ascending order, each before any later one, and finds the
// state's working values as that step left them; it returns false to end the sweep.
// An error at a step leaves the records before it delivered, the working values as
// the failing step left them, and propagates. The parameters, constants and Te are
// taken as they are when the sweep starts, and T follows the sweep's own running sum.
void SweepTemperatures(SimulationState& s, const std::function<bool(const ResultRecord&)>& stepAction);

}  // namespace carrier
