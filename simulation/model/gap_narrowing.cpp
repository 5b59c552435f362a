#include "simulation/model/gap_narrowing.h"

#include <cmath>

#include "simulation/base/units.h"

namespace carrier {

double GapNarrowingEV(GapNarrowing model, double totalDopantsCm3) {
  if (model == GapNarrowing::kNone || !(totalDopantsCm3 > 0)) return 0;
  const double F = std::log(totalDopantsCm3 / kKlaassenN0Cm3);
  const double root = std::sqrt(F * F + kKlaassenC);
  // F + root cancels for light doping (F large and negative): the same as C / (root - F).
  return kKlaassenV1eV * (F >= 0 ? F + root : kKlaassenC / (root - F));
}

void ApplyGapNarrowing(MaterialConstants& c, const ModelChoice& choice, const EnteredParameters& e) {
  const double total = std::fabs(e.Nd1) + std::fabs(e.Nd2) + std::fabs(e.Na1) + std::fabs(e.Na2);
  const double half = StoreDouble(Extended(GapNarrowingEV(choice.gapNarrowing, total)) * c.q / 2);
  c.conductionShift = half;
  c.Ev = half;
}

}  // namespace carrier
