/*
 * Takes a run from the typed texts to the result table and the three charts, and turns table rows
 * back into text for the read-out. RunCommand settles the question of old results first, then
 * reads the fields, sets the constants and sweeps the temperatures. The functions share
 * resultsPresent, which marks a completed run, and recordCount, which is also the next free table
 * row. An error part-way leaves the two out of step, and the next run uses that to recognise the
 * remains.
 */
#include "commands.h"

#include <cmath>

#include "conventions.h"
#include "errors.h"
#include "messages.h"
#include "model.h"

namespace carrier {

void ClearResults(SimulationState& s, ChartSet& charts) {
  s.resultTable.fill(ResultRecord{});
  for (int chart = 1; chart <= 3; ++chart) charts.FirstSeries(chart).ClearPoints();
  s.recordCount = 0;
  s.resultsPresent = 0;
}

// Without completed results no question is put and overwriteAnswer keeps its earlier value.
bool AskOverwrite(SimulationState& s, UserPrompt& prompt) {
  if (s.resultsPresent != 1) return true;
  const int answer = prompt.AskYesNo(messages::kOverwriteQuestion, messages::kCaption);
  s.overwriteAnswer = answer;
  return answer == kAnswerYes;
}

bool ConfirmOverwrite(SimulationState& s, UserPrompt& prompt, ChartSet& charts) {
  if (s.resultsPresent != 1) return true;
  // On No the table, the charts and both counters stay untouched, so the old results remain
  // usable.
  if (!AskOverwrite(s, prompt)) return false;
  ClearResults(s, charts);
  return true;
}

namespace {

constexpr double kElectronVoltJ = 1.602e-19;
constexpr double kMilli = 0.001;
constexpr double kPerCm3ToPerM3 = 1e6;

// For example, 39 meV becomes 39 * 1.602e-19 * 0.001 = 6.2478e-21 J, rounded to double once at the
// end.
double EnergyToJoule(double meV) { return StoreDouble((Extended(meV) * kElectronVoltJ) * kMilli); }
double DensityToPerM3(double perCm3) { return StoreDouble(Extended(perCm3) * kPerCm3ToPerM3); }

}  // namespace

const char* FieldName(int editNumber) {
  // The empty first entry lets the edit number serve directly as the index; numbers outside 1 to
  // 11 give an empty name.
  static const char* const kNames[12] = {"",    "Ed1", "Ed2", "Ea1", "Ea2", "Nd1",
                                         "Nd2", "Na1", "Na2", "To",  "Te",  "値の読み出し"};
  return editNumber >= 1 && editNumber <= 11 ? kNames[editNumber] : "";
}

namespace {

// Runs one field's conversion; an error that ends it names the field.
template <typename Step>
void ForField(int editNumber, Step step) {
  try {
    step();
  } catch (CommandError& e) {
    e.AddDetail(detail_labels::kField, FieldName(editNumber));
    e.SetField(editNumber);
    // The bare throw passes on the same exception object, so its derived type and the field
    // details just added reach the caller.
    throw;
  }
}

}  // namespace

void ReadParameterFields(SimulationState& s, const ParameterFields& fields, char sep) {
  EnteredParameters& e = s.entered;
  SIParameters& si = s.si;
  struct Row {
    int edit;
    double EnteredParameters::*entered;
    double SIParameters::*si;
    bool energy;
  };
  static constexpr Row kRows[] = {
      {1, &EnteredParameters::Ed1, &SIParameters::Ed1, true},  {2, &EnteredParameters::Ed2, &SIParameters::Ed2, true},
      {3, &EnteredParameters::Ea1, &SIParameters::Ea1, true},  {4, &EnteredParameters::Ea2, &SIParameters::Ea2, true},
      {5, &EnteredParameters::Nd1, &SIParameters::Nd1, false}, {6, &EnteredParameters::Nd2, &SIParameters::Nd2, false},
      {7, &EnteredParameters::Na1, &SIParameters::Na1, false}, {8, &EnteredParameters::Na2, &SIParameters::Na2, false},
  };
  for (const Row& row : kRows) {
    ForField(row.edit, [&] {
      // When the text cannot be parsed, the exception leaves before the assignment, so this field
      // keeps its previous entered and SI values and the loop goes no further.
      e.*row.entered = ParseNumber(fields.FieldText(row.edit), sep);
      si.*row.si = row.energy ? EnergyToJoule(e.*row.entered) : DensityToPerM3(e.*row.entered);
    });
  }
  // The two temperatures are used in kelvin as typed, so they have no SI counterpart to fill.
  ForField(9, [&] { e.To = ParseNumber(fields.FieldText(9), sep); });
  ForField(10, [&] { e.Te = ParseNumber(fields.FieldText(10), sep); });
}

void RunCommand(SimulationState& s, UserPrompt& prompt, const ParameterFields& fields, ChartSet& charts,
                char sep) {
  if (!ConfirmOverwrite(s, prompt, charts)) return;
  // Remains of a run that failed part-way: start over rather than draw on top of them.
  if (s.resultsPresent == 0 && s.recordCount != 0) ClearResults(s, charts);
  prompt.ShowMessage(messages::kRunStart, messages::kCaption);
  SetMaterialConstants(s.constants);
  ReadParameterFields(s, fields, sep);
  SetPhysicalConstants(s.constants);

  ChartSeries& ef = charts.FirstSeries(1);
  ChartSeries& n = charts.FirstSeries(2);
  ChartSeries& p = charts.FirstSeries(3);
  // Each record goes to the row numbered recordCount and to all three charts, so table rows and
  // chart points stay in the same order. The count starts from 0 because any earlier results or
  // remains were cleared above.
  SweepTemperatures(s, [&](const ResultRecord& r) {
    if (s.recordCount >= kTableCapacity) return false;  // never past the table's end
    s.resultTable[static_cast<std::size_t>(s.recordCount)] = r;
    ef.AppendPoint(r.T, r.EF);
    n.AppendPoint(r.T, r.nT);
    p.AppendPoint(r.T, r.pT);
    // Counted only after the row and its points are stored, so an exception before this line
    // leaves the count at the last finished record.
    ++s.recordCount;
    return true;
  });
  prompt.ShowMessage(messages::kRunDone, messages::kCaption);
  // Set last on purpose: if anything above throws, the flag stays 0 while recordCount may not, and
  // the next run clears the remains without asking.
  s.resultsPresent = 1;
}

const PresetTexts kPresets[4] = {
    {{"39", "0", "0", "0", "1E16", "0", "0", "0"}},
    {{"39", "0", "45", "0", "1E16", "0", "1E15", "0"}},
    {{"39", "0", "45", "0", "1E15", "0", "1E16", "0"}},
    {{"39", "100", "45", "100", "2E15", "2E15", "1E15", "1E15"}},
};

// Expects 1 to 4, as the number is used as an index without a check. Only the eight energy and
// density texts change; the temperature fields keep theirs, and nothing is converted until
// ReadParameterFields runs.
void ApplyPreset(int presetNumber, ParameterFields& fields) {
  const PresetTexts& preset = kPresets[presetNumber - 1];
  for (int edit = 1; edit <= 8; ++edit) fields.SetFieldText(edit, preset.edit[edit - 1]);
}

// The densities are per cm^3 (m^-3 times 1e-6), so the header says so; each title
// starts in the same column as in the original layout.
const char* const kReadOutHeader =
    "T[K]            EF[eV]                 nT[cm^-3]                  pT[cm^-3]";

// Rows are found by position, not by searching: row 0 stands for 10 K and each row for a further
// 0.1 K. Typing 300 gives 10 * 300 - 100 = 2900 as the first row. The temperature printed comes
// from the record itself.
std::vector<std::string> ReadOutLines(const SimulationState& s, const std::string& temperatureText, char sep) {
  double Tr = 0;
  ForField(11, [&] { Tr = ParseNumber(temperatureText, sep); });
  std::vector<std::string> lines{kReadOutHeader};
  // 10 Tr - 100 is exact in extended precision for every sensible Tr; cut toward zero.
  const Extended start = std::trunc(Extended(Tr) * 10 - 100);
  for (int offset = 0; offset <= 10; ++offset) {
    const Extended index = start + offset;
    // Checked before the cast, since converting a negative or oversized value to size_t is
    // undefined. It skips rather than stops because later rows may be valid: 9.5 K starts at -5,
    // and offsets 5 to 10 still list rows 0 to 5.
    if (!(index >= 0 && index < kTableCapacity)) continue;
    const ResultRecord& r = s.resultTable[static_cast<std::size_t>(index)];
    lines.push_back(" " + FormatFixed1(r.T) + "   " + FormatGeneral(r.EF, sep) + "   " + FormatGeneral(r.nT, sep) +
                    "   " + FormatGeneral(r.pT, sep));
  }
  return lines;
}

}  // namespace carrier
