// A user's material file and the trailer that records a non-default choice in a
// result file: what is accepted, what is refused and how the refusal reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "resultfile/material_file.h"
#include "resultfile/model_trailer.h"
#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/commands/run_command.h"
#include "simulation/model/material_json.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

const char kInP[] =
    "{\n"
    "  \"name\": \"InP\",\n"
    "  \"electron_mass\": 0.0795,\n"
    "  \"conduction_minima\": 1,\n"
    "  \"hole_mass\": 0.6,\n"
    "  \"Eg0_eV\": 1.421,\n"
    "  \"alpha_eV_per_K\": 4.9e-4,\n"
    "  \"beta_K\": 327\n"
    "}\n";

// The whole message of the refusal of `text`, or "" when accepted.
std::string Refusal(const std::string& text) {
  // The name mine.json serves the message alone; the text comes from memory. FullMessage is used
  // because the file and the line stand in the details, not in what().
  try {
    ParseMaterialJson(text, "mine.json");
  } catch (const CommandError& e) {
    return FullMessage(e);
  }
  return "";
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  // Changes the first occurrence. If the pattern is not there, find gives npos and replace throws
  // out_of_range, so a test cannot go on with unchanged text.
  text.replace(text.find(what), what.size(), with);
  return text;
}

TEST(MaterialJson, ReadsAMaterialAndWritesItBackExactly) {
  const MaterialDefinition m = ParseMaterialJson(kInP, "mine.json");
  EXPECT_EQ(m.name, "InP");
  EXPECT_EQ(m.electronMass, 0.0795);
  EXPECT_EQ(m.betaK, 327);
  EXPECT_EQ(m.gD, 2);  // left out: the defaults
  EXPECT_EQ(m.gA, 4);
  // The written JSON must hold enough digits to give the very same doubles; the checks below
  // compare without a tolerance.
  const MaterialDefinition again = ParseMaterialJson(MaterialJson(m), "trailer");
  EXPECT_EQ(again.alphaEVPerK, m.alphaEVPerK);
  EXPECT_EQ(again.holeMass, m.holeMass);
  EXPECT_EQ(again.name, m.name);
}

TEST(MaterialJson, RefusesEveryFaultNamingFileLineAndField) {
  struct Case {
    std::string text;
    const char* expected;  // in the message
    int line;
  };
  // The gap follows Eg0 - alpha T² / (T + beta). With alpha 4.9e-4 about 0.84 eV go off the 1.421
  // at 2000 K and the gap stays open; with 1.2e-3 it would be 2.06 eV, so the material is refused
  // at the line of alpha.
  const Case cases[] = {
      {Replaced(kInP, "  \"hole_mass\": 0.6,\n", ""), "\"hole_mass\" がありません", 1},
      {Replaced(kInP, "\"beta_K\": 327", "\"beta_K\": 327, \"colour\": 1"), "知らない欄 \"colour\"", 8},
      {Replaced(kInP, "0.0795", "-0.0795"), "\"electron_mass\" は0.001 から 100 の値", 3},
      // Values the model cannot compute with, named at their line rather than
      // ending a sweep in a floating-point trap.
      {Replaced(kInP, "0.0795", "1e300"), "\"electron_mass\" は0.001 から 100 の値", 3},
      {Replaced(kInP, "0.0795", "1e-300"), "\"electron_mass\" は0.001 から 100 の値", 3},
      {Replaced(kInP, "1.421", "1e10"), "\"Eg0_eV\" は0 より大きく 20 以下の値", 6},
      {Replaced(kInP, "\"conduction_minima\": 1", "\"conduction_minima\": 2.5"), "1 から 16 の整数", 4},
      {Replaced(kInP, "1.421", "\"wide\""), "\"Eg0_eV\" が数ではありません", 6},
      {Replaced(kInP, "\"InP\"", "\"GaAs\""), "組み込みの材料の名前", 2},
      {Replaced(kInP, "4.9e-4", "4.9e-2"), "Eg(T) が 2000 K までに 0 以下", 7},
      // Closes near 1500 K: within the range of measured data.
      {Replaced(kInP, "4.9e-4", "1.2e-3"), "Eg(T) が 2000 K までに 0 以下", 7},
      {Replaced(kInP, "\"beta_K\": 327", "\"beta_K\": 327,\n  \"hole_mass\": 0.7"), "欄 \"hole_mass\" が二度あります",
       9},
      {Replaced(kInP, "327\n", "327,\n"), "JSON として読めません", 9},
      {"[1, 2]", "オブジェクト", 1},
  };
  for (const Case& c : cases) {
    const std::string message = Refusal(c.text);
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_NE(message.find("ファイル: mine.json"), std::string::npos) << message;
    EXPECT_NE(message.find("行: " + std::to_string(c.line)), std::string::npos) << message;
  }
}

