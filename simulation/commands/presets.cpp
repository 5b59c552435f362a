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
  for (int edit = 1; edit <= 8; ++edit) fields.SetFieldText(edit, preset.edit[edit - 1]);
}

}  // namespace carrier
