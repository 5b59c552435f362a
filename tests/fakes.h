#pragma once
// Scripted stand-ins for the window, shared by the UI-free tests.
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "simulation/commands/interfaces.h"
#include "simulation/commands/point_charts.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "simulation/model/gap_narrowing.h"
#include "simulation/model/material.h"
#include "simulation/state.h"

namespace carrier::testing {

struct PromptEvent {
  std::string kind;  // "message", "question" or "error"
  std::string text;
  std::string caption;
};

// The prompt, and the error display as events of kind "error".
class ScriptedPrompt : public UserPrompt, public ErrorDisplay {
 public:
  void ShowError(const std::string& text) override { events.push_back({"error", text, ""}); }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    events.push_back({"message", text, caption});
  }
  int AskYesNo(const std::string& text, const std::string& caption) override {
    events.push_back({"question", text, caption});
    if (answers.empty()) throw std::logic_error("unexpected question: " + text);
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<int> answers;
  std::vector<PromptEvent> events;
};

// Runs a command and reports an error that ends it as the window does.
template <typename Command>
void RunReported(ScriptedPrompt& prompt, Command command) {
  try {
    command();
  } catch (const std::exception& error) {
    ReportCommandError(error, prompt, prompt);
  }
}

// The ten parameter fields and Edit11 with the texts the window opens with.
class FakeFields : public ParameterFields {
 public:
  FakeFields() {
    const char* start[] = {"39", "0", "0", "0", "1E16", "0", "0", "0", "10", "700", "10"};
    for (int i = 0; i < 11; ++i) texts[FieldOfEdit(i + 1)] = start[i];
  }
  std::string FieldText(ParameterField field) const override { return texts.at(field); }
  void SetFieldText(ParameterField field, const std::string& text) override { texts[field] = text; }
  std::map<ParameterField, std::string> texts;
};

// The fields with the first texts replaced in order: Ed1 Ed2 Ea1 Ea2 Nd1 Nd2 Na1 Na2 To Te.
inline FakeFields FieldsWith(const std::vector<std::string>& edits) {
  FakeFields fields;
  for (std::size_t i = 0; i < edits.size(); ++i) fields.texts[FieldOfEdit(static_cast<int>(i) + 1)] = edits[i];
  return fields;
}

// The one state builder of the tests: the state as Run leaves it just before its
// sweep (the choice, the fields read, every constant set), or just after it.
enum class Stage { kReadyToSweep, kAfterRun };
inline SimulationState StateFor(const FakeFields& fields, const ModelChoice& choice = ModelChoice(),
                                Stage stage = Stage::kReadyToSweep) {
  SimulationState s;
  s.choice = choice;
  if (stage == Stage::kAfterRun) {
    PointChartSet charts;
    HeadlessPrompt prompt;
    RunCommand(s, prompt, fields, charts);
    return s;
  }
  s.resultsChoice = choice;
  SetMaterialConstants(s.constants, choice);
  ReadParameterFields(s, fields, '.');
  SetPhysicalConstants(s.constants, choice);
  ApplyGapNarrowing(s.constants, choice, s.entered);
  return s;
}

// Runs the Run command with the given preset (1..4) and no questions.
inline void RunPreset(SimulationState& s, PointChartSet& charts, int preset) {
  FakeFields fields;
  ApplyPreset(preset, fields);
  ScriptedPrompt prompt;
  prompt.answers = {kAnswerYes};
  RunCommand(s, prompt, fields, charts);
}

}  // namespace carrier::testing
