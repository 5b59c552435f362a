// The analysis file: what is written reads back the same, field by field and bit
// for bit, and what is not an analysis is refused naming the file, the line or
// key, and the cause.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "resultfile/analysis_file.h"
#include "resultfile/file_reading.h"
#include "simulation/base/checked_json.h"
#include "simulation/base/errors.h"
#include "simulation/model/material_json.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

using testing::ScratchFolder;

// Equal as stored: the same bits, so NaN equals NaN and 0 is not -0.
bool Same(double a, double b) {
  // A double's bits may not be read through a pointer of another type, so they are copied into
  // integers. Plain == would fail on the NaN entries that AnAfternoon plants and would let a lost
  // minus sign on zero pass.
  std::uint64_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof a);
  std::memcpy(&y, &b, sizeof b);
  return x == y;
}

// On a failure the arguments are evaluated a second time for the message, so pass expressions
// without side effects.
#define EXPECT_SAME(a, b) EXPECT_TRUE(Same((a), (b))) << #a << " = " << (a) << ", " << #b << " = " << (b)

// The member pointers let one loop cover the ten values. A parameter added to the struct but not
// to this table could be lost in the file without a test noticing.
void ExpectSameEntered(const EnteredParameters& a, const EnteredParameters& b) {
  const double EnteredParameters::*members[] = {
      &EnteredParameters::Ed1, &EnteredParameters::Ed2, &EnteredParameters::Ea1, &EnteredParameters::Ea2,
      &EnteredParameters::Nd1, &EnteredParameters::Nd2, &EnteredParameters::Na1, &EnteredParameters::Na2,
      &EnteredParameters::To,  &EnteredParameters::Te};
  for (auto m : members) EXPECT_SAME(a.*m, b.*m);
}

// Called once for electrons and once for holes, so a mix-up of the two carriers shows wherever
// their numbers differ, as with the 5400 and 200 of the InP material below.
void ExpectSameTransport(const CarrierTransportParameters& a, const CarrierTransportParameters& b) {
  EXPECT_SAME(a.latticeMobility300, b.latticeMobility300);
  EXPECT_SAME(a.latticeExponent, b.latticeExponent);
  EXPECT_SAME(a.conductivityMass, b.conductivityMass);
}

// Goes through the material first, then what is chosen on top of it. Numbers are compared by bits,
// while names, flags and enumerations use EXPECT_EQ.
void ExpectSameChoice(const ModelChoice& a, const ModelChoice& b) {
  const MaterialDefinition &m = a.material, &n = b.material;
  EXPECT_EQ(m.name, n.name);
  for (auto f :
       {&MaterialDefinition::electronMass, &MaterialDefinition::conductionMinima, &MaterialDefinition::holeMass,
        &MaterialDefinition::Eg0eV, &MaterialDefinition::alphaEVPerK, &MaterialDefinition::betaK,
        &MaterialDefinition::gD, &MaterialDefinition::gA, &MaterialDefinition::mottDonorsCm3,
        &MaterialDefinition::mottAcceptorsCm3, &MaterialDefinition::relativePermittivity})
    EXPECT_SAME(m.*f, n.*f);
  EXPECT_EQ(m.greenSiliconMasses, n.greenSiliconMasses);
  EXPECT_EQ(m.modelSilicon, n.modelSilicon);
  ExpectSameTransport(m.electronTransport, n.electronTransport);
  ExpectSameTransport(m.holeTransport, n.holeTransport);
  EXPECT_EQ(a.statistics, b.statistics);
  // The choice holds its own gD and gA beside those of the material, so both pairs are compared;
  // matching materials say nothing about these two.
  EXPECT_SAME(a.gD, b.gD);
  EXPECT_SAME(a.gA, b.gA);
  EXPECT_SAME(a.stepK, b.stepK);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(a.donorModel[i], b.donorModel[i]);
    EXPECT_EQ(a.acceptorModel[i], b.acceptorModel[i]);
  }
  EXPECT_EQ(a.gapNarrowing, b.gapNarrowing);
  EXPECT_EQ(a.mobility, b.mobility);
  EXPECT_SAME(a.hallFactorN, b.hallFactorN);
  EXPECT_SAME(a.hallFactorP, b.hallFactorP);
  EXPECT_EQ(a.hallFactorByMechanism, b.hallFactorByMechanism);
}

