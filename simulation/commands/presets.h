#pragma once
// The window's four parameter sets.
#include "simulation/commands/interfaces.h"

namespace carrier {

// The four parameter presets, as the texts written into Edit1..Edit8.
struct PresetTexts {
  const char* edit[8];
};
extern const PresetTexts kPresets[4];
void ApplyPreset(int presetNumber, ParameterFields& fields);  // 1..4

}  // namespace carrier
