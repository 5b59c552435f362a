#pragma once
// The logic of the window's commands, free of any toolkit.
#include <string>
#include <vector>

#include "interfaces.h"
#include "state.h"

namespace carrier {

// Zeroes the table, empties the three series, recordCount = resultsPresent = 0.
void ClearResults(SimulationState& s, ChartSet& charts);

// Asks before results are replaced, when there are any; records the answer.
// Returns true to go on. Clears nothing.
bool AskOverwrite(SimulationState& s, UserPrompt& prompt);

// Asks before results are replaced. Returns true to go on (after clearing on Yes).
bool ConfirmOverwrite(SimulationState& s, UserPrompt& prompt, ChartSet& charts);

// The name a message gives the field: "Ed1" ... "Te" for Edit1..Edit10, and the
// read-out's label for Edit11.
const char* FieldName(int editNumber);

// Reads Edit1..Edit10 and stores them with their SI forms, field by field: a
// failing field leaves it and the later ones as they were, and its error names
// it (a detail line, and field()).
void ReadParameterFields(SimulationState& s, const ParameterFields& fields, char decimalSeparator);

// The Run command: question, start message, sweep into the table and the charts,
// completion message. Errors propagate as CommandError after what was done stays.
void RunCommand(SimulationState& s, UserPrompt& prompt, const ParameterFields& fields, ChartSet& charts,
                char decimalSeparator = '.');

// The four parameter presets, as the texts written into Edit1..Edit8.
struct PresetTexts {
  const char* edit[8];
};
extern const PresetTexts kPresets[4];
void ApplyPreset(int presetNumber, ParameterFields& fields);  // 1..4

// The value read-out: the header and the lines of eleven records starting at the
// record for the temperature typed. Records outside the table are not listed.
extern const char* const kReadOutHeader;
std::vector<std::string> ReadOutLines(const SimulationState& s, const std::string& temperatureText,
                                      char decimalSeparator = '.');

}  // namespace carrier
