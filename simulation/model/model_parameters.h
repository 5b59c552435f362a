#pragma once
// The model's parameters, declared once: each one's name (as the command line,
// Python, the fit and the files spell it), unit, kind, the values it accepts,
// a one-line help text, and where it can be fitted its place and bounds in the
// fit. The front ends check against this table rather than lists of their own.
#include <optional>
#include <string>
#include <vector>

#include "simulation/base/value_rules.h"
#include "simulation/state.h"

namespace carrier {

enum class ParameterKind {
  kDopant,      // Ed1 ... Na2: the entered values
  kRange,       // To, Te: the sweep's range
  kTransport,   // muL_n ... beta_p: the material's lattice mobility
  kHallFactor,  // r_n, r_p
  kChoice,      // material, statistics, ...: named choices, no number
};

// The bounds a fit keeps a parameter within, with the texts its messages give
// them; where `logarithmic` the bounds are of the value's log10.
struct FitBounds {
  double lowest, highest;
  bool logarithmic;
  const char* lowestText;
  const char* highestText;
};

struct ModelParameter {
  const char* name;
  const char* unit;  // "meV", "cm^-3", "cm^2/Vs", "K", "" (none)
  ParameterKind kind;
  std::optional<ValueKind> rule;  // the numbers accepted; none for a choice by name
  const char* help;               // one line, a catalogue text (UserText "carrier")
  int fitIndex;                   // its place among the fit's parameters; -1 where it is not fitted
  FitBounds fitBounds;
  // The value's place in the entered values or the choice; null for a choice.
  double* (*slot)(EnteredParameters& entered, ModelChoice& choice);

  bool Fittable() const { return fitIndex >= 0; }
  double Get(const EnteredParameters& entered, const ModelChoice& choice) const;
  void Set(EnteredParameters& entered, ModelChoice& choice, double value) const;
};

// Every parameter: the dopants, the range, the transport parameters, the Hall
// factors and the choices, in that order.
const std::vector<ModelParameter>& ModelParameters();
// By name; null for a name that is none of them.
const ModelParameter* FindModelParameter(const std::string& name);
// The fit's parameters in their order (Ed1 ... Na2, muL_n, muL_p, beta_n, beta_p, r_n, r_p).
const std::vector<const ModelParameter*>& FittableParameters();

// A lattice mobility or its exponent (muL_n, muL_p, beta_n, beta_p) given for a
// sweep, put into the choice's material: the scattering model is the one that
// has them, so a choice without a mobility model takes it. Empty where the value
// is taken, else why not, in English ("muL_p=-1: must be above 0 cm^2/Vs").
std::string SetTransportValue(ModelChoice& choice, const std::string& name, double value);

}  // namespace carrier
