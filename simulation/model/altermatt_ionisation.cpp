#include "simulation/model/altermatt_ionisation.h"

#include <cmath>

namespace carrier {

const AltermattParameters* AltermattFor(IonisationModel m) {
  static const AltermattParameters kP{3e18, 2, 6e18, 2.3, 0.5};
  static const AltermattParameters kAs{4e18, 1.5, 1.4e19, 3, 0.5};
  static const AltermattParameters kB{1.7e18, 1.4, 6e18, 2.4, 0.25};
  switch (m) {
    case IonisationModel::kAltermattP:
      return &kP;
    case IonisationModel::kAltermattAs:
      return &kAs;
    case IonisationModel::kAltermattB:
      return &kB;
    case IonisationModel::kIsolatedLevel:
      break;
  }
  return nullptr;
}

Extended AltermattLevel(const AltermattParameters& a, Extended E0, Extended NCm3) {
  return E0 / (1 + std::pow(std::fabs(NCm3) / a.NrefCm3, Extended(a.c)));
}

Extended AltermattBoundShare(const AltermattParameters& a, Extended NCm3) {
  return 1 / (1 + std::pow(std::fabs(NCm3) / a.NbCm3, Extended(a.d)));
}

Extended AltermattIonisedFraction(const AltermattParameters& a, Extended E0, Extended NCm3, Extended kT,
                                  Extended occupancy) {
  if (!(occupancy > 0)) return 1;  // no carriers in the band: every dopant gave its own
  const Extended b = AltermattBoundShare(a, NCm3);
  const Extended neutralRatio = a.g * std::exp(-AltermattLevel(a, E0, NCm3) / kT) / occupancy;
  return 1 - b / (1 + neutralRatio);
}

}  // namespace carrier