void ExpectSameUnmet(const UnmetBalance& a, const UnmetBalance& b) {
  // A failed ASSERT leaves only this helper and the caller carries on. The size check therefore
  // has to stand here, before the loop indexes b with a's length. The other helpers that walk a
  // vector guard themselves the same way.
  ASSERT_EQ(a.spans.size(), b.spans.size());
  for (std::size_t i = 0; i < a.spans.size(); ++i) {
    EXPECT_SAME(a.spans[i].first, b.spans[i].first);
    EXPECT_SAME(a.spans[i].second, b.spans[i].second);
  }
  EXPECT_EQ(a.records, b.records);
  EXPECT_EQ(a.lastWasUnmet, b.lastWasUnmet);
}

// Serves both the main results and the comparisons, so a run is held to the same standard wherever
// it sits in the analysis.
void ExpectSameRun(const AnalysisRun& a, const AnalysisRun& b) {
  ExpectSameEntered(a.entered, b.entered);
  ExpectSameChoice(a.choice, b.choice);
  EXPECT_EQ(a.origin, b.origin);
  // The count and the length of records are separate facts and both are checked. In the file a
  // record_count of 5 goes with 6 records, so one cannot stand in for the other.
  EXPECT_EQ(a.recordCount, b.recordCount);
  ExpectSameUnmet(a.unmetBalance, b.unmetBalance);
  ASSERT_EQ(a.records.size(), b.records.size());
  for (std::size_t i = 0; i < a.records.size(); ++i) {
    EXPECT_SAME(a.records[i].T, b.records[i].T);
    EXPECT_SAME(a.records[i].EF, b.records[i].EF);
    EXPECT_SAME(a.records[i].nT, b.records[i].nT);
    EXPECT_SAME(a.records[i].pT, b.records[i].pT);
  }
}

void ExpectSamePoints(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_SAME(a[i].x, b[i].x);
    EXPECT_SAME(a[i].y, b[i].y);
  }
}

void ExpectSameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_SAME(a[i], b[i]);
}

// Covers the outcome of the fit and also what was derived from it: series, curve and residuals.
// The nested parts go through the helpers above, so NaN in a correlation row or a standard error
// counts as equal when its bits are kept.
void ExpectSameFit(const FitResult& a, const FitResult& b) {
  EXPECT_EQ(a.converged, b.converged);
  EXPECT_EQ(a.stoppedByTest, b.stoppedByTest);
  EXPECT_EQ(a.iterations, b.iterations);
  EXPECT_SAME(a.chi2Reduced, b.chi2Reduced);
  EXPECT_EQ(a.uncertaintiesGiven, b.uncertaintiesGiven);
  EXPECT_SAME(a.goodness, b.goodness);
  EXPECT_EQ(a.goodnessNote, b.goodnessNote);
  ASSERT_EQ(a.parameters.size(), b.parameters.size());
  for (std::size_t i = 0; i < a.parameters.size(); ++i) {
    EXPECT_EQ(a.parameters[i].index, b.parameters[i].index);
    EXPECT_SAME(a.parameters[i].value, b.parameters[i].value);
    EXPECT_SAME(a.parameters[i].standardError, b.parameters[i].standardError);
    EXPECT_EQ(a.parameters[i].determined, b.parameters[i].determined);
    EXPECT_EQ(a.parameters[i].atBound, b.parameters[i].atBound);
    EXPECT_EQ(a.parameters[i].note, b.parameters[i].note);
  }
  // This checks the number of rows; the length of each row is checked inside ExpectSameNumbers. A
  // matrix that came back ragged would fail there instead of being read out of bounds.
  ASSERT_EQ(a.correlation.size(), b.correlation.size());
  for (std::size_t i = 0; i < a.correlation.size(); ++i) ExpectSameNumbers(a.correlation[i], b.correlation[i]);
  ExpectSameEntered(a.values, b.values);
  ExpectSameChoice(a.choice, b.choice);
  ASSERT_EQ(a.series.size(), b.series.size());
  for (std::size_t i = 0; i < a.series.size(); ++i) {
    EXPECT_EQ(a.series[i].quantity, b.series[i].quantity);
    ExpectSamePoints(a.series[i].measured, b.series[i].measured);
    ExpectSamePoints(a.series[i].model, b.series[i].model);
    ExpectSameNumbers(a.series[i].residuals, b.series[i].residuals);
  }
  ExpectSamePoints(a.curve, b.curve);
  ExpectSameUnmet(a.unmetBalance, b.unmetBalance);
  EXPECT_EQ(a.modelNote, b.modelNote);
  ExpectSameNumbers(a.residuals, b.residuals);
  ExpectSameNumbers(a.residualT, b.residualT);
}

