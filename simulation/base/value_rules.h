#pragma once
// The rules for a value given to the program outside the ten parameter fields
// (which keep their own conversion and messages): the option tab, carrier-sweep,
// carrier-fit and the Python module all check with these, so that one value is
// accepted or refused alike everywhere, with the same reason.
#include <string>

namespace carrier {

enum class ValueKind {
  kEnergyMeV,     // Ed1 .. Ea2: 0 to 1E6 meV
  kDensityCm3,    // Nd1 .. Na2: 0 to 1E30 cm^-3
  kTemperatureK,  // To, Te: 1 to 2000 K
  kStepK,         // 1E-6 to 1000 K
  kDegeneracy,    // gD, gA: above 0, at most 1000
  kHallFactor,    // 0.01 to 100
  kMobility,      // lattice mobility: above 0, at most 1E8 cm^2/Vs
  kExponent,      // its temperature exponent: 0 to 10
  kIterations,    // a fit's iterations: 1 to 100000, whole
};

struct ValueRange {
  double lowest, highest;
  bool lowestIncluded;  // false: strictly above `lowest`
  const char* unit;     // " meV", " K", "" ...
  bool whole;
};
ValueRange RangeOf(ValueKind kind);

// Empty where the value keeps the rule; else why not, in English without the
// value's name: "must be at least 0 meV", "must lie between 1 and 2000 K".
std::string ValueProblem(ValueKind kind, double value);

}  // namespace carrier
