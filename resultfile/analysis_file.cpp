/*
 * Turns an analysis held in memory into JSON text and back, and moves a run between the simulation
 * state and its saved form. On saving, RunOf copies results out of the state, AnalysisText builds
 * one JSON tree from small per-type writers, and WriteAnalysisFile passes the finished text to the
 * atomic writer. On opening, ReadAnalysisFile parses the text and hands the tree to
 * ReadAnalysisJson, and RestoreRun puts a run back into the state. Writers and readers must agree
 * on keys, array order and the coding of non-finite numbers.
 */
#include "resultfile/analysis_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "resultfile/analysis_keys.h"
#include "resultfile/analysis_reading.h"
#include "resultfile/atomic_write.h"
#include "resultfile/file_reading.h"
#include "resultfile/result_commands.h"
#include "simulation/base/checked_json.h"
#include "simulation/base/errors.h"
#include "simulation/base/messages.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/base/value_rules.h"
#include "simulation/model/material.h"
#include "simulation/model/material_json.h"
#include "simulation/model/si_parameters.h"

namespace carrier {

namespace {

using Json = CheckedJsonValue;
using namespace analysis_keys;

// ---- writing ----

Json Num(double v) {
  // JSON has no literal for NaN or infinity, and the library would dump both as null. Infinities
  // get strings of their own, so an overflowed value does not come back as NaN.
  if (std::isnan(v)) return nullptr;
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

Json Entered(const EnteredParameters& e) {
  Json j = Json::object();
  // The two arrays run in parallel: index 0 pairs "Ed1" with its member, index 9 pairs "Te" with
  // its own. Reordering one without the other would put values under the wrong names.
  for (int k = 0; k < 10; ++k) j[kEnteredKeys[k]] = Num(e.*kEnteredMembers[k]);
  return j;
}

Json Transport(const CarrierTransportParameters& t) {
  return Json{{"lattice_mobility_300", Num(t.latticeMobility300)},
              {"lattice_exponent", Num(t.latticeExponent)},
              {"conductivity_mass", Num(t.conductivityMass)}};
}

// Serves the option tab, runs and fits alike. ReadChoice looks up these same keys without testing
// for them first, so a key dropped here makes the file unreadable.
Json Choice(const ModelChoice& c) {
  Json j = Json::object();
  // A built-in material goes out as its name, and ReadChoice takes its constants from the built-in
  // table again. Another material is written in full, so the analysis opens without that
  // material's own file.
  if (FindBuiltInMaterial(c.material.name) != nullptr) {
    j["material"] = c.material.name;
  } else {
    // MaterialJson gives text, and parsing it nests it as an object. Left as a string it would be
    // taken for a built-in name, since ReadChoice tells the cases apart by JSON type.
    j["material"] = Json::parse(MaterialJson(c.material));
  }
  // A fit's lattice mobilities replace the material's: kept whatever the material.
  j["electron_transport"] = Transport(c.material.electronTransport);
  j["hole_transport"] = Transport(c.material.holeTransport);
  j["statistics"] = StatisticsName(c.statistics);
  j["gD"] = Num(c.gD);
  j["gA"] = Num(c.gA);
  j["step_K"] = Num(c.stepK);
  // Donors come first: ReadChoice gives entries 0 and 1 to donorModel, 2 and 3 to acceptorModel.
  j["ionisation"] = {IonisationModelName(c.donorModel[0]), IonisationModelName(c.donorModel[1]),
                     IonisationModelName(c.acceptorModel[0]), IonisationModelName(c.acceptorModel[1])};
  j["gap_narrowing"] = GapNarrowingName(c.gapNarrowing);
  j["mobility"] = MobilityModelName(c.mobility);
  j["hall_factor_n"] = Num(c.hallFactorN);
  j["hall_factor_p"] = Num(c.hallFactorP);
  j["hall_factor_by_mechanism"] = c.hallFactorByMechanism;
  return j;
}

Json Unmet(const UnmetBalance& u) {
  Json spans = Json::array();
  // Two spans give [[a, b], [c, d]], the nested shape ReadUnmet checks.
  for (const auto& span : u.spans) spans.push_back({Num(span.first), Num(span.second)});
  return Json{{"spans", spans}, {"records", u.records}, {"last_was_unmet", u.lastWasUnmet}};
}

Json Run(const AnalysisRun& r) {
  Json records = Json::array();
  // A record is stored by position, not by key; ReadRun fills ResultRecord in the same order.
  for (const ResultRecord& rec : r.records) records.push_back({Num(rec.T), Num(rec.EF), Num(rec.nT), Num(rec.pT)});
  return Json{{"origin", r.origin == ResultsOrigin::kFile ? "file" : "run"},
              {"parameters", Entered(r.entered)},
              {"model", Choice(r.choice)},
              {"record_count", r.recordCount},
              {"unmet_balance", Unmet(r.unmetBalance)},
              {"records", records}};
}

Json Points(const std::vector<ChartPoint>& points) {
  Json j = Json::array();
  for (const ChartPoint& p : points) j.push_back({Num(p.x), Num(p.y)});
  return j;
}

Json Numbers(const std::vector<double>& values) {
  Json j = Json::array();
  // A non-finite value keeps its place as null or a string, so the array is as long as the vector.
  // Residuals and residual_T, matched by index, rely on this.
  for (double v : values) j.push_back(Num(v));
  return j;
}

// The name must be one ParseMeasuredQuantity accepts, or ReadQuantity refuses the file.
Json QuantityName(MeasuredQuantity q) { return MeasuredQuantityName(q, true); }

Json Fit(const FitResult& f) {
  Json parameters = Json::array();
  // Parameters go out by name, not index. ReadParameterName looks the index up again, so a changed
  // numbering does not shift saved fits.
  for (const FittedValue& v : f.parameters)
    parameters.push_back({{"name", FitParameterName(v.index)},
                          {"value", Num(v.value)},
                          {"standard_error", Num(v.standardError)},
                          {"determined", v.determined},
                          {"at_bound", v.atBound},
                          {"note", v.note},
                          {"physical_range", Json{Num(v.physicalLowest), Num(v.physicalHighest)}},
                          {"outside_physical_range", v.outsidePhysicalRange}});
  Json correlation = Json::array();
  // ReadFitResult demands as many rows and columns as there are parameters.
  for (const auto& row : f.correlation) correlation.push_back(Numbers(row));
  Json series = Json::array();
  for (const FittedSeries& s : f.series)
    series.push_back({{"quantity", QuantityName(s.quantity)},
                      {"measured", Points(s.measured)},
                      {"model", Points(s.model)},
                      {"residuals", Numbers(s.residuals)}});
  return Json{{"converged", f.converged},
              {"stopped_by_test", f.stoppedByTest},
              {"iterations", f.iterations},
              {"chi2_reduced", Num(f.chi2Reduced)},
              {"uncertainties_given", f.uncertaintiesGiven},
              {"goodness", Num(f.goodness)},
              {"goodness_note", f.goodnessNote},
              {"warnings", f.warnings},
              {"parameters", parameters},
              {"correlation", correlation},
              {"values", Entered(f.values)},
              {"model", Choice(f.choice)},
              {"series", series},
              {"curve", Points(f.curve)},
              {"unmet_balance", Unmet(f.unmetBalance)},
              {"model_note", f.modelNote},
              {"residuals", Numbers(f.residuals)},
              {"residual_T", Numbers(f.residualT)}};
}

}  // namespace

namespace {

// Results opened from a result file were never run over a range of their own:
// the range they stand for is their records', which the analysis reader checks
// as it would a typed one (a range left from before, or none, could not be read).
void RangeOfOpenedRecords(const std::vector<ResultRecord>& records, EnteredParameters& e) {
  // front() on an empty vector is undefined; without records the entered range stays.
  if (records.empty()) return;
  double highest = records.front().T;
  // Records at 300, 310 and 305 K give To = 300, the first, and Te = 310, the highest. A NaN after
  // the first record compares false and leaves the maximum alone.
  for (const ResultRecord& r : records) highest = std::max(highest, r.T);
  // Both ends are checked before either is written, so e cannot end up with one new end and one
  // old one.
  if (ValueProblem(ValueKind::kTemperatureK, records.front().T).empty() &&
      ValueProblem(ValueKind::kTemperatureK, highest).empty()) {
    e.To = records.front().T;
    e.Te = highest;
  }
}

}  // namespace

AnalysisRun RunOf(const SimulationState& s) {
  AnalysisRun r;
  r.entered = s.entered;
  // The results' own choice, not s.choice, which may differ from what the records were computed
  // with.
  r.choice = s.resultsChoice;
  r.origin = s.origin;
  r.recordCount = s.recordCount;
  // recordCount is the index of the last record, so one more is taken: 300 gives records 0 to 300,
  // 301 of them. A negative count is treated as 0, and the table's size caps the copy.
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(0, s.recordCount)) + 1, s.resultTable.size());
  r.records.assign(s.resultTable.begin(), s.resultTable.begin() + static_cast<std::ptrdiff_t>(count));
  // Changes the copy in r, not the state, and needs r.records to be filled already.
  if (s.origin == ResultsOrigin::kFile) RangeOfOpenedRecords(r.records, r.entered);
  r.unmetBalance = s.unmetBalance;
  return r;
}