// The order follows the analysis from the typed input to the view settings. A field added to
// Analysis needs a line here, or the round-trip test will not cover it.
void ExpectSameAnalysis(const Analysis& a, const Analysis& b) {
  EXPECT_EQ(a.fields, b.fields);
  ExpectSameChoice(a.options, b.options);
  // These five are texts as typed, not numbers: a step of "0,5" must come back with its comma. The
  // numeric gD and gA were compared with the options just above.
  EXPECT_EQ(a.gD, b.gD);
  EXPECT_EQ(a.gA, b.gA);
  EXPECT_EQ(a.step, b.step);
  EXPECT_EQ(a.from, b.from);
  EXPECT_EQ(a.to, b.to);
  // Presence has to agree before anything is dereferenced. After this line a.results alone tells
  // whether both sides hold a run, and the other optional parts below follow the same pattern.
  ASSERT_EQ(a.results.has_value(), b.results.has_value());
  if (a.results) ExpectSameRun(*a.results, *b.results);
  ASSERT_EQ(a.comparisons.size(), b.comparisons.size());
  for (std::size_t i = 0; i < a.comparisons.size(); ++i) ExpectSameRun(a.comparisons[i], b.comparisons[i]);
  ASSERT_EQ(a.measured.has_value(), b.measured.has_value());
  if (a.measured) {
    EXPECT_EQ(a.measured->source, b.measured->source);
    EXPECT_EQ(a.measured->text, b.measured->text);
    EXPECT_SAME(a.measured->options.hallFactor, b.measured->options.hallFactor);
    EXPECT_EQ(a.measured->options.headerlessIsHoles, b.measured->options.headerlessIsHoles);
  }
  EXPECT_SAME(a.hallFactor, b.hallFactor);
  ASSERT_EQ(a.fit.has_value(), b.fit.has_value());
  if (a.fit) {
    EXPECT_EQ(a.fit->parameters, b.fit->parameters);
    EXPECT_EQ(a.fit->quantities, b.fit->quantities);
    ASSERT_EQ(a.fit->result.has_value(), b.fit->result.has_value());
    if (a.fit->result) ExpectSameFit(*a.fit->result, *b.fit->result);
  }
  EXPECT_EQ(a.page, b.page);
  EXPECT_EQ(a.neutralShareLog, b.neutralShareLog);
  EXPECT_EQ(a.transportView, b.transportView);
  EXPECT_EQ(a.arrheniusOnMeasured, b.arrheniusOnMeasured);
  ASSERT_EQ(a.charts.size(), b.charts.size());
  for (std::size_t i = 0; i < a.charts.size(); ++i) {
    const AnalysisChartView &x = a.charts[i], &y = b.charts[i];
    EXPECT_EQ(x.chart, y.chart);
    ASSERT_EQ(x.zoom.has_value(), y.zoom.has_value());
    if (x.zoom) {
      for (std::size_t k = 0; k < 4; ++k) EXPECT_SAME((*x.zoom)[k], (*y.zoom)[k]);
    }
    EXPECT_EQ(x.arrhenius, y.arrhenius);
    ASSERT_EQ(x.arrheniusRange.has_value(), y.arrheniusRange.has_value());
    if (x.arrheniusRange) {
      EXPECT_SAME(x.arrheniusRange->first, y.arrheniusRange->first);
      EXPECT_SAME(x.arrheniusRange->second, y.arrheniusRange->second);
    }
    EXPECT_SAME(x.arrheniusPower, y.arrheniusPower);
  }
}

// Electrons frozen out of one donor, with uncertainties, in a file with a
// character beyond ASCII: what a lab's file looks like.
const char kMeasured[] =
    "# Probe 7, Ω-Messung\n"
    "T[K],n[cm^-3],sigma\n"
    "60,2.1e14,1e13\n80,1.2e15,5e13\n100,3.4e15,1e14\n150,8.1e15,3e14\n200,9.6e15,3e14\n300,1.0e16,4e14\n";

