/*
 * Drives the run, clear, preset, read-out and error-report commands without a window. Fakes stand
 * in for the user: the prompt records what is shown and hands back scripted answers, and the
 * fields hold the typed texts. A run reads the fields into the state, fills the result table and
 * adds points to the three charts; later commands work from that state, so several tests run twice
 * to see what the first run leaves behind. The read-out tests share one finished run and must not
 * change it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"

#include "simulation/base/errors.h"
#include "simulation/base/messages.h"
#include "simulation/base/text_formats.h"
#include "tests/fakes.h"

namespace carrier {
namespace {

using testing::FakeFields;
using testing::ScriptedPrompt;

// GoogleTest builds a new fixture for each test, so a test starts with empty results, while
// repeated Run() calls within one test work on the same state and charts.
class RunFlow : public ::testing::Test {
 protected:
  void Run() { RunCommand(state, prompt, fields, charts); }
  // Charts are numbered from 1 here, whereas the series are indexed from 0.
  std::size_t Points(int chart) { return charts.series[chart - 1].points.size(); }

  SimulationState state;
  ScriptedPrompt prompt;
  FakeFields fields;
  PointChartSet charts;
};

TEST_F(RunFlow, FreshWindowRunsWithoutQuestion) {
  Run();
  ASSERT_EQ(prompt.events.size(), 2u);
  EXPECT_EQ(prompt.events[0].kind, "message");
  EXPECT_EQ(prompt.events[0].text, messages::kRunStart);
  EXPECT_EQ(prompt.events[0].caption, "メッセージ");
  EXPECT_EQ(prompt.events[1].text, messages::kRunDone);
  // From 10 to 700 K in steps of 0.1 K: 6900 steps and one more record for the starting point.
  EXPECT_EQ(state.recordCount, 6901);
  EXPECT_EQ(state.resultsPresent, 1);
  EXPECT_EQ(state.entered.Nd1, 1e16);
  // 1e16 becomes 1e22, the factor of 1e6 that takes a density per cm^3 to one per m^3.
  EXPECT_EQ(state.si.Nd1, 1e22);
  for (int chart = 1; chart <= 3; ++chart) EXPECT_EQ(Points(chart), 6901u);
  const ChartPoint first = charts.series[0].points[0];
  EXPECT_EQ(first.x, 10.0);
  EXPECT_EQ(first.y, state.resultTable[0].EF);
  EXPECT_EQ(charts.series[2].points[6900].y, state.resultTable[6900].pT);
  // The last record has index 6900; the slot after it must still be zero.
  EXPECT_EQ(state.resultTable[6901].T, 0.0);
}

TEST_F(RunFlow, NoKeepsEverythingAndShowsNothingMore) {
  Run();
  const ResultRecord before = state.resultTable[100];
  prompt.events.clear();
  prompt.answers = {kAnswerNo};
  // The edit is there to be ignored: the stored energy stays 39 below, which shows that a No ends
  // the command before the fields are read.
  fields.texts[ParameterField::kEd1] = "45";
  Run();
  ASSERT_EQ(prompt.events.size(), 1u);
  EXPECT_EQ(prompt.events[0].kind, "question");
  EXPECT_EQ(prompt.events[0].text, "先程のデータが消えますがよろしいですか？");
  // The raw number of the No button is kept in the state; Yes is 6.
  EXPECT_EQ(state.overwriteAnswer, 7);
  EXPECT_EQ(state.recordCount, 6901);
  EXPECT_EQ(state.entered.Ed1, 39);
  EXPECT_EQ(state.resultTable[100].EF, before.EF);
  EXPECT_EQ(Points(1), 6901u);
}

TEST_F(RunFlow, YesClearsAndStartsAgainFromIndexZero) {
  Run();
  prompt.answers = {kAnswerYes};
  fields.texts[ParameterField::kEd1] = "45";
  Run();
  EXPECT_EQ(state.overwriteAnswer, 6);
  EXPECT_EQ(state.recordCount, 6901);
  EXPECT_EQ(state.entered.Ed1, 45);
  // The old points were removed first; otherwise the chart would hold 13802.
  EXPECT_EQ(Points(2), 6901u);
  EXPECT_EQ(charts.series[0].points[0].y, state.resultTable[0].EF);
}

TEST_F(RunFlow, BadFieldStopsAfterTheStartMessage) {
  const struct {
    int edit;
    const char* text;
    const char* name;
  } cases[] = {{3, "abc", "Ea1"}, {5, "", "Nd1"}, {9, "x", "To"}, {10, "1,5", "Te"}};
  // State, prompt and fields are new for each row, but the charts are the fixture's, so the check
  // for 0 points covers the rows before as well.
  for (const auto& c : cases) {
    SimulationState s;
    // 123 marks values that a run has not touched, so a stored field can be told from one that was
    // never reached.
    s.entered.Ea1 = s.entered.Nd1 = s.entered.Te = 123;
    ScriptedPrompt p;
    FakeFields f;
    f.texts[ParameterField::kEd1] = "40";
    f.texts[FieldOfEdit(c.edit)] = c.text;
    try {
      RunCommand(s, p, f, charts);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(c.text) + "' は浮動小数点数ではありません");
      // The field at fault, by name for the message and by number for the focus.
      EXPECT_EQ(e.details(), std::vector<std::string>{"入力欄: " + std::string(c.name)});
      EXPECT_EQ(e.field(), FieldOfEdit(c.edit));
    }
    ASSERT_EQ(p.events.size(), 1u);
    EXPECT_EQ(p.events[0].text, messages::kRunStart);
    EXPECT_EQ(s.entered.Ed1, 40);  // fields before the failing one are stored
    // The entered 40 meV is converted as soon as it is stored: 40 * 1.602e-19 * 0.001 is about
    // 6.4e-21 J. The comparison is exact, so the order of the factors matters.
    EXPECT_EQ(s.si.Ed1, 40 * 1.602e-19 * 0.001);
    EXPECT_EQ(s.entered.Te, 123);  // the failing one and those after keep theirs
    EXPECT_EQ(s.constants.me, 3.00597e-31);
    EXPECT_EQ(s.constants.k, 0);
    EXPECT_EQ(s.recordCount, 0);
    EXPECT_EQ(s.resultsPresent, 0);
    EXPECT_EQ(Points(1), 0u);
  }
  EXPECT_EQ(ParseNumber("1e16"), ParseNumber("1E16"));
}

// A range typed on the option tab: within 1 to 2000 K and not backwards, the
// field at fault named; nothing computed.
TEST_F(RunFlow, RangeOutsideItsRulesIsRefusedByField) {
  // Each limit is tested on its own field. When both ends are within the limits but reversed, as
  // in 300 to 200, the upper end is the one blamed.
  const struct {
    const char* To;
    const char* Te;
    const char* message;
    ParameterField field;
  } cases[] = {{"0.5", "700", "To は 1 から 2000 K の範囲にしてください。", ParameterField::kTo},
               {"10", "2500", "Te は 1 から 2000 K の範囲にしてください。", ParameterField::kTe},
               {"300", "200", "Te は To 以上にしてください。", ParameterField::kTe},
               {"-5", "700", "To は 1 から 2000 K の範囲にしてください。", ParameterField::kTo}};
  for (const auto& c : cases) {
    SimulationState s;
    ScriptedPrompt p;
    FakeFields f;
    f.texts[ParameterField::kTo] = c.To;
    f.texts[ParameterField::kTe] = c.Te;
    try {
      RunCommand(s, p, f, charts);
      ADD_FAILURE() << "no error for " << c.To << ".." << c.Te;
    } catch (const CommandError& e) {
      EXPECT_EQ(e.what(), std::string(c.message));
      EXPECT_EQ(e.field(), c.field);
    }
    EXPECT_EQ(s.recordCount, 0);
  }
  // A valid range other than the usual one still runs: 280 K in steps of 0.1 K give 2800 steps and
  // 2801 records.
  SimulationState s;
  ScriptedPrompt p;
  FakeFields f;
  f.texts[ParameterField::kTo] = "20";
  f.texts[ParameterField::kTe] = "300";
  RunCommand(s, p, f, charts);
  EXPECT_EQ(s.recordCount, 2801);
  EXPECT_EQ(s.resultTable[0].T, 20);
}

TEST_F(RunFlow, ErrorInsideTheSweepKeepsTheRecordsSoFar) {
  // Donor densities that fit a double but whose sum does not: an overflow once the
  // donors are ionised enough, part-way through the sweep.
  fields.texts[ParameterField::kNd1] = "1e302";
  // After the factor of 1e6 each density is 1e308, just below the largest double of about 1.8e308,
  // but two of them make 2e308.
  fields.texts[ParameterField::kNd2] = "1e302";
  // With the same energy as the first donor, both levels ionise together as the temperature rises.
  fields.texts[ParameterField::kEd2] = "39";
  EXPECT_THROW(Run(), FloatOverflowError);
  EXPECT_EQ(state.resultsPresent, 0);
  // A record and its chart points are added together, so the two counts agree even when the sweep
  // breaks off.
  EXPECT_EQ(Points(1), static_cast<std::size_t>(state.recordCount));

  // The next Run asks nothing and starts over at index 0.
  fields = FakeFields();
  // Without this, front() would still be the start message of the failed run.
  prompt.events.clear();
  Run();
  EXPECT_EQ(prompt.events.front().kind, "message");
  EXPECT_EQ(state.recordCount, 6901);
  EXPECT_EQ(Points(1), 6901u);
}

TEST_F(RunFlow, NeverWritesPastTheTable) {
  fields.texts[ParameterField::kTo] = "1";  // a range as long as the table
  // From 1 to 700.9 K there are 6999 steps of 0.1 K, hence 7000 records, which is exactly the
  // capacity.
  fields.texts[ParameterField::kTe] = "700.9";
  Run();
  EXPECT_EQ(state.recordCount, kTableCapacity);
  EXPECT_EQ(Points(3), static_cast<std::size_t>(kTableCapacity));
}

// Clearing leaves the earlier No in the state, so the next run has to decide by whether results
// are present. Relying on the old answer would cancel it.
TEST_F(RunFlow, NoAfterRunThenClearThenRunAsksNothing) {
  Run();
  prompt.answers = {kAnswerNo};
  Run();
  ClearResults(state, charts);
  prompt.events.clear();
  Run();
  EXPECT_EQ(prompt.events.front().kind, "message");
  EXPECT_EQ(state.recordCount, 6901);
}

TEST(ClearResults, ZeroesTheWholeTable) {
  SimulationState s;
  PointChartSet charts;
  // The last slot is filled although the count says 5: clearing must cover the whole table, not
  // just the counted records, because the read-out can also list slots beyond the count.
  s.resultTable[6999] = {1, 2, 3, 4};
  s.recordCount = 5;
  s.resultsPresent = 1;
  s.overwriteAnswer = 6;
  charts.series[1].AppendPoint(1, 2);
  ClearResults(s, charts);
  EXPECT_EQ(s.resultTable[6999].pT, 0.0);
  EXPECT_EQ(s.recordCount, 0);
  EXPECT_EQ(s.resultsPresent, 0);
  EXPECT_EQ(s.overwriteAnswer, 6);
  EXPECT_TRUE(charts.series[1].points.empty());
}

// Append returns the index where the point ended up. After x = 1 and 3, adding 2 returns 1 and
// pushes 3 up; a second 2 goes behind the first and returns 2.
TEST(SeriesPoints, KeepsAscendingXAndTheOrderOfEqualX) {
  SeriesPoints s;
  EXPECT_EQ(s.Append(1, 10), 0);
  EXPECT_EQ(s.Append(3, 30), 1);
  EXPECT_EQ(s.Append(2, 20), 1);
  EXPECT_EQ(s.Append(2, 21), 2);  // after the earlier point with equal x
  EXPECT_EQ(s.Append(3, 31), 4);
  const double ys[] = {10, 20, 21, 30, 31};
  ASSERT_EQ(s.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(s[i].y, ys[i]);
}

TEST(Presets, WriteTheirExactTexts) {
  FakeFields f;
  // Unreadable text must not stop a preset, which overwrites the field.
  f.texts[ParameterField::kEa1] = "garbage";
  ApplyPreset(4, f);
  const char* expected[] = {"39", "100", "45", "100", "2E15", "2E15", "1E15", "1E15"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.texts[FieldOfEdit(i + 1)], expected[i]);
  EXPECT_EQ(f.texts[ParameterField::kTo], "10");
  // Applied over preset 4, which fills all eight fields, this one has to write "0" into those it
  // does not use, or the old densities would remain.
  ApplyPreset(2, f);
  EXPECT_EQ(f.texts[ParameterField::kEa1], "45");
  EXPECT_EQ(f.texts[ParameterField::kNa1], "1E15");
  EXPECT_EQ(f.texts[ParameterField::kNa2], "0");
}

// The sweep runs once for the whole suite because it is costly to repeat. The tests only read the
// shared state; one that needs other records builds its own.
class ReadOut : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    state_ = new SimulationState;
    PointChartSet charts;
    testing::RunPreset(*state_, charts, 1);
  }
  static void TearDownTestSuite() { delete state_; }
  // Takes the four characters after the leading space of the first row under the header, so 699.8
  // comes back as "699.". With only a header, at() throws.
  static std::string FirstT(const std::vector<std::string>& lines) { return lines.at(1).substr(1, 4); }
  static SimulationState* state_;
};
SimulationState* ReadOut::state_ = nullptr;

TEST_F(ReadOut, HeaderNamesTheColumnsWhereTheirValuesStart) {
  const std::string h = kReadOutHeader;
  EXPECT_EQ(h.find("T[K]"), 0u);
  EXPECT_EQ(h.find("EF[eV]"), 9u);
  EXPECT_EQ(h.find("nT[cm^-3]"), 29u);
  EXPECT_EQ(h.find("pT[cm^-3]"), 50u);
}

// The index is (T - 10) / 0.1 with its fraction cut off. In doubles 10.2 - 10 is slightly under
// 0.2, so 10.2 starts at record 1, which is 10.1 K. 9.9 gives just above -1 and is cut to 0, but
// 9.89 gives -1; that row does not exist and is left out, so one line fewer remains.
TEST_F(ReadOut, StartIndexIsCutTowardZero) {
  const struct {
    const char* text;
    const char* firstT;
    std::size_t lines;
  } cases[] = {
      {"10", "10.0", 12},   {"10.1", "10.0", 12},  {"10.2", "10.1", 12},  {"10.3", "10.3", 12},
      {"10.5", "10.5", 12}, {"11", "11.0", 12},    {"10.05", "10.0", 12}, {"9.95", "10.0", 12},
      {"9.9", "10.0", 12},  {"699.9", "699.", 12}, {"9.89", "10.0", 11},
  };
  for (const auto& c : cases) {
    const auto lines = ReadOutLines(*state_, c.text);
    EXPECT_EQ(lines.size(), c.lines) << c.text;
    EXPECT_EQ(FirstT(lines), c.firstT) << c.text;
  }
  EXPECT_EQ(ReadOutLines(*state_, "699.9")[1].substr(0, 7), " 699.8 ");
}

// Each value starts in the column of its title, whatever the widths of the
// values before it (a density of 0 included).
TEST_F(ReadOut, LinesShowTheStoredValuesUnderTheirTitles) {
  const auto lines = ReadOutLines(*state_, "10");
  const ResultRecord& r = state_->resultTable[0];
  // " 10.0" is 5 characters wide, so 4 spaces lead to column 9; each later gap is the distance
  // between two columns less the width of the value before.
  const std::string pad9(9 - 5, ' '), pad29(29 - 9 - FormatGeneral(r.EF).size(), ' '),
      pad50(50 - 29 - FormatGeneral(r.nT).size(), ' ');
  EXPECT_EQ(lines[0], kReadOutHeader);
  EXPECT_EQ(lines[1], " 10.0" + pad9 + FormatGeneral(r.EF) + pad29 + FormatGeneral(r.nT) + pad50 + "0");
  EXPECT_EQ(lines[11].substr(0, 6), " 11.0 ");

  // 700 K is the last record filled; the ten rows after it are slots that are still zero, and they
  // are listed as zeros.
  const auto end = ReadOutLines(*state_, "700");
  ASSERT_EQ(end.size(), 12u);
  EXPECT_EQ(end[1].substr(0, 7), " 700.0 ");
  for (int i = 2; i < 12; ++i)
    EXPECT_EQ(end[i], " 0.0" + std::string(5, ' ') + "0" + std::string(19, ' ') + "0" + std::string(20, ' ') + "0");

  // The first comma is in the EF column, so the temperature keeps its point whatever the
  // separator.
  EXPECT_EQ(ReadOutLines(*state_, "10", ',')[1].find(','), 10u);  // " 10.0    1,1489..."
  // An EF below Ev fits its column; values too wide for theirs keep two spaces from the one before.
  SimulationState wide;
  // This EF is 18 characters wide and ends at column 27, which leaves exactly two spaces before
  // column 29. The next one takes 22 and pushes the following values to the right.
  wide.resultTable[0] = ResultRecord{10, -0.123456789012345, 1.23456789012345e+19, 1.23456789012345e-100};
  EXPECT_EQ(ReadOutLines(wide, "10")[1].find("1.23456789012345E19"), 29u);
  wide.resultTable[0] = ResultRecord{10, -1.23456789012345e-100, 1.23456789012345e+100, 1.23456789012345e-100};
  EXPECT_EQ(ReadOutLines(wide, "10")[1],
            " 10.0    -1.23456789012345E-100  1.23456789012345E100  1.23456789012345E-100");
}

TEST_F(ReadOut, OutsideTheTableListsNothingAndBadTextThrows) {
  // 710 K would be index 7000, one past the last slot, and 0 K lies 100 steps before the first.
  // The huge values must not upset the conversion to an index.
  for (const char* text : {"710", "1E300", "-1E300", "0"}) EXPECT_EQ(ReadOutLines(*state_, text).size(), 1u) << text;
  EXPECT_EQ(ReadOutLines(*state_, "709").size(), 11u);   // records 6990 .. 6999 exist
  EXPECT_EQ(ReadOutLines(*state_, "709.9").size(), 3u);  // 6998 and 6999
  EXPECT_THROW(ReadOutLines(*state_, "x"), ConversionError);
}

}  // namespace
}  // namespace carrier

namespace carrier {
namespace {

// Every error that ends a command reaches the user in one place: notices in a plain
// box with their caption, everything else on the error display with its details.
TEST(ReportCommandError, NoticesToThePromptOthersToTheErrorDisplay) {
  // One object plays both the message box and the error display, so the events form a single
  // ordered list and their kind shows which way each error went.
  testing::ScriptedPrompt prompt;
  ReportCommandError(NoticeError("ファイルが開けませんでした。\nファイル: a.dat", "いや～ん"), prompt, prompt);
  ConversionError field("abc");
  field.AddDetail(detail_labels::kField, "Ed1");
  ReportCommandError(field, prompt, prompt);
  ReportCommandError(std::runtime_error("x"), prompt, prompt);
  ASSERT_EQ(prompt.events.size(), 3u);
  EXPECT_EQ(prompt.events[0].kind, "message");
  EXPECT_EQ(prompt.events[0].text, "ファイルが開けませんでした。\nファイル: a.dat");
  EXPECT_EQ(prompt.events[0].caption, "いや～ん");
  EXPECT_EQ(prompt.events[1].kind, "error");
  // The error display gets a full stop after the message and each detail on its own line, whereas
  // the notice text above arrives unchanged.
  EXPECT_EQ(prompt.events[1].text, "'abc' は浮動小数点数ではありません.\n入力欄: Ed1");
  EXPECT_EQ(prompt.events[2].kind, "error");
  EXPECT_EQ(prompt.events[2].text, "x.");
}

}  // namespace
}  // namespace carrier
