#include "resultfile/analysis_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "resultfile/atomic_write.h"
#include "resultfile/file_reading.h"
#include "resultfile/result_commands.h"
#include "simulation/base/errors.h"
#include "simulation/base/messages.h"
#include "simulation/model/si_parameters.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/model/material.h"
#include "simulation/model/material_json.h"

namespace carrier {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFieldKeys[11] = {"Ed1", "Ed2", "Ea1", "Ea2", "Nd1", "Nd2", "Na1", "Na2", "To", "Te", "T"};
constexpr const char* kEnteredKeys[10] = {"Ed1", "Ed2", "Ea1", "Ea2", "Nd1", "Nd2", "Na1", "Na2", "To", "Te"};
double EnteredParameters::*const kEnteredMembers[10] = {
    &EnteredParameters::Ed1, &EnteredParameters::Ed2, &EnteredParameters::Ea1, &EnteredParameters::Ea2,
    &EnteredParameters::Nd1, &EnteredParameters::Nd2, &EnteredParameters::Na1, &EnteredParameters::Na2,
    &EnteredParameters::To,  &EnteredParameters::Te};

// ---- writing ----

Json Num(double v) {
  if (std::isnan(v)) return nullptr;
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

Json Entered(const EnteredParameters& e) {
  Json j = Json::object();
  for (int k = 0; k < 10; ++k) j[kEnteredKeys[k]] = Num(e.*kEnteredMembers[k]);
  return j;
}

Json Transport(const CarrierTransportParameters& t) {
  return Json{{"lattice_mobility_300", Num(t.latticeMobility300)},
              {"lattice_exponent", Num(t.latticeExponent)},
              {"conductivity_mass", Num(t.conductivityMass)}};
}

Json Choice(const ModelChoice& c) {
  Json j = Json::object();
  if (FindBuiltInMaterial(c.material.name) != nullptr) {
    j["material"] = c.material.name;
  } else {
    j["material"] = Json::parse(MaterialJson(c.material));
  }
  // A fit's lattice mobilities replace the material's: kept whatever the material.
  j["electron_transport"] = Transport(c.material.electronTransport);
  j["hole_transport"] = Transport(c.material.holeTransport);
  j["statistics"] = StatisticsName(c.statistics);
  j["gD"] = Num(c.gD);
  j["gA"] = Num(c.gA);
  j["step_K"] = Num(c.stepK);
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
  for (const auto& span : u.spans) spans.push_back({Num(span.first), Num(span.second)});
  return Json{{"spans", spans}, {"records", u.records}, {"last_was_unmet", u.lastWasUnmet}};
}

Json Run(const AnalysisRun& r) {
  Json records = Json::array();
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
  for (double v : values) j.push_back(Num(v));
  return j;
}

Json QuantityName(MeasuredQuantity q) { return MeasuredQuantityName(q, true); }

Json Fit(const FitResult& f) {
  Json parameters = Json::array();
  for (const FittedValue& v : f.parameters)
    parameters.push_back({{"name", FitParameterName(v.index)},
                          {"value", Num(v.value)},
                          {"standard_error", Num(v.standardError)},
                          {"determined", v.determined},
                          {"at_bound", v.atBound},
                          {"note", v.note}});
  Json correlation = Json::array();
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

// ---- reading ----

// One JSON value and where it sits, for the messages: "comparisons[1].records[5][2]".
class Node {
 public:
  Node(const Json& j, std::string key, const std::string& path) : j_(j), key_(std::move(key)), path_(path) {}

  [[noreturn]] void Refuse(const std::string& cause) const {
    ResultFileError error(UserText("carrier", "解析ファイルを読み込めませんでした。"));
    error.AddDetail(detail_labels::kFile, path_);
    error.AddDetail(detail_labels::kKey, key_.empty() ? std::string("/") : key_);
    error.AddDetail(detail_labels::kCause, cause);
    throw error;
  }

  Node operator[](const char* key) const {
    if (!j_.is_object()) Refuse(UserText("carrier", "オブジェクト { ... } ではありません"));
    const auto it = j_.find(key);
    const std::string where = key_.empty() ? std::string(key) : key_ + "." + key;
    if (it == j_.end()) Node(j_, where, path_).Refuse(UserText("carrier", "この項目がありません"));
    return Node(*it, where, path_);
  }
  Node operator[](std::size_t i) const { return Node(j_.at(i), key_ + "[" + std::to_string(i) + "]", path_); }
  Node operator[](int i) const { return (*this)[static_cast<std::size_t>(i)]; }
  bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
  bool IsNull() const { return j_.is_null(); }

  std::size_t ArraySize(std::size_t most) const {
    if (!j_.is_array()) Refuse(UserText("carrier", "配列 [ ... ] ではありません"));
    if (j_.size() > most) Refuse(Filled(UserText("carrier", "要素が多すぎます (%1 個まで)"), {std::to_string(most)}));
    return j_.size();
  }
  std::size_t ArraySize(std::size_t least, std::size_t most) const {
    const std::size_t n = ArraySize(most);
    if (n < least) Refuse(Filled(UserText("carrier", "要素は %1 個必要です"), {std::to_string(least)}));
    return n;
  }

  double Number() const {
    if (j_.is_null()) return std::numeric_limits<double>::quiet_NaN();
    if (j_.is_string()) {
      if (j_.get<std::string>() == "inf") return std::numeric_limits<double>::infinity();
      if (j_.get<std::string>() == "-inf") return -std::numeric_limits<double>::infinity();
    }
    if (!j_.is_number()) Refuse(UserText("carrier", "数ではありません"));
    return j_.get<double>();
  }
  // A finite number from `lowest` to `highest`.
  double Number(double lowest, double highest) const {
    const double v = Number();
    if (!(v >= lowest && v <= highest))
      Refuse(Filled(UserText("carrier", "%1 から %2 の数にしてください"),
                    {FormatGeneral(lowest, '.'), FormatGeneral(highest, '.')}));
    return v;
  }
  long long Integer(long long lowest, long long highest) const {
    if (!j_.is_number_integer()) Refuse(UserText("carrier", "整数ではありません"));
    const long long v = j_.get<long long>();
    if (v < lowest || v > highest)
      Refuse(Filled(UserText("carrier", "%1 から %2 の整数にしてください"),
                    {std::to_string(lowest), std::to_string(highest)}));
    return v;
  }
  bool Bool() const {
    if (!j_.is_boolean()) Refuse(UserText("carrier", "true か false ではありません"));
    return j_.get<bool>();
  }
  std::string Text(std::size_t most = 4096) const {
    if (!j_.is_string()) Refuse(UserText("carrier", "文字列ではありません"));
    const std::string& s = j_.get_ref<const std::string&>();
    if (s.size() > most)
      Refuse(Filled(UserText("carrier", "文字列が長すぎます (%1 バイトまで)"), {std::to_string(most)}));
    return s;
  }
  const Json& Raw() const { return j_; }
  const std::string& Key() const { return key_; }

 private:
  const Json& j_;
  std::string key_;
  const std::string& path_;
};

// The largest magnitude a stored value may have: what a double holds, and what the model could produce.
constexpr double kHuge = std::numeric_limits<double>::max();

EnteredParameters ReadEntered(const Node& n) {
  EnteredParameters e;
  for (int k = 0; k < 10; ++k) e.*kEnteredMembers[k] = n[kEnteredKeys[k]].Number();
  return e;
}

CarrierTransportParameters ReadTransport(const Node& n) {
  CarrierTransportParameters t;
  t.latticeMobility300 = n["lattice_mobility_300"].Number(0, 1e8);
  t.latticeExponent = n["lattice_exponent"].Number(0, 10);
  t.conductivityMass = n["conductivity_mass"].Number(0, 100);
  return t;
}

ModelChoice ReadChoice(const Node& n) {
  ModelChoice c;
  const Node material = n["material"];
  if (material.Raw().is_string()) {
    const MaterialDefinition* builtIn = FindBuiltInMaterial(material.Text(64));
    if (builtIn == nullptr)
      material.Refuse(Filled(UserText("carrier", "組み込みの材料 \"%1\" はありません"), {Excerpt(material.Text(64))}));
    c.material = *builtIn;
  } else if (material.Raw().is_object()) {
    try {
      c.material = ParseMaterialJson(material.Raw().dump(), material.Key());
    } catch (const CommandError& e) {
      // The material's own check, said of this key.
      std::string cause = e.details().empty() ? e.what() : e.details().back();
      const std::size_t colon = cause.find(": ");
      material.Refuse(colon == std::string::npos ? cause : cause.substr(colon + 2));
    }
  } else {
    material.Refuse(UserText("carrier", "材料の名前か材料の JSON オブジェクトではありません"));
  }
  c.material.electronTransport = ReadTransport(n["electron_transport"]);
  c.material.holeTransport = ReadTransport(n["hole_transport"]);
  const auto named = [&](const char* key, auto parse, auto& out) {
    const Node v = n[key];
    if (!parse(v.Text(64), out))
      v.Refuse(Filled(UserText("carrier", "\"%1\" は使えない値です"), {Excerpt(v.Text(64))}));
  };
  named("statistics", ParseStatistics, c.statistics);
  c.gD = n["gD"].Number(0, 1000);
  c.gA = n["gA"].Number(0, 1000);
  c.stepK = n["step_K"].Number(1e-6, 1000);
  if (!(c.stepK > 0)) n["step_K"].Refuse(UserText("carrier", "0 より大きい数にしてください"));
  const Node ionisation = n["ionisation"];
  ionisation.ArraySize(4, 4);
  for (std::size_t i = 0; i < 4; ++i) {
    IonisationModel m = IonisationModel::kIsolatedLevel;
    if (!ParseIonisationModel(ionisation[i].Text(64), m))
      ionisation[i].Refuse(Filled(UserText("carrier", "\"%1\" は使えない値です"), {Excerpt(ionisation[i].Text(64))}));
    (i < 2 ? c.donorModel[i] : c.acceptorModel[i - 2]) = m;
  }
  named("gap_narrowing", ParseGapNarrowing, c.gapNarrowing);
  named("mobility", ParseMobilityModel, c.mobility);
  c.hallFactorN = n["hall_factor_n"].Number(0.01, 100);
  c.hallFactorP = n["hall_factor_p"].Number(0.01, 100);
  c.hallFactorByMechanism = n["hall_factor_by_mechanism"].Bool();
  const std::string problem =
      IonisationModelProblem(c) + GapNarrowingProblem(c) + (c.TransportOn() ? MobilityModelProblem(c) : std::string());
  if (!problem.empty()) n.Refuse(problem);
  return c;
}

UnmetBalance ReadUnmet(const Node& n) {
  UnmetBalance u;
  const Node spans = n["spans"];
  for (std::size_t i = 0, count = spans.ArraySize(kTableCapacity); i < count; ++i) {
    spans[i].ArraySize(2, 2);
    u.spans.emplace_back(spans[i][0].Number(0, 1e4), spans[i][1].Number(0, 1e4));
  }
  u.records = static_cast<long>(n["records"].Integer(0, 1LL << 40));
  u.lastWasUnmet = n["last_was_unmet"].Bool();
  return u;
}

AnalysisRun ReadRun(const Node& n) {
  AnalysisRun r;
  const std::string origin = n["origin"].Text(16);
  if (origin != "run" && origin != "file")
    n["origin"].Refuse(UserText("carrier", "\"run\" か \"file\" にしてください"));
  r.origin = origin == "file" ? ResultsOrigin::kFile : ResultsOrigin::kRun;
  r.entered = ReadEntered(n["parameters"]);
  r.choice = ReadChoice(n["model"]);
  r.recordCount = static_cast<int>(n["record_count"].Integer(0, kTableCapacity - 1));
  r.unmetBalance = ReadUnmet(n["unmet_balance"]);
  const Node records = n["records"];
  const std::size_t count = records.ArraySize(kTableCapacity);
  if (count != std::min<std::size_t>(static_cast<std::size_t>(r.recordCount) + 1, kTableCapacity))
    records.Refuse(Filled(UserText("carrier", "record_count が %1 なら記録は %2 件必要です"),
                          {std::to_string(r.recordCount), std::to_string(r.recordCount + 1)}));
  r.records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Node rec = records[i];
    rec.ArraySize(4, 4);
    // Whatever a run stored, an overflow too: the file keeps it as it was shown.
    r.records.push_back(ResultRecord{rec[0].Number(), rec[1].Number(), rec[2].Number(), rec[3].Number()});
  }
  return r;
}

std::vector<ChartPoint> ReadPoints(const Node& n, std::size_t most) {
  std::vector<ChartPoint> points;
  for (std::size_t i = 0, count = n.ArraySize(most); i < count; ++i) {
    n[i].ArraySize(2, 2);
    points.push_back(ChartPoint{n[i][0].Number(), n[i][1].Number()});
  }
  return points;
}

std::vector<double> ReadNumbers(const Node& n, std::size_t most) {
  std::vector<double> values;
  for (std::size_t i = 0, count = n.ArraySize(most); i < count; ++i) values.push_back(n[i].Number());
  return values;
}

MeasuredQuantity ReadQuantity(const Node& n) {
  MeasuredQuantity q = MeasuredQuantity::kDensity;
  if (!ParseMeasuredQuantity(n.Text(16), q))
    n.Refuse(Filled(UserText("carrier", "\"%1\" は測定量の名前ではありません"), {Excerpt(n.Text(16))}));
  return q;
}

int ReadParameterName(const Node& n) {
  const int index = FitParameterIndex(n.Text(16));
  if (index < 0)
    n.Refuse(Filled(UserText("carrier", "\"%1\" はフィットのパラメータではありません"), {Excerpt(n.Text(16))}));
  return index;
}

// Rows of a fit's tables: every quantity's points, and no more.
constexpr std::size_t kMaxFitRows = 4 * static_cast<std::size_t>(kMaxMeasuredRows);

FitResult ReadFitResult(const Node& n) {
  FitResult f;
  f.converged = n["converged"].Bool();
  f.stoppedByTest = n["stopped_by_test"].Bool();
  f.iterations = static_cast<int>(n["iterations"].Integer(0, 1000000));
  f.chi2Reduced = n["chi2_reduced"].Number();
  f.uncertaintiesGiven = n["uncertainties_given"].Bool();
  f.goodness = n["goodness"].Number();
  f.goodnessNote = n["goodness_note"].Text();
  const Node parameters = n["parameters"];
  const std::size_t count = parameters.ArraySize(kAllFitParameterCount);
  for (std::size_t i = 0; i < count; ++i) {
    const Node p = parameters[i];
    FittedValue v;
    v.index = ReadParameterName(p["name"]);
    v.value = p["value"].Number();
    v.standardError = p["standard_error"].Number();
    v.determined = p["determined"].Bool();
    v.atBound = p["at_bound"].Bool();
    v.note = p["note"].Text();
    f.parameters.push_back(v);
  }
  const Node correlation = n["correlation"];
  for (std::size_t i = 0, rows = correlation.ArraySize(count, count); i < rows; ++i) {
    const Node row = correlation[i];
    row.ArraySize(count, count);
    f.correlation.push_back(ReadNumbers(row, count));
  }
  f.values = ReadEntered(n["values"]);
  f.choice = ReadChoice(n["model"]);
  const Node series = n["series"];
  for (std::size_t i = 0, k = series.ArraySize(4); i < k; ++i) {
    FittedSeries s;
    s.quantity = ReadQuantity(series[i]["quantity"]);
    s.measured = ReadPoints(series[i]["measured"], kMaxMeasuredRows);
    s.model = ReadPoints(series[i]["model"], kMaxMeasuredRows);
    s.residuals = ReadNumbers(series[i]["residuals"], kMaxMeasuredRows);
    f.series.push_back(std::move(s));
  }
  f.curve = ReadPoints(n["curve"], kMaxMeasuredRows);
  f.unmetBalance = ReadUnmet(n["unmet_balance"]);
  f.modelNote = n["model_note"].Text();
  f.residuals = ReadNumbers(n["residuals"], kMaxFitRows);
  f.residualT = ReadNumbers(n["residual_T"], kMaxFitRows);
  if (f.residualT.size() != f.residuals.size())
    n["residual_T"].Refuse(UserText("carrier", "residuals と同じ数の温度が必要です"));
  return f;
}

AnalysisChartView ReadChartView(const Node& n) {
  AnalysisChartView v;
  v.chart = n["chart"].Text(64);
  const Node zoom = n["zoom"];
  if (!zoom.IsNull()) {
    zoom.ArraySize(4, 4);
    std::array<double, 4> z{};
    for (std::size_t i = 0; i < 4; ++i) z[i] = zoom[i].Number(-kHuge, kHuge);
    if (!(z[0] < z[1] && z[2] < z[3]))
      zoom.Refuse(UserText("carrier", "範囲は [x1, x2, y1, y2] で x1 < x2, y1 < y2 にしてください"));
    v.zoom = z;
  }
  v.arrhenius = n["arrhenius"].Bool();
  const Node range = n["arrhenius_range"];
  if (!range.IsNull()) {
    range.ArraySize(2, 2);
    v.arrheniusRange = std::make_pair(range[0].Number(0, 1e4), range[1].Number(0, 1e4));
  }
  v.arrheniusPower = n["arrhenius_power"].Number(0, 10);
  return v;
}

Analysis ReadAnalysis(const Node& root) {
  if (!root.Raw().is_object()) root.Refuse(UserText("carrier", "JSON のオブジェクト { ... } ではありません"));
  if (!root.Has("format") || !root["format"].Raw().is_string() || root["format"].Text() != kAnalysisFormatName)
    root.Refuse(Filled(UserText("carrier", "解析ファイルではありません (\"format\": \"%1\" がありません)"),
                       {kAnalysisFormatName}));
  const Node version = root["version"];
  const long long v = version.Integer(1, std::numeric_limits<int>::max());
  if (v > kAnalysisFormatVersion)
    version.Refuse(
        Filled(UserText("carrier", "新しい版 (%1) のプログラムで書かれたファイルです。この版が読めるのは %2 までです"),
               {std::to_string(v), std::to_string(kAnalysisFormatVersion)}));
  Analysis a;
  const Node fields = root["fields"];
  for (int k = 0; k < 11; ++k) a.fields[static_cast<std::size_t>(k)] = fields[kFieldKeys[k]].Text(256);
  const Node options = root["options"];
  a.options = ReadChoice(options["model"]);
  a.gD = options["gD"].Text(256);
  a.gA = options["gA"].Text(256);
  a.step = options["step"].Text(256);
  a.from = options["from"].Text(256);
  a.to = options["to"].Text(256);
  if (!root["results"].IsNull()) a.results = ReadRun(root["results"]);
  const Node comparisons = root["comparisons"];
  // As many as the window keeps.
  for (std::size_t i = 0, n = comparisons.ArraySize(8); i < n; ++i) a.comparisons.push_back(ReadRun(comparisons[i]));
  const Node measured = root["measured"];
  if (!measured.IsNull()) {
    AnalysisMeasured m;
    m.source = measured["source"].Text();
    m.text = measured["text"].Text(kMaxAnalysisFileBytes);
    m.options.hallFactor = measured["hall_factor"].Number(0.01, 100);
    m.options.headerlessIsHoles = measured["headerless_holes"].Bool();
    a.measured = std::move(m);
  }
  a.hallFactor = root["hall_factor"].Number(0.01, 100);
  const Node fit = root["fit"];
  if (!fit.IsNull()) {
    AnalysisFit f;
    const Node parameters = fit["parameters"];
    for (std::size_t i = 0, n = parameters.ArraySize(kAllFitParameterCount); i < n; ++i)
      f.parameters.push_back(ReadParameterName(parameters[i]));
    const Node quantities = fit["quantities"];
    for (std::size_t i = 0, n = quantities.ArraySize(4); i < n; ++i)
      f.quantities.push_back(ReadQuantity(quantities[i]));
    if (!fit["result"].IsNull()) f.result = ReadFitResult(fit["result"]);
    a.fit = std::move(f);
  }
  const Node view = root["view"];
  a.page = static_cast<int>(view["page"].Integer(0, 64));
  a.neutralShareLog = view["neutral_share_log"].Bool();
  a.transportView = static_cast<int>(view["transport_view"].Integer(0, 16));
  a.arrheniusOnMeasured = view["arrhenius_on_measured"].Bool();
  const Node charts = view["charts"];
  for (std::size_t i = 0, n = charts.ArraySize(32); i < n; ++i) a.charts.push_back(ReadChartView(charts[i]));
  return a;
}

}  // namespace

AnalysisRun RunOf(const SimulationState& s) {
  AnalysisRun r;
  r.entered = s.entered;
  r.choice = s.resultsChoice;
  r.origin = s.origin;
  r.recordCount = s.recordCount;
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(0, s.recordCount)) + 1, s.resultTable.size());
  r.records.assign(s.resultTable.begin(), s.resultTable.begin() + static_cast<std::ptrdiff_t>(count));
  r.unmetBalance = s.unmetBalance;
  return r;
}