// An afternoon's work: a Run, two comparisons (one from a file, under another
// material and statistics; one a user's material with a fit's lattice mobility),
// measured data with a fit, zoomed charts.
Analysis AnAfternoon() {
  Analysis a;
  // The refusal test searches the written text for "Nd1": "1E16" and "T": "300", which come from
  // this list. Changing either value here makes its replacement throw.
  a.fields = {"39", "0", "0", "0", "1E16", "0", "0", "0", "10", "700", "300"};
  a.options.material = *FindBuiltInMaterial("Ge");
  a.options.statistics = Statistics::kFermiDirac;
  a.options.gD = 4;
  a.gD = "4";
  a.gA = "";
  a.step = "0,5";  // as typed, under a comma locale
  a.from = "10";
  a.to = "700";

  // The run is computed, not typed in, so the file has to carry a table of realistic length; the
  // round-trip test asserts more than 6000 records.
  testing::FakeFields fields;
  a.results = RunOf(testing::StateFor(fields, ModelChoice(), testing::Stage::kAfterRun));

  ModelChoice gaas;
  gaas.material = *FindBuiltInMaterial("GaAs");
  gaas.statistics = Statistics::kFermiDirac;
  gaas.stepK = 1;
  AnalysisRun fromFile =
      RunOf(testing::StateFor(testing::FieldsWith({"6", "0", "0", "0", "5E18"}), gaas, testing::Stage::kAfterRun));
  fromFile.origin = ResultsOrigin::kFile;
  // JSON has no number for infinity, so the writer needs another spelling for it, and this record
  // checks that the spelling reads back as infinity and not as a large finite value or zero.
  fromFile.records[3].nT = std::numeric_limits<double>::infinity();  // an overflow, kept as it was
  // Two true notes are followed by a false one, so the stored balance covers a stretch that began
  // and then ended, not only one still open at the last record.
  fromFile.unmetBalance.Note(12, true);
  fromFile.unmetBalance.Note(13, true);
  fromFile.unmetBalance.Note(14, false);
  a.comparisons.push_back(fromFile);

  ModelChoice own;
  // Going through the parser gives the material the same form as one a user loads. Its electron
  // and hole values differ in mass, mobility and exponent, so swapped carriers would show in the
  // comparison.
  own.material = ParseMaterialJson(
      R"({"name": "InP", "electron_mass": 0.0795, "conduction_minima": 1, "hole_mass": 0.6, "Eg0_eV": 1.421,
          "alpha_eV_per_K": 4.9e-4, "beta_K": 327, "relative_permittivity": 12.5, "mu_lattice_300_n": 5400,
          "mu_lattice_300_p": 200, "mu_lattice_exponent_n": 2, "mu_lattice_exponent_p": 2.2,
          "conductivity_mass_n": 0.0795, "conductivity_mass_p": 0.6})",
      "inp.json");
  own.mobility = MobilityModel::kScattering;
  own.hallFactorByMechanism = true;
  own.stepK = 2;
  AnalysisRun ownRun = RunOf(testing::StateFor(testing::FakeFields(), own, testing::Stage::kAfterRun));
  // Changed after the run, so it no longer agrees with the 5400 of the definition above. A reader
  // that took the mobility from the definition instead of the stored run would be caught, and so
  // would a writer that kept only six digits.
  ownRun.choice.material.electronTransport.latticeMobility300 = 4321.123456789;
  a.comparisons.push_back(ownRun);

  AnalysisMeasured m;
  m.source = "probe7.csv";
  m.text = kMeasured;
  m.options.hallFactor = 1.18;
  // The measured data is kept as its source name and whole text, not as parsed points. The Hall
  // factor is set here in the options and again on the analysis, so two keys of the file hold
  // 1.18.
  a.measured = m;
  a.hallFactor = 1.18;

  FitRequest request;
  request.start = a.results->entered;
  // Indices into the list of parameters. Index 0 appears in the file under the name Ed1, which the
  // refusal test relies on when it turns fit.result.parameters[0].name into Ed9.
  request.fitted = {0, 4};
  request.choice = ModelChoice();
  AnalysisFit fit;
  fit.parameters = request.fitted;
  fit.quantities = {MeasuredQuantity::kDensity};
  // The fit really runs on the text above, so curve, series and residuals hold computed values. It
  // must come before the edits that follow, which overwrite parts of its result.
  FitResult result = FitDopants(ParseMeasuredData(kMeasured, "probe7.csv"), request);
  // What an undetermined parameter leaves.
  result.correlation[0][1] = std::numeric_limits<double>::quiet_NaN();
  // The matrix entry above was changed without its mirror at [1][0]. A reader that rebuilt one
  // half of the matrix from the other would therefore not get the same bits back.
  result.parameters[1].standardError = std::numeric_limits<double>::quiet_NaN();
  result.parameters[1].note = "相関が強すぎます";
  fit.result = result;
  a.fit = fit;

  // The view settings are given telling values, so that a setting dropped by the writer is less
  // likely to come back right by chance. The refusal test also looks for this page number in the
  // text.
  a.page = 2;
  a.neutralShareLog = true;
  a.transportView = 1;
  a.arrheniusOnMeasured = true;
  AnalysisChartView chart2;
  chart2.chart = "Chart2";
  chart2.zoom = std::array<double, 4>{1.5, 10.25, 1e10, 3.3e16};
  chart2.arrhenius = true;
  // 80.1 has no exact binary form, so it returns with the same bits only if enough digits are
  // written; 40.0 alone would hide a short format.
  chart2.arrheniusRange = std::make_pair(40.0, 80.1);
  chart2.arrheniusPower = 0.75;
  // This chart sets nothing but its name, while the other one fills its optional parts. Between
  // them both the absent and the present zoom and range are written and read.
  AnalysisChartView chart1;
  chart1.chart = "Chart1";
  a.charts = {chart1, chart2};
  return a;
}