TEST(MaterialFile, IsReadOnlyFromASmallRegularFile) {
  ScratchFolder folder;
  WriteBytes(folder.Path("inp.json"), kInP);
  EXPECT_EQ(ReadMaterialFile(folder.Path("inp.json")).name, "InP");
  // One byte above the limit. Blanks alone are no JSON either, so the message is searched for the
  // limit to show that the size was the reason.
  WriteBytes(folder.Path("big.json"), std::string(kMaxMaterialFileBytes + 1, ' '));
  try {
    ReadMaterialFile(folder.Path("big.json"));
    ADD_FAILURE() << "a file above the limit was read";
  } catch (const CommandError& e) {
    EXPECT_NE(FullMessage(e).find("64 KiB"), std::string::npos) << FullMessage(e);
  }
  EXPECT_THROW(ReadMaterialFile(folder.Path("missing.json")), CommandError);
  EXPECT_THROW(ReadMaterialFile(folder.Path("")), CommandError);  // the folder itself
}

// ---- The trailer ----------------------------------------------------------

SimulationState RunWith(const ModelChoice& choice) {
  // Carries a run through with the given choice and hands back the finished state, whose records
  // and choice ResultFileText writes out.
  testing::FakeFields fields;
  fields.texts[ParameterField::kTe] = "40";  // 10 K to 40 K is enough here
  return testing::StateFor(fields, choice, testing::Stage::kAfterRun);
}

TEST(ModelTrailer, DefaultFilesHaveNoneAndOthersRoundTrip) {
  auto plain = std::make_unique<SimulationState>(RunWith(ModelChoice()));
  // The trailer opens with the line [carrier-model]; a default run must not write it.
  EXPECT_EQ(ResultFileText(*plain).find("[carrier-model]"), std::string::npos);

  ModelChoice choice;
  choice.material = ParseMaterialJson(kInP, "inp.json");
  choice.statistics = Statistics::kFermiDirac;
  // Set on the choice and not in the material, this takes precedence over the material's 4; the
  // donor value is left alone and stays at 2.
  choice.gA = 6;
  auto state = std::make_unique<SimulationState>(RunWith(choice));
  const std::string text = ResultFileText(*state);
  const ResultFileContent read = ReadResultText(text, "inp.dat");
  EXPECT_EQ(read.choice.material.name, "InP");
  EXPECT_EQ(read.choice.material.Eg0eV, 1.421);
  EXPECT_EQ(read.choice.statistics, Statistics::kFermiDirac);
  EXPECT_EQ(read.choice.AcceptorDegeneracy(), 6);
  EXPECT_EQ(read.choice.DonorDegeneracy(), 2);
  EXPECT_EQ(ModelTrailerText(read.choice), ModelTrailerText(choice));
  // The records themselves read as a plain reader reads them.
  EXPECT_EQ(read.RecordCount(), state->recordCount);

  // The gap narrowing, written only where chosen.
  EXPECT_EQ(text.find("gap-narrowing"), std::string::npos);
  ModelChoice narrowed;
  narrowed.material = *FindBuiltInMaterial("Si-lit");
  narrowed.gapNarrowing = GapNarrowing::kKlaassen;
  auto narrowedRun = std::make_unique<SimulationState>(RunWith(narrowed));
  const std::string narrowedText = ResultFileText(*narrowedRun);
  // The line ends on both sides make sure that the entry has a line to itself.
  EXPECT_NE(narrowedText.find("\r\ngap-narrowing=klaassen\r\n"), std::string::npos);
  EXPECT_EQ(ReadResultText(narrowedText, "n.dat").choice.gapNarrowing, GapNarrowing::kKlaassen);
  // An unknown value is refused rather than read as no narrowing. Replaced throws another type if
  // its pattern is missing, so that cannot pass for the refusal.
  EXPECT_THROW(ReadResultText(Replaced(narrowedText, "gap-narrowing=klaassen", "gap-narrowing=slotboom"), "n.dat"),
               CommandError);
}

