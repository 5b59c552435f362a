#include "resultfile/result_commands.h"

#include <cstddef>

#include "resultfile/atomic_write.h"
#include "resultfile/file_faults.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/messages.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/result_points.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"

namespace carrier {

std::string WriteFailureText(const std::string& sentence, const std::string& path, const FileFault& fault) {
  return sentence + "\n" + UserText("carrier", detail_labels::kFile) + ": " + path + "\n" +
         UserText("carrier", detail_labels::kCause) + ": " + CauseOf(fault, FileAccess::Write);
}

void SaveCommand(const SimulationState& s, FileChooser& chooser) {
  std::string path;
  if (!chooser.ChooseFileToSave(path)) return;
  FileFault fault;
  if (!WriteFileAtomically(path, ResultFileText(s), &fault)) {
    NoticeError error(WriteFailureText(messages::Shown(messages::kSaveErrorText), path, fault),
                      messages::Shown(messages::kSaveErrorCaption));
    error.SetSystemError(SystemErrorOf(fault), path);
    throw error;
  }
}

void OpenCommand(SimulationState& s, UserPrompt& prompt, FileChooser& chooser, ParameterFields& fields,
                 ChartSet& charts, char decimalSeparator) {
  if (!AskOverwrite(s, prompt)) return;
  std::string path;
  if (!chooser.ChooseFileToOpen(path)) return;

  // Everything is read and checked before anything is replaced: a cancel or a
  // refused file leaves the results the window shows.
  const ResultFileContent file = ReadResultFile(path);
  // The answered question, or the remains of a run that failed part-way, which
  // must not mix with the file's records.
  if (s.resultsPresent == 1 || s.recordCount != 0) ClearResults(s, charts);

  EnteredParameters& e = s.entered;
  double* const stored[8] = {&e.Ed1, &e.Ed2, &e.Ea1, &e.Ea2, &e.Nd1, &e.Nd2, &e.Na1, &e.Na2};
  for (int k = 0; k < 8; ++k) *stored[k] = file.parameters[k];
  for (std::size_t i = 0; i < file.records.size(); ++i) s.resultTable[i] = file.records[i];
  for (int k = 0; k < 8; ++k)
    fields.SetFieldText(kDopantFields[k], FormatGeneral(file.parameters[k], decimalSeparator));

  s.recordCount = file.RecordCount();
  s.resultsPresent = 1;
  s.origin = ResultsOrigin::kFile;
  // The file's material and statistics: for its analyses, and for the next Run.
  s.choice = file.choice;
  s.resultsChoice = file.choice;
  ++s.resultsRevision;
  // Each record at its own temperature, as Run draws it.
  ShowResults(s, charts);
}

}  // namespace carrier