TEST(AnalysisFile, EverythingReadsBackFieldByFieldBitForBit) {
  const Analysis written = AnAfternoon();
  // Guards against a trivial pass: a run that produced few records would still compare equal but
  // would exercise little of the table's storage. It also precedes the line that relies on the fit
  // having a result.
  ASSERT_GT(written.results->records.size(), 6000u);
  ASSERT_TRUE(written.fit->result->converged);
  ScratchFolder folder;
  const std::string path = folder.Path("afternoon.carriersim");
  WriteAnalysisFile(path, written);
  const Analysis read = ReadAnalysisFile(path);
  // The file is compared with the analysis still in memory, not with a second call of AnAfternoon,
  // so the test does not depend on the fit giving the same bits twice.
  ExpectSameAnalysis(written, read);
  // The file is text a person can read: the measured file's name and its data are in it.
  const std::string text = testing::ReadBytes(path);
  // A round trip alone would also pass for a binary or escaped format. These searches pin the
  // readable form: the format key with its spacing, and the Ω stored as itself and not as an
  // escape.
  EXPECT_NE(text.find("\"format\": \"carriersim-analysis\""), std::string::npos);
  EXPECT_NE(text.find("Ω-Messung"), std::string::npos);
}

TEST(AnalysisFile, ARestoredRunIsTheStateTheRunLeft) {
  testing::FakeFields fields = testing::FieldsWith({"45", "0", "0", "0", "1E17"});
  const SimulationState ran = testing::StateFor(fields, ModelChoice(), testing::Stage::kAfterRun);
  auto restored = std::make_unique<SimulationState>();
  // A wrong count left in the target beforehand shows that RestoreRun overwrites what was there;
  // on a fresh state a forgotten assignment could go unseen.
  restored->recordCount = 17;  // what was shown before
  // The run passes through the text form in memory, with no file involved. The analysis holds
  // nothing but results, and value() throws if they did not survive, which fails the test before
  // anything is restored.
  RestoreRun(ReadAnalysisText(AnalysisText([&] {
                                Analysis a;
                                a.results = RunOf(ran);
                                return a;
                              }()),
                              "a.carriersim")
                 .results.value(),
             *restored);
  EXPECT_EQ(restored->recordCount, ran.recordCount);
  EXPECT_EQ(restored->resultsPresent, 1);
  EXPECT_EQ(restored->origin, ResultsOrigin::kRun);
  // The bound is inclusive because a run stores one record more than its count: a count of 5 means
  // indices 0 to 5.
  for (int i = 0; i <= ran.recordCount; ++i) {
    EXPECT_SAME(restored->resultTable[i].nT, ran.resultTable[i].nT);
    EXPECT_SAME(restored->resultTable[i].EF, ran.resultTable[i].EF);
  }
  // What Run derives from the parameters follows: the analyses read them.
  EXPECT_SAME(restored->si.Nd1, ran.si.Nd1);
  EXPECT_SAME(restored->si.Ed1, ran.si.Ed1);
  EXPECT_SAME(restored->constants.me, ran.constants.me);
}

