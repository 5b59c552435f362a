#pragma once
// The model options the batch programs share: --material, --statistics, --gD,
// --gA, --ionisation, --step, --gap-narrowing, --mobility, --hall-factor, read into a ModelChoice with the
// same messages.
#include <string>

#include "simulation/model/model_choice.h"

namespace carrier {

struct ModelChoiceTexts {
  std::string material, statistics, gD, gA, ionisation, step;  // empty: not given
  std::string gapNarrowing;
  std::string mobility, hallFactor;
};

// False with the line to print (without the program's name).
bool ReadModelChoice(const ModelChoiceTexts& texts, ModelChoice& choice, std::string& problem);

// A number of at least `lowest` for an option; false with the line to print.
bool PositiveValue(const char* option, const std::string& text, double lowest, double& out, std::string& problem);

}  // namespace carrier
