#pragma once
// The Run command and what it shares with the other commands: clearing the
// results, the overwrite question, reading the parameter fields.
#include <string>

#include "simulation/base/errors.h"
#include "simulation/commands/interfaces.h"
#include "simulation/model/si_parameters.h"
#include "simulation/state.h"

namespace carrier {

// Zeroes the table, empties the three series, recordCount = resultsPresent = 0.
void ClearResults(SimulationState& s, ChartSet& charts);

// Asks before results are replaced, when there are any; records the answer.
// Returns true to go on. Clears nothing.
bool AskOverwrite(SimulationState& s, UserPrompt& prompt);

// Asks before results are replaced. Returns true to go on (after clearing on Yes).
bool ConfirmOverwrite(SimulationState& s, UserPrompt& prompt, ChartSet& charts);

// Reads Edit1..Edit10 and stores them with their SI forms, field by field: a
// failing field leaves it and the later ones as they were, and its error names
// it (a detail line, and field()).
void ReadParameterFields(SimulationState& s, const ParameterFields& fields, char decimalSeparator);

// Told of every record a Run stores, as it is stored: progress, and redrawing a
// long Run as it goes.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void RecordStored(const SimulationState& s, const ResultRecord& r) = 0;
};

// The Run command: question, start message, sweep into the table, the charts
// drawn from it (ShowResults), completion message. Errors propagate as
// CommandError after what was done stays, drawn. Without `startAndFinishMessages`
// the two messages are left out (the question, which guards the results, stays).
void RunCommand(SimulationState& s, UserPrompt& prompt, const ParameterFields& fields, ChartSet& charts,
                char decimalSeparator = '.', RunObserver* observer = nullptr, bool startAndFinishMessages = true);

}  // namespace carrier