// The refusal of `text`, as the user reads it; "" when it was read.
std::string Refusal(const std::string& text) {
  // Only ResultFileError counts as a refusal. Another exception type escapes and fails the calling
  // test, so a case cannot pass on an unplanned error. The file name given here is the one the
  // loop below expects in the messages.
  try {
    ReadAnalysisText(text, "work.carriersim");
  } catch (const ResultFileError& e) {
    return FullMessage(e);
  }
  return "";
}

// The first `what` after `anchor`, replaced.
std::string ReplacedAfter(std::string text, const std::string& anchor, const std::string& what,
                          const std::string& with) {
  // The anchor picks the section, since keys such as "Nd1" occur in several. A missing anchor
  // gives npos, and a search starting there finds nothing, so that too ends in the throw below.
  const std::size_t at = text.find(what, text.find(anchor));
  // Without the throw, a change in the writer's spelling would leave the text untouched and the
  // case would no longer test its own fault.
  if (at == std::string::npos) throw std::logic_error("not in the text: " + what);
  // The old value runs up to the next comma, newline or closing brace, so its spelling need not be
  // known. With "Nd1": as the key and 1e308 as the new value, the key stays and only the number
  // after it changes.
  const std::size_t end = text.find_first_of(",\n}", at + what.size());
  return text.replace(at, end - at, what + with);
}

// Unlike ReplacedAfter, this swaps the exact text it is given, and only where it first occurs. A
// case therefore has to quote enough, such as the following key, to hit the place it means.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) throw std::logic_error("not in the text: " + what);
  return text.replace(at, what.size(), with);
}

