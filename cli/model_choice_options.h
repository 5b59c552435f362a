#pragma once
// The model options the batch programs share: --material, --statistics, --gD,
// --gA, --ionisation, --step, --gap-narrowing, --mobility, --hall-factor, read into a ModelChoice with the
// same messages.
#include <string>

#include "simulation/base/value_rules.h"
#include "simulation/model/model_choice.h"

namespace carrier {

struct ModelChoiceTexts {
  std::string material, statistics, gD, gA, ionisation, step;  // empty: not given
  std::string gapNarrowing;
  std::string mobility, hallFactor;
};

// False with the line to print (without the program's name).
bool ReadModelChoice(const ModelChoiceTexts& texts, ModelChoice& choice, std::string& problem);

// A number for an option by the rules every program shares (value_rules.h);
// false with the line to print.
bool RuledValue(const char* option, const std::string& text, ValueKind kind, double& out, std::string& problem);

}  // namespace carrier