// The transport changes no record: a default crystal with a mobility model keeps
// its records and writes the trailer only for the mobility, a fit's lattice
// mobilities and Hall factors included; a material JSON carries its own.
TEST(ModelTrailer, TransportRoundTripsBesideUnchangedRecords) {
  auto plain = std::make_unique<SimulationState>(RunWith(ModelChoice()));
  ModelChoice transport;
  transport.mobility = MobilityModel::kScattering;
  transport.hallFactorN = 1.18;
  transport.hallFactorP = 1.3;
  transport.material.holeTransport.latticeMobility300 = 470;
  auto withTransport = std::make_unique<SimulationState>(RunWith(transport));
  const std::string plainText = ResultFileText(*plain), text = ResultFileText(*withTransport);
  // The file with transport starts with the plain file, byte for byte; the trailer is what is
  // added behind it.
  EXPECT_EQ(text.substr(0, plainText.size()), plainText);
  EXPECT_EQ(text.substr(plainText.size()),
            "[carrier-model]\r\nmaterial=Si\r\nstatistics=boltzmann\r\ngD=2\r\ngA=4\r\nstep=0.1\r\n"
            "ionisation=level,level,level,level\r\nmobility=scattering\r\n"
            "lattice-mobility=1400,470,2.42,2.2\r\nhall-factor=1.18,1.3\r\n");
  const ModelChoice read = ReadResultText(text, "t.dat").choice;
  // Counts as default although the mobility and the Hall factors are set, since these change no
  // record.
  EXPECT_TRUE(read.IsDefault());
  EXPECT_EQ(read.mobility, MobilityModel::kScattering);
  EXPECT_EQ(read.material.holeTransport.latticeMobility300, 470);
  EXPECT_EQ(read.hallFactorP, 1.3);
  EXPECT_EQ(ModelTrailerText(read), ModelTrailerText(transport));
  EXPECT_THROW(ReadResultText(Replaced(text, "hall-factor=1.18,1.3", "hall-factor=1.18"), "t.dat"), CommandError);
  EXPECT_THROW(ReadResultText(Replaced(text, "mobility=scattering", "mobility=drude"), "t.dat"), CommandError);

  std::string json = kInP;
  // Inserted before the closing brace with the comma first, since beta_K has none after it.
  json.insert(json.rfind('}'), ",\"relative_permittivity\": 12.5, \"mu_lattice_300_n\": 5400");
  const MaterialDefinition inp = ParseMaterialJson(json, "inp.json");
  EXPECT_EQ(inp.relativePermittivity, 12.5);
  EXPECT_EQ(inp.electronTransport.latticeMobility300, 5400);
  EXPECT_EQ(ParseMaterialJson(MaterialJson(inp), "trailer").electronTransport.latticeMobility300, 5400);
  // Without transport fields a material writes as it always did.
  EXPECT_EQ(MaterialJson(ParseMaterialJson(kInP, "inp.json")).find("mu_"), std::string::npos);
}

TEST(ModelTrailer, OpenRestoresTheChoiceAndDrawsFromItsLowestTemperature) {
  ModelChoice ge;
  ge.material = *FindBuiltInMaterial("Ge");
  auto run = std::make_unique<SimulationState>();
  run->choice = ge;
  testing::FakeFields fields;
  testing::ScriptedPrompt prompt;
  PointChartSet charts;
  // 1 K to 30 K in steps of 0.1 K makes 290 steps and so 291 points.
  fields.texts[ParameterField::kTo] = "1";
  fields.texts[ParameterField::kTe] = "30";
  RunCommand(*run, prompt, fields, charts, '.');
  ScratchFolder folder;
  WriteBytes(folder.Path("ge.dat"), ResultFileText(*run));

  // A new state has the default choice and no results, so Ge can come from the file alone and no
  // question is asked.
  auto opened = std::make_unique<SimulationState>();
  PointChartSet shown;
  GivenFileToOpen file(folder.Path("ge.dat"));
  OpenCommand(*opened, prompt, file, fields, shown, '.');
  EXPECT_EQ(opened->choice.material.name, "Ge");
  EXPECT_EQ(opened->resultsChoice.material.name, "Ge");
  ASSERT_EQ(shown.series[0].points.size(), 291u);  // 1 K to 30 K, the empty record N left out
  // A file of the default material draws nothing below 10 K. For Ge the curve starts at 1 K, so
  // Open must know the choice from the trailer when it draws.
  EXPECT_EQ(shown.series[0].points[0].x, 1);
}

TEST(ModelTrailer, RefusesWhatItDoesNotKnowAndIgnoresWhatIsNotOne) {
  ModelChoice ge;
  ge.material = *FindBuiltInMaterial("Ge");
  auto state = std::make_unique<SimulationState>(RunWith(ge));
  const std::string text = ResultFileText(*state);
  ASSERT_NE(text.find("material=Ge\r\n"), std::string::npos);
  // Lines count from 1, so this is one more than the number of line feeds before the material
  // line. How many records stand in front depends on the run, so the number is worked out from the
  // text.
  const int trailerLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + text.find("material="), '\n'));
  // Three ways to spoil the same line: a material that is not known, a name that is not known, and
  // a line without the equals sign. Each stays in its place, so one line number serves them all.
  for (const auto& [from, to, cause] : {std::make_tuple("material=Ge", "material=Unobtainium", "知らない材料"),
                                        std::make_tuple("material=Ge", "colour=blue", "知らない項目"),
                                        std::make_tuple("material=Ge", "material Ge", "\"名前=値\"")}) {
    try {
      ReadResultText(Replaced(text, from, to), "odd.dat");
      ADD_FAILURE() << to;
    } catch (const CommandError& e) {
      const std::string message = FullMessage(e);
      EXPECT_NE(message.find(cause), std::string::npos) << message;
      EXPECT_NE(message.find("行: " + std::to_string(trailerLine)), std::string::npos) << message;
    }
  }
  // Anything else after the records was always ignored, and still is.
  const std::string plain = ResultFileText(*std::make_unique<SimulationState>(RunWith(ModelChoice())));
  // Without the [carrier-model] line the text is not taken for a trailer, and unknown words in it
  // are no fault.
  EXPECT_TRUE(ReadResultText(plain + "notes: measured on Tuesday\r\n", "notes.dat").choice.IsDefault());
}

}  // namespace
}  // namespace carrier
