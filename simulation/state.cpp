#include "state.h"

namespace carrier {

namespace {
constexpr double kElementaryChargeC = 1.602e-19;
}

void SetMaterialConstants(MaterialConstants& c) {
  c.me = 3.00597e-31;
  c.mh = 5.00995e-31;
  // Products of doubles, rounded once: Eg0 lands one ulp below 1.87434e-19.
  c.Eg0 = 1.17 * kElementaryChargeC;
  c.alpha = 4.73e-4 * kElementaryChargeC;
  c.beta = 636;
  c.Mc = 6;
}

void SetPhysicalConstants(MaterialConstants& c) {
  c.k = 1.3804e-23;
  c.h = 6.624e-34;
  c.q = kElementaryChargeC;
  c.Ev = 0;
}

}  // namespace carrier
