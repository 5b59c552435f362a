#pragma once
// A preset's state as Run sets it up, for the benchmarks.
#include <benchmark/benchmark.h>

#include <string>

#include "simulation/base/parameter_field.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/model/material.h"
#include "simulation/model/model_choice.h"
#include "simulation/solver/temperature_sweep.h"
#include "simulation/state.h"

namespace bench {

class PresetFields : public carrier::ParameterFields {
 public:
  explicit PresetFields(int preset) {
    const char* fixed[] = {"10", "700"};
    for (int i = 0; i < 8; ++i) texts_[i] = carrier::kPresets[preset - 1].edit[i];
    texts_[8] = fixed[0];
    texts_[9] = fixed[1];
  }
  std::string FieldText(carrier::ParameterField field) const override { return texts_[EditNumber(field) - 1]; }
  void SetFieldText(carrier::ParameterField, const std::string&) override {}

 private:
  std::string texts_[10];
};

inline carrier::SimulationState PresetState(int preset, const carrier::ModelChoice& choice = carrier::ModelChoice()) {
  carrier::SimulationState s;
  s.choice = choice;
  carrier::SetMaterialConstants(s.constants, choice);
  carrier::ReadParameterFields(s, PresetFields(preset), '.');
  carrier::SetPhysicalConstants(s.constants, choice);
  return s;
}

// One full sweep of the state on `threads` threads (0: every core), each record
// kept from the optimiser and nothing else done with it.
inline void SweepAndDiscard(carrier::SimulationState& s, int threads) {
  carrier::SweepTemperatures(
      s,
      [](const carrier::ResultRecord& r) {
        benchmark::DoNotOptimize(r);
        return true;
      },
      threads);
}

}  // namespace bench
