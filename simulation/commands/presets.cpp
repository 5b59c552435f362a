#include "simulation/commands/presets.h"

namespace carrier {

const PresetTexts kPresets[4] = {
    {{"39", "0", "0", "0", "1E16", "0", "0", "0"}},
    {{"39", "0", "45", "0", "1E16", "0", "1E15", "0"}},
    {{"39", "0", "45", "0", "1E15", "0", "1E16", "0"}},
    {{"39", "100", "45", "100", "2E15", "2E15", "1E15", "1E15"}},
};

void ApplyPreset(int presetNumber, ParameterFields& fields) {
  const PresetTexts& preset = kPresets[presetNumber - 1];
  for (int i = 0; i < 8; ++i) fields.SetFieldText(kDopantFields[i], preset.edit[i]);
}

}  // namespace carrier
