/*
 * Checks a number against the range of its kind and words the refusal from that same range, so the
 * limits tested and the limits shown to the user cannot drift apart.
 */
#include "simulation/base/value_rules.h"

#include <cmath>
#include <cstdio>

#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"

namespace carrier {

namespace {

std::string Short(double v) { return FormatPrintfG(v); }

}  // namespace

ValueRange RangeOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::kEnergyMeV:
      return {0, 1e6, true, " meV", false};
    case ValueKind::kDensityCm3:
      return {0, 1e30, true, " cm^-3", false};
    case ValueKind::kTemperatureK:
      return {1, 2000, true, " K", false};
    case ValueKind::kStepK:
      return {1e-6, 1000, true, " K", false};
    case ValueKind::kDegeneracy:
      return {0, 1000, false, "", false};
    case ValueKind::kHallFactor:
      return {0.01, 100, true, "", false};
    case ValueKind::kMobility:
      return {0, 1e8, false, " cm^2/Vs", false};
    case ValueKind::kExponent:
      return {0, 10, true, "", false};
    case ValueKind::kIterations:
      // Leaves the switch for the return below it, the one range that demands whole numbers.
      break;
  }
  return {1, 100000, true, "", true};
}

std::string ValueProblem(ValueKind kind, double value) {
  const ValueRange r = RangeOf(kind);
  const bool above = r.lowestIncluded ? value >= r.lowest : value > r.lowest;
  // NaN fails the comparisons and so is refused along with infinities. With a strict lower bound,
  // 0 is refused for a degeneracy, while 1000 is accepted; 2.5 iterations lie in range but fail
  // the floor test.
  if (above && value <= r.highest && std::isfinite(value) && (!r.whole || value == std::floor(value))) return "";
  // Tested before lowestIncluded, because a whole-number range includes its lowest value too and
  // would otherwise get the message that does not ask for an integer.
  if (r.whole)
    return Filled(UserText("carrier", "%1 から %2 までの整数でなければなりません"),
                  {Short(r.lowest), Short(r.highest)});
  if (r.lowestIncluded)
    return Filled(UserText("carrier", "%1 から %2%3 の間でなければなりません"),
                  {Short(r.lowest), Short(r.highest), r.unit});
  return Filled(UserText("carrier", "%1 より大きく %2%3 以下でなければなりません"),
                {Short(r.lowest), Short(r.highest), r.unit});
}

}  // namespace carrier
