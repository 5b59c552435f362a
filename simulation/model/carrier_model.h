#pragma once
// The carrier model: band edge, densities of states, free carriers and ionised
// dopants at a given Fermi level. Every intermediate is carried in x87 extended
// precision; values are rounded to double only where the state stores them, so
// the records do not depend on compiler or optimisation level. The material
// reaches the model through MaterialConstants alone.
#include "simulation/base/units.h"
#include "simulation/state.h"

namespace carrier {

struct ChargeTotals {
  Extended positiveCharge;  // holes and ionised donors, m^-3
  Extended negativeCharge;  // electrons and ionised acceptors, m^-3
  Extended electrons;       // n alone, m^-3
  Extended holes;           // p alone, m^-3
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

// n / Nc and p / Nv: exp(eta) with Boltzmann statistics, F_1/2(eta) with Fermi-Dirac.
Extended ElectronOccupancy(const MaterialConstants& c, const TemperatureTerms& t, double EF);
Extended HoleOccupancy(const MaterialConstants& c, const TemperatureTerms& t, double EF);

Extended ElectronDensity(const MaterialConstants& c, const TemperatureTerms& t, double EF);
Extended HoleDensity(const MaterialConstants& c, const TemperatureTerms& t, double EF);

ChargeTotals ChargeBalance(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF);
ChargeTotals ChargeBalance(const SimulationState& s, const TemperatureTerms& t, double EF);

}  // namespace carrier
