#include "simulation/commands/run_command.h"

#include "simulation/base/value_rules.h"

#include "simulation/base/errors.h"
#include "simulation/base/messages.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/units.h"
#include "simulation/base/user_text.h"
#include "simulation/commands/result_points.h"
#include "simulation/model/gap_narrowing.h"
#include "simulation/model/material.h"
#include "simulation/solver/temperature_sweep.h"

namespace carrier {

void ClearResults(SimulationState& s, ChartSet& charts) {
  s.resultTable.fill(ResultRecord{});
  s.recordCount = 0;
  s.resultsPresent = 0;
  s.unmetBalance = UnmetBalance();
  ++s.resultsRevision;
  ShowResults(s, charts);
}

bool AskOverwrite(SimulationState& s, UserPrompt& prompt) {
  if (s.resultsPresent != 1) return true;
  const int answer =
      prompt.AskYesNo(messages::Shown(messages::kOverwriteQuestion), messages::Shown(messages::kCaption));
  s.overwriteAnswer = answer;
  return answer == kAnswerYes;
}

bool ConfirmOverwrite(SimulationState& s, UserPrompt& prompt, ChartSet& charts) {
  if (s.resultsPresent != 1) return true;
  if (!AskOverwrite(s, prompt)) return false;
  ClearResults(s, charts);
  return true;
}

void ReadParameterFields(SimulationState& s, const ParameterFields& fields, char sep) {
  EnteredParameters& e = s.entered;
  SIParameters& si = s.si;
  struct Row {
    ParameterField field;
    double EnteredParameters::*entered;
    double SIParameters::*si;
    bool energy;
  };
  static constexpr Row kRows[] = {
      {ParameterField::kEd1, &EnteredParameters::Ed1, &SIParameters::Ed1, true},
      {ParameterField::kEd2, &EnteredParameters::Ed2, &SIParameters::Ed2, true},
      {ParameterField::kEa1, &EnteredParameters::Ea1, &SIParameters::Ea1, true},
      {ParameterField::kEa2, &EnteredParameters::Ea2, &SIParameters::Ea2, true},
      {ParameterField::kNd1, &EnteredParameters::Nd1, &SIParameters::Nd1, false},
      {ParameterField::kNd2, &EnteredParameters::Nd2, &SIParameters::Nd2, false},
      {ParameterField::kNa1, &EnteredParameters::Na1, &SIParameters::Na1, false},
      {ParameterField::kNa2, &EnteredParameters::Na2, &SIParameters::Na2, false},
  };
  const double joulePerEV = JoulePerElectronVolt(s.choice);
  for (const Row& row : kRows) {
    WithFieldNamed(row.field, [&] {
      e.*row.entered = ParseNumber(fields.FieldText(row.field), sep);
      si.*row.si = row.energy ? units::MilliElectronVoltToJoule(e.*row.entered, joulePerEV)
                              : units::PerCm3ToPerM3(e.*row.entered);
    });
  }
  // The range can be typed (the option tab): within what the materials are
  // checked for, and not backwards.
  const ValueRange range = RangeOf(ValueKind::kTemperatureK);
  auto temperature = [&](ParameterField field, double& into) {
    WithFieldNamed(field, [&] {
      into = ParseNumber(fields.FieldText(field), sep);
      if (!(into >= range.lowest && into <= range.highest))
        throw CommandError(
            Filled(UserText("carrier", "%1 は %2 から %3 K の範囲にしてください。"),
                   {FieldName(field), FormatGeneral(range.lowest, sep), FormatGeneral(range.highest, sep)}));
    });
  };
  temperature(ParameterField::kTo, e.To);
  temperature(ParameterField::kTe, e.Te);
  WithFieldNamed(ParameterField::kTe, [&] {
    if (e.Te < e.To) throw CommandError(UserText("carrier", "Te は To 以上にしてください。"));
  });
}

void RunCommand(SimulationState& s, UserPrompt& prompt, const ParameterFields& fields, ChartSet& charts, char sep,
                RunObserver* observer, bool startAndFinishMessages) {
  if (!ConfirmOverwrite(s, prompt, charts)) return;
  // Remains of a run that failed part-way: start over rather than draw on top of them.
  if (s.resultsPresent == 0 && s.recordCount != 0) ClearResults(s, charts);
  if (startAndFinishMessages)
    prompt.ShowMessage(messages::Shown(messages::kRunStart), messages::Shown(messages::kCaption));
  SetMaterialConstants(s.constants, s.choice);
  s.origin = ResultsOrigin::kRun;
  s.resultsChoice = s.choice;
  s.unmetBalance = UnmetBalance();
  ++s.resultsRevision;  // the parameters change field by field
  ReadParameterFields(s, fields, sep);
  SetPhysicalConstants(s.constants, s.choice);
  ApplyGapNarrowing(s.constants, s.choice, s.entered);
  RefuseSweepBeyondTable(s);

  try {
    SweepTemperatures(s, [&](const ResultRecord& r) {
      if (s.recordCount >= kTableCapacity) return false;  // never past the table's end
      s.resultTable[static_cast<std::size_t>(s.recordCount)] = r;
      s.unmetBalance.Note(r.T, s.solver.balanceUnmet);
      ++s.recordCount;
      ++s.resultsRevision;
      if (observer != nullptr) observer->RecordStored(s, r);
      return true;
    });
  } catch (...) {
    ShowResults(s, charts);  // what the sweep stored before it failed stays drawn
    throw;
  }
  ShowResults(s, charts);
  if (startAndFinishMessages)
    prompt.ShowMessage(messages::Shown(messages::kRunDone), messages::Shown(messages::kCaption));
  s.resultsPresent = 1;
}

}  // namespace carrier