void RestoreRun(const AnalysisRun& run, SimulationState& s) {
  // Clearing first keeps the tail of a longer earlier run from standing behind a shorter one. The
  // copy below checks no length, so the records must fit the table; ReadRun holds a file's records
  // to kTableCapacity.
  s.resultTable = ResultTable{};
  std::copy(run.records.begin(), run.records.end(), s.resultTable.begin());
  s.entered = run.entered;
  s.recordCount = run.recordCount;
  s.resultsPresent = 1;
  s.origin = run.origin;
  s.choice = run.choice;
  s.resultsChoice = run.choice;
  s.unmetBalance = run.unmetBalance;
  // The SI values and constants are not in the file. They are derived here from the same values
  // and choice that were just restored, or they would still describe the previous run.
  s.si = ToSIParameters(run.entered, run.choice);
  SetMaterialConstants(s.constants, run.choice);
  // Raised after the fields above are in place, so a new revision number stands for a complete
  // state.
  ++s.resultsRevision;
}

std::string AnalysisText(const Analysis& a) {
  Json root = Json::object();
  root["format"] = kAnalysisFormatName;
  root["version"] = kAnalysisFormatVersion;
  Json fields = Json::object();
  // Texts go out as strings, so a half-typed or invalid number survives saving.
  for (int k = 0; k < 11; ++k) fields[kFieldKeys[k]] = a.fields[static_cast<std::size_t>(k)];
  root["fields"] = fields;
  // gD, gA and the step occur twice: as numbers inside "model", and beside it as the text typed.
  root["options"] =
      Json{{"model", Choice(a.options)}, {"gD", a.gD}, {"gA", a.gA}, {"step", a.step}, {"from", a.from}, {"to", a.to}};
  // An absent part is written as null rather than left out, because the reader looks the key up in
  // either case.
  root["results"] = a.results ? Run(*a.results) : Json(nullptr);
  Json comparisons = Json::array();
  for (const AnalysisRun& r : a.comparisons) comparisons.push_back(Run(r));
  root["comparisons"] = comparisons;
  root["measured"] = a.measured ? Json{{"source", a.measured->source},
                                       {"text", a.measured->text},
                                       {"hall_factor", Num(a.measured->options.hallFactor)},
                                       {"headerless_holes", a.measured->options.headerlessIsHoles}}
                                : Json(nullptr);
  root["hall_factor"] = Num(a.hallFactor);
  if (a.fit) {
    Json parameters = Json::array();
    for (int index : a.fit->parameters) parameters.push_back(FitParameterName(index));
    Json quantities = Json::array();
    for (MeasuredQuantity q : a.fit->quantities) quantities.push_back(QuantityName(q));
    root["fit"] = Json{{"parameters", parameters},
                       {"quantities", quantities},
                       {"result", a.fit->result ? Fit(*a.fit->result) : Json(nullptr)}};
  } else {
    root["fit"] = nullptr;
  }
  Json charts = Json::array();
  for (const AnalysisChartView& v : a.charts)
    charts.push_back(
        {{"chart", v.chart},
         {"zoom",
          v.zoom ? Json{Num((*v.zoom)[0]), Num((*v.zoom)[1]), Num((*v.zoom)[2]), Num((*v.zoom)[3])} : Json(nullptr)},
         {"arrhenius", v.arrhenius},
         {"arrhenius_range",
          v.arrheniusRange ? Json{Num(v.arrheniusRange->first), Num(v.arrheniusRange->second)} : Json(nullptr)},
         {"arrhenius_power", Num(v.arrheniusPower)}});
  root["view"] = Json{{"page", a.page},
                      {"neutral_share_log", a.neutralShareLog},
                      {"transport_view", a.transportView},
                      {"arrhenius_on_measured", a.arrheniusOnMeasured},
                      {"charts", charts}};
  // Invalid UTF-8 (a measured file's bytes) is replaced rather than refused: the rest is kept.
  return root.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

namespace {

// Refusals of an analysis file name the file, and the key or the line.
class AnalysisRefusal : public JsonRefusal {
 public:
  // Keeps a reference, not a copy, so the path must outlive this object.
  explicit AnalysisRefusal(const std::string& path) : path_(path) {}
  void ThrowAtLine(int line, const std::string& cause) const override {
    ThrowAt<ResultFileError>(UserText("carrier", "解析ファイルを読み込めませんでした。"), path_, line, cause);
  }
  void ThrowAtKey(const std::string& key, const std::string& cause) const override {
    ResultFileError error(UserText("carrier", "解析ファイルを読み込めませんでした。"));
    error.AddDetail(detail_labels::kFile, path_);
    // The root node is built with an empty key, which would show as a blank in the message.
    error.AddDetail(detail_labels::kKey, key.empty() ? std::string("/") : key);
    error.AddDetail(detail_labels::kCause, cause);
    throw error;
  }

 private:
  const std::string& path_;
};

}  // namespace

Analysis ReadAnalysisText(const std::string& text, const std::string& path) {
  const AnalysisRefusal refusal(path);
  // Text that is not JSON is refused here by line; wrong values are refused later by key. Both
  // root and refusal are named locals, so they outlive the nodes built on them.
  const CheckedJsonValue root = ParseCheckedJson(text, refusal);
  return ReadAnalysisJson(JsonNode(root, "", refusal));
}

Analysis ReadAnalysisFile(const std::string& path) {
  return ReadAnalysisText(
      ReadSmallFile(path, UserText("carrier", "解析ファイルを開けませんでした。"), kMaxAnalysisFileBytes), path);
}

bool IsAnalysisFile(const std::string& path) {
  const std::string suffix = ".carriersim";
  // The length test keeps the subtraction from wrapping. "RUN.CARRIERSIM" has 14 characters and
  // the suffix 11, so the part from index 3 is lowered and matches. The name alone decides here,
  // before the disk is touched.
  if (path.size() >= suffix.size()) {
    std::string end = path.substr(path.size() - suffix.size());
    // tolower is undefined for negative values, which a plain char can hold for bytes of a
    // non-ASCII name.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    if (end == suffix) return true;
  }
  // Only a regular file is looked into: opening a pipe would wait for a writer.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  char c = 0;
  // Skips up to 4096 bytes of white space, and the first other byte decides. An empty or
  // unreadable file, or one blank that far, ends as false.
  for (int i = 0; i < 4096 && in.get(c);) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c == '{';
    ++i;
  }
  return false;
}

void WriteAnalysisFile(const std::string& path, const Analysis& analysis) {
  FileFault fault;
  // The whole text exists in memory before the write begins. On failure, fault supplies both the
  // message and the system error attached to it.
  if (!WriteFileAtomically(path, AnalysisText(analysis), &fault)) {
    NoticeError error(WriteFailureText(UserText("carrier", "解析ファイルを保存できませんでした。"), path, fault),
                      messages::Shown(messages::kSaveErrorCaption));
    error.SetSystemError(SystemErrorOf(fault), path);
    throw error;
  }
}

}  // namespace carrier