TEST(AnalysisFile, RefusesWhatIsNotAnAnalysisNamingWhereAndWhy) {
  Analysis small = AnAfternoon();
  // Three records with a count of 2 keep the rule of one record more than the count, so the
  // shortened run is still valid while the text handled by each case gets smaller.
  small.results->records.resize(3);
  small.results->recordCount = 2;
  const std::string good = AnalysisText(small);
  // The unchanged text must be accepted first. Otherwise a case could be refused for a fault they
  // all share, and its own change would prove nothing.
  ASSERT_EQ(Refusal(good), "");
  struct Case {
    std::string text;
    std::vector<std::string> said;  // every one in the message
  };
  const Case cases[] = {
      {"", {"work.carriersim", "行: 1", "JSON"}},
      {"{\n\"format\": \"carriersim-analysis\",\n\"version\": 1,\n]", {"行: 4", "JSON"}},
      {"[1, 2]", {"項目: /", "オブジェクト"}},
      {R"({"format": "something-else", "version": 1})", {"format", "carriersim-analysis"}},
      {Replaced(good, "\"version\": 1", "\"version\": 2"), {"項目: version", "新しい版 (2)"}},
      {Replaced(good, "\"version\": 1", "\"version\": \"1\""), {"項目: version", "整数ではありません"}},
      {Replaced(good, "\"Nd1\": \"1E16\"", "\"Nd_1\": \"1E16\""), {"項目: fields.Nd1", "この項目がありません"}},
      {Replaced(good, "\"material\": \"Ge\"", "\"material\": \"Unobtainium\""),
       {"項目: options.model.material", "Unobtainium"}},
      {Replaced(good, "\"statistics\": \"fermi-dirac\"", "\"statistics\": \"bose\""),
       {"項目: options.model.statistics", "bose"}},
      {Replaced(good, "\"record_count\": 2", "\"record_count\": 5"),
       {"項目: results.records", "record_count が 5 なら記録は 6 件必要です"}},
      {Replaced(good, "\"record_count\": 2", "\"record_count\": 7000"), {"項目: results.record_count", "6999"}},
      {Replaced(good, "\"page\": 2", "\"page\": -1"), {"項目: view.page", "0 から 64"}},
      {Replaced(good, "\"hall_factor\": 1.18,\n\t\"fit\"", "\"hall_factor\": 0,\n\t\"fit\""),
       {"項目: hall_factor", "0.01 から 100"}},
      {Replaced(good, "\"name\": \"Ed1\"", "\"name\": \"Ed9\""), {"項目: fit.result.parameters[0].name", "Ed9"}},
      {Replaced(good, "\"origin\": \"file\"", "\"origin\": \"disk\""), {"項目: comparisons[0].origin", "\"run\""}},
      // Stored values a Run could not have made: refused by key before anything changes.
      {ReplacedAfter(good, "\"results\"", "\"Nd1\": ", "1e308"), {"項目: results.parameters.Nd1", "1E30"}},
      {ReplacedAfter(good, "\"results\"", "\"To\": ", "\"inf\""), {"項目: results.parameters.To", "2000"}},
      {ReplacedAfter(good, "\"comparisons\"", "\"Ed1\": ", "null"), {"項目: comparisons[0].parameters.Ed1"}},
      // Nesting no file of ours has, under a key: refused as it is read.
      {Replaced(good, "\"T\": \"300\"", "\"T\": " + std::string(100000, '[') + std::string(100000, ']')),
       {"項目: fields.T", "入れ子が深すぎます"}},
      // More values than any analysis holds: refused as they are read, not after.
      {Replaced(
           good, "\"comparisons\": [",
           "\"comparisons\": [" +
               [] {
                 std::string many;
                 // The loop includes its limit, so the zeros alone number one more than allowed,
                 // whatever else the file holds. Each brings its comma and the old comparisons
                 // follow, so the list stays valid JSON and only the number of values can be at
                 // fault.
                 for (std::size_t i = 0; i <= kMaxJsonValues; ++i) many += "0,";
                 return many;
               }()),
       {"項目: comparisons[]", "値が多すぎます"}},
      // A number beyond a double near the end: named on its own line, with its key.
      {ReplacedAfter(good, "\"view\"", "\"page\": ", "1e999"),
       {"1e999", "view.page",
        "行: " +
            std::to_string(1 + std::count(good.begin(),
                                          good.begin() + static_cast<std::ptrdiff_t>(good.find("\"page\": ")), '\n'))}},
      // A second "results" would silently drop the run the first one holds.
      {Replaced(good, "\"comparisons\":", "\"results\": null,\n\t\"comparisons\":"),
       {"\"results\" が二度あります",
        "行: " + std::to_string(
                     1 + std::count(good.begin(),
                                    good.begin() + static_cast<std::ptrdiff_t>(good.find("\"comparisons\":")), '\n'))}},
  };
  for (const Case& c : cases) {
    const std::string message = Refusal(c.text);
    // Some texts hold hundreds of thousands of characters; the first 200 keep a failure readable.
    SCOPED_TRACE(c.text.substr(0, 200));
    // If a text was accepted, Refusal returned an empty message and this search fails, so wrongly
    // reading a file is reported here too.
    EXPECT_NE(message.find("解析ファイルを読み込めませんでした。"), std::string::npos) << message;
    EXPECT_NE(message.find("ファイル: work.carriersim"), std::string::npos) << message;
    for (const std::string& s : c.said) EXPECT_NE(message.find(s), std::string::npos) << s << " not in " << message;
  }
}

TEST(AnalysisFile, ATooLargeFileIsRefusedUnreadAndAFailedWriteKeepsTheOldFile) {
  ScratchFolder folder;
  const std::string huge = folder.Path("huge.carriersim");
  {
    std::ofstream out(huge);
    out << "{}";
  }
  // Extending the file makes it one byte larger than the limit without writing that much data. The
  // stream's block ends first, so its two bytes are already on disk.
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kMaxAnalysisFileBytes) + 1), 0);
  try {
    ReadAnalysisFile(huge);
    // Reached only when the call above did not throw; without it a missing refusal would pass
    // silently.
    ADD_FAILURE() << "read";
  } catch (const ResultFileError& e) {
    EXPECT_NE(FullMessage(e).find("huge.carriersim"), std::string::npos) << FullMessage(e);
  }

  // A folder where the file should be: nothing written, the error names it.
  const std::string folderPath = folder.Path("taken");
  // A folder already holding the name makes the write fail without depending on permissions, which
  // would not stop a test run as root.
  ASSERT_EQ(::mkdir(folderPath.c_str(), 0700), 0);
  try {
    WriteAnalysisFile(folderPath, Analysis());
    ADD_FAILURE() << "written";
  } catch (const NoticeError& e) {
    EXPECT_NE(std::string(e.what()).find("解析ファイルを保存できませんでした。"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(folderPath), std::string::npos) << e.what();
  }
}

