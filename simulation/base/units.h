#pragma once
// Every physical constant and unit factor of the model, once, each named with its
// unit. The values are the model's own (older than CODATA); results depend on
// them bit for bit.
#include "simulation/base/errors.h"

namespace carrier {

using Extended = long double;

namespace units {

inline constexpr double kElementaryChargeC = 1.602e-19;  // also J per eV
inline constexpr double kBoltzmannJPerK = 1.3804e-23;
inline constexpr double kPlanckJs = 6.624e-34;
inline constexpr double kMilli = 0.001;         // eV per meV
inline constexpr double kPerCm3ToPerM3 = 1e6;   // cm^-3 -> m^-3
inline constexpr double kPerM3ToPerCm3 = 1e-6;  // m^-3 -> cm^-3, as the table stores densities
inline constexpr double kMeVPerEV = 1000;

inline constexpr double kPi = 3.14159265358979323846;

// CODATA 2018 (exact since the 2019 SI, but for the electron mass): the values of
// every material other than the model's own silicon.
namespace codata {
inline constexpr double kElementaryChargeC = 1.602176634e-19;
inline constexpr double kBoltzmannJPerK = 1.380649e-23;
inline constexpr double kPlanckJs = 6.62607015e-34;
inline constexpr double kElectronMassKg = 9.1093837015e-31;
}  // namespace codata

// A typed ionisation energy in meV as the model takes it, in J.
inline double MilliElectronVoltToJoule(double meV, double joulePerEV = kElementaryChargeC) {
  return StoreDouble((Extended(meV) * joulePerEV) * kMilli);
}

// A typed density in cm^-3 as the model takes it, in m^-3.
inline double PerCm3ToPerM3(double perCm3) { return StoreDouble(Extended(perCm3) * kPerCm3ToPerM3); }

}  // namespace units
}  // namespace carrier
