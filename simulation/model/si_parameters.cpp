/*
 * Converts the eight dopant values from meV and cm^-3 to J and m^-3, leaving everything else in
 * SIParameters as default-constructed.
 */
#include "simulation/model/si_parameters.h"

#include "simulation/base/units.h"

namespace carrier {

double JoulePerElectronVolt(const ModelChoice& choice) {
  return choice.material.modelSilicon ? units::kElementaryChargeC : units::codata::kElementaryChargeC;
}

SIParameters ToSIParameters(const EnteredParameters& e, const ModelChoice& choice) {
  // One q serves all four energies, so they share the elementary charge that belongs to the chosen
  // material.
  const double q = JoulePerElectronVolt(choice);
  SIParameters si;
  si.Ed1 = units::MilliElectronVoltToJoule(e.Ed1, q);
  si.Ed2 = units::MilliElectronVoltToJoule(e.Ed2, q);
  si.Ea1 = units::MilliElectronVoltToJoule(e.Ea1, q);
  si.Ea2 = units::MilliElectronVoltToJoule(e.Ea2, q);
  si.Nd1 = units::PerCm3ToPerM3(e.Nd1);
  si.Nd2 = units::PerCm3ToPerM3(e.Nd2);
  si.Na1 = units::PerCm3ToPerM3(e.Na1);
  si.Na2 = units::PerCm3ToPerM3(e.Na2);
  return si;
}

}  // namespace carrier