// ThreadSanitizer's shadow memory multiplies every allocation several times over:
// there the memory says nothing of the program's own.
#if defined(__SANITIZE_THREAD__)
constexpr bool kMemoryOfTheProgram = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Clang reports the sanitizer through __has_feature. It is asked in an inner #if because a
// preprocessor without it could not parse the call, even behind a defined() test in the same
// condition.
constexpr bool kMemoryOfTheProgram = false;
#else
constexpr bool kMemoryOfTheProgram = true;
#endif
#else
constexpr bool kMemoryOfTheProgram = true;
#endif

// Files near the size cap made of the smallest values: refused as they are read,
// with the memory they cost bounded by ten times the file's size. Each is read
// in a process of its own, so that its peak is its own.
TEST(AnalysisFile, TheWorstFilesAreRefusedWithinTenTimesTheirSize) {
  ScratchFolder folder;
  // Each file is its head followed by the value repeated up to nearly the size limit. A value
  // takes 3 or 10 bytes on disk but may cost far more in memory once parsed, which is what the
  // bound is about.
  const struct {
    const char* what;
    const char* head;
    const char* value;
  } cases[] = {
      {"empty arrays in comparisons", R"({"format": "carriersim-analysis", "version": 1, "comparisons": [)", "[],"},
      {"records of four zeros", R"({"format": "carriersim-analysis", "version": 1, "comparisons": [)", "[0,0,0,0],"},
      {"empty arrays as records", R"({"format": "carriersim-analysis", "version": 1, "results": {"records": [)", "[],"},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Path("worst.carriersim");
    std::uint64_t size = 0;
    {
      std::ofstream out(path, std::ios::binary);
      out << c.head;
      // The 1024 bytes held back leave room for the head and the tail, so the file stays under the
      // size limit. Above it the file would be refused unread and the parser never tried.
      const std::size_t count = (kMaxAnalysisFileBytes - 1024) / std::strlen(c.value);
      for (std::size_t i = 0; i < count; ++i) out << c.value;
      // The last element comes without a comma, because JSON allows none before a closing bracket.
      out << "[]]}";
      size = static_cast<std::uint64_t>(out.tellp());
    }
    const std::string report = folder.Path("peak.txt");
    std::fflush(stdout);  // the child's copy of the buffer is never written
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The peak so far is taken in the child just before reading, so the difference counts only
      // what the reading added to it.
      struct rusage before;
      ::getrusage(RUSAGE_SELF, &before);
      // This word stays if no refusal comes, and the parent's search for the message then fails.
      std::string said = "read";
      try {
        ReadAnalysisFile(path);
      } catch (const ResultFileError& e) {
        said = FullMessage(e);
      }
      struct rusage after;
      ::getrusage(RUSAGE_SELF, &after);
      // The temporary stream is closed at the end of this statement, which puts the report on
      // disk. That matters because _exit runs no destructors and flushes no buffers.
      std::ofstream(report) << (after.ru_maxrss - before.ru_maxrss) << "\n" << said;
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal, for instance for using too much memory, stops the test here
    // instead of leading to a stale or missing report being judged.
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    std::ifstream in(report);
    // Stays at -1 when there is no report to read, which the check for a growth of at least 0 then
    // catches.
    long grownKiB = -1;
    in >> grownKiB;
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("値が多すぎます"), std::string::npos) << c.what << ": " << said;
    EXPECT_GE(grownKiB, 0) << c.what;
    if (kMemoryOfTheProgram) {
      // ru_maxrss counts in KiB on Linux, hence the 1024. A growth of 20480 KiB is 20971520 bytes,
      // which passes only for a file of at least 2097152 bytes.
      EXPECT_LE(static_cast<std::uint64_t>(grownKiB) * 1024, 10 * size) << c.what;
    }
    std::printf("%s: %.1f MB file, peak grew by %.1f MB\n", c.what, static_cast<double>(size) / 1e6,
                static_cast<double>(grownKiB) * 1024 / 1e6);
  }
}

}  // namespace
}  // namespace carrier
