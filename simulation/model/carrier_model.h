#pragma once
// The carrier model: band edge, densities of states, free carriers and ionised
// dopants at a given Fermi level. Every intermediate is carried in x87 extended
// precision; values are rounded to double only where the state stores them, so
// the records do not depend on compiler or optimisation level. The material
// reaches the model through MaterialConstants alone.
#include <cmath>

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

// The isolated level's factor g exp((EF - E_level) / kT) for a donor (level
// Ec - Ed) or an acceptor (level Ev + Ea, seen from the holes): the species'
// ionised fraction is 1 / (factor + 1), its neutral share factor / (factor + 1).
// The one formula of the level model, for the solver and the analyses alike; the
// order of the operations is the model's, kept for bit-identity.
inline Extended DonorLevelFactor(const MaterialConstants& c, Extended Ed, Extended EF, Extended Ec, Extended kT) {
  return std::exp(((EF - Ec) + Ed) / kT) * c.gD;
}
inline Extended AcceptorLevelFactor(const MaterialConstants& c, Extended Ea, Extended EF, Extended kT) {
  // The level rides on Ev, which only gap narrowing moves from 0 (then + 0 is exact).
  return std::exp(((Ea + c.Ev) - EF) / kT) * c.gA;
}

Extended ElectronDensity(const MaterialConstants& c, const TemperatureTerms& t, double EF);
Extended HoleDensity(const MaterialConstants& c, const TemperatureTerms& t, double EF);

ChargeTotals ChargeBalance(const SIParameters& si, const MaterialConstants& c, const TemperatureTerms& t, double EF);
ChargeTotals ChargeBalance(const SimulationState& s, const TemperatureTerms& t, double EF);

}  // namespace carrier