void RestoreRun(const AnalysisRun& run, SimulationState& s) {
  s.resultTable = ResultTable{};
  std::copy(run.records.begin(), run.records.end(), s.resultTable.begin());
  s.entered = run.entered;
  s.recordCount = run.recordCount;
  s.resultsPresent = 1;
  s.origin = run.origin;
  s.choice = run.choice;
  s.resultsChoice = run.choice;
  s.unmetBalance = run.unmetBalance;
  s.si = ToSIParameters(run.entered, run.choice);
  SetMaterialConstants(s.constants, run.choice);
  ++s.resultsRevision;
}

std::string AnalysisText(const Analysis& a) {
  Json root = Json::object();
  root["format"] = kAnalysisFormatName;
  root["version"] = kAnalysisFormatVersion;
  Json fields = Json::object();
  for (int k = 0; k < 11; ++k) fields[kFieldKeys[k]] = a.fields[static_cast<std::size_t>(k)];
  root["fields"] = fields;
  root["options"] =
      Json{{"model", Choice(a.options)}, {"gD", a.gD}, {"gA", a.gA}, {"step", a.step}, {"from", a.from}, {"to", a.to}};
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

Analysis ReadAnalysisText(const std::string& text, const std::string& path) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    const std::size_t end = std::min<std::size_t>(e.byte, text.size());
    const int line =
        1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    ThrowAt<ResultFileError>(
        UserText("carrier", "解析ファイルを読み込めませんでした。"), path, line,
        Filled(UserText("carrier", "JSON として読めません (%1 バイト目)"), {std::to_string(e.byte)}));
  } catch (const Json::exception&) {
    ThrowAt<ResultFileError>(UserText("carrier", "解析ファイルを読み込めませんでした。"), path, 1,
                             UserText("carrier", "JSON の値を読めません (double で表せない数など)"));
  }
  return ReadAnalysis(Node(root, "", path));
}

Analysis ReadAnalysisFile(const std::string& path) {
  return ReadAnalysisText(
      ReadSmallFile(path, UserText("carrier", "解析ファイルを開けませんでした。"), kMaxAnalysisFileBytes), path);
}

void WriteAnalysisFile(const std::string& path, const Analysis& analysis) {
  FileFault fault;
  if (!WriteFileAtomically(path, AnalysisText(analysis), &fault)) {
    NoticeError error(WriteFailureText(UserText("carrier", "解析ファイルを保存できませんでした。"), path, fault),
                      messages::Shown(messages::kSaveErrorCaption));
    error.SetSystemError(SystemErrorOf(fault), path);
    throw error;
  }
}

}  // namespace carrier
