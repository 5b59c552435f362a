#include "simulation/material.h"

#include "simulation/units.h"

namespace carrier {

void SetMaterialConstants(MaterialConstants& c) {
  c.me = 3.00597e-31;
  c.mh = 5.00995e-31;
  // Products of doubles, rounded once: Eg0 lands one ulp below 1.87434e-19.
  c.Eg0 = 1.17 * units::kElementaryChargeC;
  c.alpha = 4.73e-4 * units::kElementaryChargeC;
  c.beta = 636;
  c.Mc = 6;
}

void SetPhysicalConstants(MaterialConstants& c) {
  c.k = units::kBoltzmannJPerK;
  c.h = units::kPlanckJs;
  c.q = units::kElementaryChargeC;
  c.Ev = 0;
}

MaterialConstants RunConstants() {
  MaterialConstants c;
  SetMaterialConstants(c);
  SetPhysicalConstants(c);
  return c;
}

}  // namespace carrier
