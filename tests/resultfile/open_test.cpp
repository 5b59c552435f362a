/*
 * Drives OpenCommand with files put together in memory or written by SaveCommand, and checks the
 * places it fills: the table and parameters in the state, the entry fields and the three charts.
 * ResultFile builds the text, and the fixture's OpenFile runs the command with a chooser that
 * answers with the path. Results already present make OpenCommand ask before the chooser opens, so
 * a test that opens several files either starts each on a new state or scripts the answer. The
 * tests go from the full round trip through unusual but readable files to refused ones, which must
 * leave state, fields and charts as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

using testing::FakeFields;
using testing::ReadBytes;
using testing::RunPreset;
using testing::ScratchFolder;
using testing::ScriptedChooser;
using testing::ScriptedPrompt;
using testing::WriteBytes;

// A result file with the given count line and record lines, parameters Ed1 39
// and Nd1 1e+16 unless given.
std::string ResultFile(const std::string& count, const std::vector<std::string>& records,
                       const std::string& lineEnd = "\r\n",
                       const std::vector<std::string>& parameters = {"39", "0", "0", "0", "1e+16", "0", "0", "0"}) {
  // The count is written as given and not checked against the number of records, which lets a case
  // ask for more or fewer than it supplies. The second line end after each record makes the empty
  // line between records.
  std::string text = count + lineEnd;
  for (const std::string& p : parameters) text += p + lineEnd;
  for (const std::string& r : records) {
    text += r;
    text += lineEnd;
    text += lineEnd;
  }
  return text;
}

// The text up to where the marker starts.
std::string CutBefore(const std::string& text, const std::string& marker) { return text.substr(0, text.find(marker)); }

// Records 0 to 6, with T from 10 to 16, so a count of 9 runs out at record 7. The text "E7  2E-5"
// occurs in record 6 alone, where one case cuts the file.
const std::vector<std::string> kSevenRecords = {
    "10  1.1  4E6  0  ", "11  1.2  5E6  0  ",    "12  1.3  6E6  0  ",    "13  1.4  7E6  0  ",
    "14  1.5  8E6  0  ", "15  1.6  9E6  1E-5  ", "16  1.7  1E7  2E-5  ",
};

// Googletest builds a new fixture for each test, but the cases looped over inside one test share
// it and have to reset it themselves.
class Open : public ::testing::Test {
 protected:
  void OpenFile(const std::string& path) {
    ScriptedChooser chooser(path);
    OpenCommand(*state, prompt, chooser, fields, charts);
  }
  // Charts are numbered from 1 here, the series array from 0.
  std::size_t Points(int chart) const { return charts.series[chart - 1].points.size(); }

  ScratchFolder folder;
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  ScriptedPrompt prompt;
  FakeFields fields;
  PointChartSet charts;
};

// The parameter is the number of a preset, counted from 1; GetParam comes from the second base,
// the folder, state and charts from the first.
class RoundTrip : public Open, public ::testing::WithParamInterface<int> {};

// Run, Save, Clear, Open: the table, the fields and the curves come back to the
// 15 digits the file keeps, and saving again gives the same bytes.
TEST_P(RoundTrip, RunSaveClearOpenRestoresEverything) {
  const int preset = GetParam();
  RunPreset(*state, charts, preset);
  // Copied, because Clear and Open both write to the state's table.
  const auto ran = std::make_unique<ResultTable>(state->resultTable);
  std::vector<ChartPoint> ranPoints[3];
  for (int c = 0; c < 3; ++c) ranPoints[c] = charts.series[c].points.points();

  const std::string path = folder.Path("kekka01.dat");
  ScriptedChooser saveAs(path);
  SaveCommand(*state, saveAs);
  const std::string saved = ReadBytes(path);
  ClearResults(*state, charts);
  // Fills the fields with a wrong value, so that the preset's texts can come back by no other way
  // than through the file.
  for (int edit = 1; edit <= 8; ++edit) fields.texts[FieldOfEdit(edit)] = "7";
  OpenFile(path);

  for (int edit = 1; edit <= 8; ++edit) EXPECT_EQ(fields.texts[FieldOfEdit(edit)], kPresets[preset - 1].edit[edit - 1]);
  EXPECT_EQ(fields.texts[ParameterField::kTo], "10");
  EXPECT_EQ(fields.texts[ParameterField::kTe], "700");
  // 10 K to 700 K in steps of 0.1 K gives 6901 filled records, 0 to 6900; record 6901 is the empty
  // one behind them, which is compared below but not drawn.
  EXPECT_EQ(state->recordCount, 6901);
  EXPECT_EQ(state->resultsPresent, 1);
  // Rounding to 15 significant digits shifts a value by at most 5e-15 of itself; 6e-15 leaves a
  // little for the conversion to double.
  auto same15 = [](double opened, double original) {
    return opened == original || std::fabs(opened - original) <= 6e-15 * std::fabs(original);
  };
  for (std::size_t i = 0; i <= 6901; ++i) {
    const ResultRecord& a = state->resultTable[i];
    const ResultRecord& b = (*ran)[i];
    ASSERT_TRUE(same15(a.T, b.T) && same15(a.EF, b.EF) && same15(a.nT, b.nT) && same15(a.pT, b.pT)) << "record " << i;
  }
  EXPECT_EQ(state->resultTable[60].T, 16.0);
  for (int c = 0; c < 3; ++c) {
    const std::vector<ChartPoint>& opened = charts.series[c].points.points();
    ASSERT_EQ(opened.size(), 6901u);
    for (std::size_t i = 0; i < opened.size(); ++i)
      ASSERT_TRUE(same15(opened[i].x, ranPoints[c][i].x) && same15(opened[i].y, ranPoints[c][i].y))
          << "chart " << c + 1 << " point " << i;
  }

  // Values already cut to 15 digits must print as the same digits again, so a second save changes
  // no byte.
  SaveCommand(*state, saveAs);
  EXPECT_EQ(ReadBytes(path), saved);
  EXPECT_TRUE(prompt.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Presets, RoundTrip, ::testing::Values(1, 4));

TEST_F(Open, CleanFilesAreReadAsTheyStand) {
  // A count is cut to its whole part: 5.7 reads records 0 to 5, 0 reads record 0, and -1 reads
  // none. storedT and drawnT differ where T is below 10: of 9.95, 10.05, 699.95 and 0 the table
  // gets four, the charts the middle two.
  const struct {
    const char* what;
    std::string bytes;
    int recordCount;
    std::vector<double> storedT;  // records 0.. as stored; the next one stays zero
    std::vector<double> drawnT;
    double Ed1;
  } cases[] = {
      {"count 5.7 reads records 0 to 5",
       ResultFile("5.7", kSevenRecords),
       5,
       {10, 11, 12, 13, 14, 15},
       {10, 11, 12, 13, 14, 15},
       39},
      {"count 0 reads record 0", ResultFile("0", kSevenRecords), 0, {10}, {10}, 39},
      {"count -1 reads nothing", ResultFile("-1", kSevenRecords), -1, {}, {}, 39},
      {"header with spaces",
       ResultFile("1", kSevenRecords, "\r\n", {" 39 ", "0", "0", "0", "1e+16", "0", "0", "0"}),
       1,
       {10, 11},
       {10, 11},
       39},
      {"LF-only line ends", ResultFile("2", kSevenRecords, "\n"), 2, {10, 11, 12}, {10, 11, 12}, 39},
      {"byte 26 ends the input",
       ResultFile("0", {"10  1.1  4E6  0\x1a"
                        "5  garbage"}),
       0,
       {10},
       {10},
       39},
      {"T below 10 stored, not drawn; each drawn at its own T",
       ResultFile("3", {"9.95  1  2  3  ", "10.05  1  2  3  ", "699.95  1  2  3  ", "0  0  0  0  "}),
       3,
       {9.95, 10.05, 699.95, 0},
       {10.05, 699.95},
       39},
      {"records in any white-space layout and number form",
       ResultFile("1", {"+1.5e1\t.5 5.\n\n 1E16", "16\t2.5E-5  -0 0"}, "\r\n",
                  {"45.5", "0", "0", "0", "1E16", "0", "0", "0"}),
       1,
       {15, 16},
       {15, 16},
       45.5},
      {"header line longer than nine characters",
       ResultFile("1", kSevenRecords, "\r\n", {"39.1234567890", "0", "0", "0", "1.23456e+16", "0", "0", "0"}),
       1,
       {10, 11},
       {10, 11},
       39.123456789},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new state has no results present, so Open asks no question; the charts live on in the
    // fixture and have to be emptied.
    state = std::make_unique<SimulationState>();
    ClearResults(*state, charts);
    const std::string path = folder.Path("case.dat");
    WriteBytes(path, c.bytes);
    OpenFile(path);

    EXPECT_EQ(state->recordCount, c.recordCount);
    // Results count as present even for a count of -1, where no record is stored.
    EXPECT_EQ(state->resultsPresent, 1);
    EXPECT_EQ(state->entered.Ed1, c.Ed1);
    // The field gets the number written anew, not the text of the file: " 39 " becomes 39, and
    // 39.1234567890 loses its last zero.
    EXPECT_EQ(fields.texts[ParameterField::kEd1], FormatGeneral(c.Ed1));
    for (std::size_t i = 0; i < c.storedT.size(); ++i) EXPECT_EQ(state->resultTable[i].T, c.storedT[i]) << i;
    // Records beyond the count must not be stored: with 5.7 the file holds seven, and record 6
    // stays zero.
    EXPECT_EQ(state->resultTable[c.storedT.size()].T, 0.0);
    ASSERT_EQ(Points(1), c.drawnT.size());
    ASSERT_EQ(Points(2), c.drawnT.size());
    ASSERT_EQ(Points(3), c.drawnT.size());
    for (std::size_t i = 0; i < c.drawnT.size(); ++i) EXPECT_EQ(charts.series[0].points[i].x, c.drawnT[i]);
  }
}

TEST_F(Open, StoresEveryValueInItsPlace) {
  const std::string path = folder.Path("values.dat");
  // No two of the eight parameters are alike, so lines stored in each other's place would show.
  WriteBytes(path, ResultFile("1", {"10  1.14  4E6  2.5E-5  ", "10.1  1.15  123456789012345  -2.5E20  "}, "\r\n",
                              {"39", "100", "45", "101", "2e+15", "2.1e+15", "1e+15", "1.1e+15"}));
  OpenFile(path);
  const EnteredParameters& e = state->entered;
  EXPECT_EQ(std::vector<double>({e.Ed1, e.Ed2, e.Ea1, e.Ea2, e.Nd1, e.Nd2, e.Na1, e.Na2}),
            std::vector<double>({39, 100, 45, 101, 2e15, 2.1e15, 1e15, 1.1e15}));
  const std::vector<std::string> texts = {"39", "100", "45", "101", "2E15", "2.1E15", "1E15", "1.1E15"};
  for (int edit = 1; edit <= 8; ++edit) EXPECT_EQ(fields.texts[FieldOfEdit(edit)], texts[edit - 1u]);
  const ResultRecord& r = state->resultTable[1];
  EXPECT_EQ(std::vector<double>({r.T, r.EF, r.nT, r.pT}), std::vector<double>({10.1, 1.15, 123456789012345, -2.5e20}));
  // Chart 2 takes nT and chart 3 pT. Both records lie at 10 K or above and are drawn, so the point
  // index equals the record index.
  EXPECT_EQ(charts.series[1].points[1].y, 123456789012345);
  EXPECT_EQ(charts.series[2].points[0].y, 2.5e-5);
  EXPECT_EQ(state->entered.To, 0.0);  // neither To, Te nor the SI forms change
  EXPECT_EQ(state->si.Ed1, 0.0);
}

// Whatever is wrong with the file, nothing of it is stored.
TEST_F(Open, BadFilesEndOpenWithAMessageAndChangeNothing) {
  const struct {
    const char* what;
    const char* name;
    std::string bytes;    // not written when the name is "missing.dat"
    std::string message;  // %s stands for the path
  } cases[] = {
      {"missing file", "missing.dat", "", "'%s' を開けませんでした"},
      {"a folder", "folder", "", "'%s' を開けませんでした"},
      {"empty file", "bad.dat", "", "'' は浮動小数点数ではありません"},
      {"header line not a number", "bad.dat",
       ResultFile("1", kSevenRecords, "\r\n", {"39", "0", "4 5", "0", "1e+16", "0", "0", "0"}),
       "'4 5' は浮動小数点数ではありません"},
      {"file ends in the header", "bad.dat", "6901\r\n39\r\n0\r\n", "'' は浮動小数点数ではありません"},
      {"count above 6999", "bad.dat", ResultFile("7000", kSevenRecords),
       "'%s' は件数が 7000 で、6999 を超えているため開けません"},
      {"huge count", "bad.dat", ResultFile("1E300", kSevenRecords),
       "'%s' は件数が 1E300 で、6999 を超えているため開けません"},
      {"truncated record section", "bad.dat", ResultFile("9", kSevenRecords), "'%s' は記録 7 の途中で終わっています"},
      {"record cut inside", "bad.dat", CutBefore(ResultFile("6", kSevenRecords), "E7  2E-5"),
       "'%s' は記録 6 の途中で終わっています"},
      {"byte 26 among the records", "bad.dat",
       CutBefore(ResultFile("2", kSevenRecords), "12  1.3") + "\x1a" + "12  1  1  1\r\n",
       "'%s' は記録 2 の途中で終わっています"},
      {"not a number in a record", "bad.dat", ResultFile("1", {"10  1  2  3  ", "11  1,5  2  3  "}),
       "'%s' の記録 1 に数値でない '1,5' があります"},
      {"exponent without digits", "bad.dat", ResultFile("0", {"10  1  2E  3  "}),
       "'%s' の記録 0 に数値でない '2E' があります"},
      {"value beyond a double", "bad.dat", ResultFile("0", {"10  1  2E400  3  "}),
       "'%s' の記録 0 の値 '2E400' は大きすぎます"},
  };
  std::filesystem::create_directory(folder.Path("folder"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    state = std::make_unique<SimulationState>();
    // Marks in the state, the table, a chart and a field, so that a value stored before the
    // refusal would show. resultsPresent stays 0, so no question comes in between.
    state->entered.Ed1 = 45;
    state->resultTable[0] = {1, 2, 3, 4};
    charts.series[0].points.Clear();
    charts.series[0].points.Append(5, 5);
    fields = FakeFields();
    fields.texts[ParameterField::kEd2] = "12";
    const auto textsBefore = fields.texts;
    const std::string path = folder.Path(c.name);
    if (std::string(c.name) == "bad.dat") WriteBytes(path, c.bytes);

    std::string message = c.message;
    if (const std::size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path);
    try {
      OpenFile(path);
      ADD_FAILURE() << "no error";
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_EQ(state->entered.Ed1, 45);
    EXPECT_EQ(state->entered.Nd1, 0);
    EXPECT_EQ(state->resultTable[0].T, 1);
    EXPECT_EQ(state->resultTable[1].T, 0);
    EXPECT_EQ(state->recordCount, 0);
    EXPECT_EQ(state->resultsPresent, 0);
    EXPECT_EQ(fields.texts, textsBefore);
    EXPECT_EQ(Points(1), 1u);
    EXPECT_EQ(Points(2), 0u);
  }
}

TEST_F(Open, OverwriteQuestionComesFirst) {
  const std::string path = folder.Path("small.dat");
  WriteBytes(path, ResultFile("2", kSevenRecords));
  OpenFile(path);
  ASSERT_EQ(state->recordCount, 2);
  EXPECT_TRUE(prompt.events.empty());  // nothing was present: no question

  // No: the chooser never opens and nothing changes.
  prompt.answers = {kAnswerNo};
  // A chooser of its own instead of OpenFile, so that its calls can be counted.
  ScriptedChooser chooser(path);
  OpenCommand(*state, prompt, chooser, fields, charts);
  EXPECT_EQ(chooser.openCalls, 0);
  EXPECT_EQ(state->overwriteAnswer, kAnswerNo);
  EXPECT_EQ(state->recordCount, 2);
  EXPECT_EQ(Points(1), 3u);

  // Yes, the same file again: as after the first Open.
  prompt.answers = {kAnswerYes};
  OpenFile(path);
  EXPECT_EQ(state->recordCount, 2);
  EXPECT_EQ(state->resultTable[2].T, 12);
  // Three again and not six: the new curve replaces the old one.
  EXPECT_EQ(Points(1), 3u);

  // Yes, then cancel, or Yes and a file that is refused: nothing is replaced
  // until a file has been read and accepted.
  WriteBytes(folder.Path("refused.dat"), "2\r\n39\r\n");
  // A chooser without a path cancels, and Open returns without an error; with refused.dat, which
  // ends after two header lines, it throws.
  for (const bool cancel : {true, false}) {
    prompt.answers = {kAnswerYes};
    ScriptedChooser chooser;
    if (!cancel) chooser.path = folder.Path("refused.dat");
    try {
      OpenCommand(*state, prompt, chooser, fields, charts);
      // Reached when Open returned, which is right for the cancel alone.
      EXPECT_TRUE(cancel) << "opened a refused file";
    } catch (const CommandError&) {
      EXPECT_FALSE(cancel);
    }
    EXPECT_EQ(chooser.openCalls, 1);
    EXPECT_EQ(state->overwriteAnswer, kAnswerYes);
    EXPECT_EQ(state->recordCount, 2);
    EXPECT_EQ(state->resultsPresent, 1);
    EXPECT_EQ(state->resultTable[2].T, 12);
    EXPECT_EQ(Points(1), 3u);
  }
}

// A Run that failed part-way left records and points without results being present.
TEST_F(Open, DiscardsTheRemainsOfAFailedRun) {
  // Fifty records from 10 K to 14.9 K and as many points in each chart, while resultsPresent stays
  // 0: the question depends on that flag and not on recordCount.
  for (int i = 0; i < 50; ++i) {
    state->resultTable[static_cast<std::size_t>(i)] = {10 + i * 0.1, 1, 1, 1};
    for (int c = 1; c <= 3; ++c) charts.FirstSeries(c).AppendPoint(10 + i * 0.1, 1);
  }
  state->recordCount = 50;
  const std::string path = folder.Path("small.dat");
  WriteBytes(path, ResultFile("1", kSevenRecords));
  OpenFile(path);
  EXPECT_TRUE(prompt.events.empty());
  EXPECT_EQ(state->recordCount, 1);
  EXPECT_EQ(state->resultTable[1].T, 11);
  // The file fills records 0 and 1. Record 2 and the last leftover, 49, must be zero, so the table
  // has to be cleared and not just overwritten from the front.
  EXPECT_EQ(state->resultTable[2].T, 0);
  EXPECT_EQ(state->resultTable[49].T, 0);
  // Two points, not the 52 that appending to the leftovers would give.
  EXPECT_EQ(Points(1), 2u);
  EXPECT_EQ(Points(3), 2u);
}

}  // namespace
}  // namespace carrier
