/*
 * Rebuilds an Analysis from parsed JSON and refuses the file at the first value that does not fit.
 * ReadAnalysisJson checks the format name and version, then walks the tree from the top and hands
 * the larger parts to a reader for their type. ReadRun and ReadFitResult both go through
 * ReadEntered and ReadChoice, so runs and fits obey the same limits. A failed check leaves by
 * exception through JsonNode, so a partly filled analysis does not reach the caller. Keys, array
 * order and null for absent parts mirror what AnalysisText writes.
 */
#include "resultfile/analysis_reading.h"

#include <algorithm>
#include <array>
#include <limits>

#include "resultfile/analysis_keys.h"
#include "simulation/base/errors.h"
#include "simulation/base/user_text.h"
#include "simulation/model/material.h"
#include "simulation/model/material_json.h"
#include "simulation/model/model_parameters.h"

namespace carrier {

namespace {

using namespace analysis_keys;

// The largest magnitude a stored value may have: what a double holds, and what the model could produce.
constexpr double kHuge = std::numeric_limits<double>::max();

// Each value within what its field takes: nothing a Run could not have made
// reaches the window (1e308 would overflow its SI form, null would be NaN).
EnteredParameters ReadEntered(const JsonNode& n) {
  EnteredParameters e;
  for (int k = 0; k < 10; ++k) {
    // The limits come from the rule of the model parameter with the same name, so they are stated
    // in one place. The lookup is dereferenced directly: a key added to kEnteredKeys needs a model
    // parameter of that name.
    const ValueRange range = RangeOf(*FindModelParameter(kEnteredKeys[k])->rule);
    e.*kEnteredMembers[k] = n[kEnteredKeys[k]].Number(range.lowest, range.highest);
  }
  return e;
}

CarrierTransportParameters ReadTransport(const JsonNode& n) {
  CarrierTransportParameters t;
  // These limits judge each number by itself; whether the choice as a whole can be computed is
  // asked at the end of ReadChoice.
  t.latticeMobility300 = n["lattice_mobility_300"].Number(0, 1e8);
  t.latticeExponent = n["lattice_exponent"].Number(0, 10);
  t.conductivityMass = n["conductivity_mass"].Number(0, 100);
  return t;
}

ModelChoice ReadChoice(const JsonNode& n) {
  ModelChoice c;
  const JsonNode material = n["material"];
  // The JSON type selects the case: a string is a built-in name, an object a material written out
  // in full, and anything else is refused.
  if (material.Raw().is_string()) {
    const MaterialDefinition* builtIn = FindBuiltInMaterial(material.Text(64));
    // Refuse does not return, which is what makes the dereference after it valid for an unknown
    // name.
    if (builtIn == nullptr)
      material.Refuse(Filled(UserText("carrier", "組み込みの材料 \"%1\" はありません"), {Excerpt(material.Text(64))}));
    // A copy, so the transport values set further down do not alter the built-in table.
    c.material = *builtIn;
  } else if (material.Raw().is_object()) {
    try {
      // ParseMaterialJson works on text, so the object is dumped again. Its errors are caught
      // because they would otherwise not be reported as a refusal of this analysis file.
      c.material = ParseMaterialJson(material.Raw().dump(), material.Key());
    } catch (const CommandError& e) {
      // The material's own check, said of this key.
      std::string cause = e.details().empty() ? e.what() : e.details().back();
      // The last detail is taken as the cause, and what precedes its text is cut: "Cause: too
      // large" becomes "too large". Refuse then reports it under this key. Without a ": " the text
      // is used whole.
      const std::size_t colon = cause.find(": ");
      material.Refuse(colon == std::string::npos ? cause : cause.substr(colon + 2));
    }
  } else {
    material.Refuse(UserText("carrier", "材料の名前か材料の JSON オブジェクトではありません"));
  }
  // Must follow the material: assigning c.material replaces the whole definition, and would wipe
  // out transport values read before it. This order lets a fit's own mobilities win over the
  // material's.
  c.material.electronTransport = ReadTransport(n["electron_transport"]);
  c.material.holeTransport = ReadTransport(n["hole_transport"]);
  // Shared by the settings stored as names. The parser passed in writes to out and returns false
  // for a name it does not know, which refuses the file under that key.
  const auto named = [&](const char* key, auto parse, auto& out) {
    const JsonNode v = n[key];
    if (!parse(v.Text(64), out))
      v.Refuse(Filled(UserText("carrier", "\"%1\" は使えない値です"), {Excerpt(v.Text(64))}));
  };
  named("statistics", ParseStatistics, c.statistics);
  c.gD = n["gD"].Number(0, 1000);
  c.gA = n["gA"].Number(0, 1000);
  c.stepK = n["step_K"].Number(1e-6, 1000);
  if (!(c.stepK > 0)) n["step_K"].Refuse(UserText("carrier", "0 より大きい数にしてください"));
  const JsonNode ionisation = n["ionisation"];
  // Exactly four entries, checked before the loop indexes them.
  ionisation.ArraySize(4, 4);
  // Entries 0 and 1 are the donors, 2 and 3 the acceptors, so i = 3 lands in acceptorModel[1].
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
  // Settings that are valid one by one may not work together, so this runs once the choice is
  // filled. The mobility check is left out while transport is off, so an unused setting does not
  // block the file.
  const std::string problem =
      IonisationModelProblem(c) + GapNarrowingProblem(c) + (c.TransportOn() ? MobilityModelProblem(c) : std::string());
  // Refused at the model's own node, since the problem lies in the combination and not in one key.
  if (!problem.empty()) n.Refuse(problem);
  return c;
}

UnmetBalance ReadUnmet(const JsonNode& n) {
  UnmetBalance u;
  const JsonNode spans = n["spans"];
  // ArraySize sits in the loop's initialiser, so it runs once and an oversized array is refused
  // before an element is read. The other array readers use the same form.
  for (std::size_t i = 0, count = spans.ArraySize(kTableCapacity); i < count; ++i) {
    spans[i].ArraySize(2, 2);
    u.spans.emplace_back(spans[i][0].Number(0, 1e4), spans[i][1].Number(0, 1e4));
  }
  u.records = static_cast<long>(n["records"].Integer(0, 1LL << 40));
  u.lastWasUnmet = n["last_was_unmet"].Bool();
  return u;
}

AnalysisRun ReadRun(const JsonNode& n) {
  AnalysisRun r;
  const std::string origin = n["origin"].Text(16);
  if (origin != "run" && origin != "file")
    n["origin"].Refuse(UserText("carrier", "\"run\" か \"file\" にしてください"));
  r.origin = origin == "file" ? ResultsOrigin::kFile : ResultsOrigin::kRun;
  r.entered = ReadEntered(n["parameters"]);
  r.choice = ReadChoice(n["model"]);
  // Stops one short of the capacity because the count is the last record's index, and record_count
  // + 1 records have to fit the table.
  r.recordCount = static_cast<int>(n["record_count"].Integer(0, kTableCapacity - 1));
  r.unmetBalance = ReadUnmet(n["unmet_balance"]);
  const JsonNode records = n["records"];
  const std::size_t count = records.ArraySize(kTableCapacity);
  // Mirrors RunOf: a record_count of 300 needs 301 records, and 0 needs one. A mismatch would
  // leave the count pointing at records that are not there, or hide some that are.
  if (count != std::min<std::size_t>(static_cast<std::size_t>(r.recordCount) + 1, kTableCapacity))
    records.Refuse(Filled(UserText("carrier", "record_count が %1 なら記録は %2 件必要です"),
                          {std::to_string(r.recordCount), std::to_string(r.recordCount + 1)}));
  r.records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const JsonNode rec = records[i];
    rec.ArraySize(4, 4);
    // Whatever a run stored, an overflow too: the file keeps it as it was shown.
    r.records.push_back(ResultRecord{rec[0].Number(), rec[1].Number(), rec[2].Number(), rec[3].Number()});
  }
  return r;
}

std::vector<ChartPoint> ReadPoints(const JsonNode& n, std::size_t most) {
  std::vector<ChartPoint> points;
  for (std::size_t i = 0, count = n.ArraySize(most); i < count; ++i) {
    n[i].ArraySize(2, 2);
    // No limits are given, as a plotted value may be non-finite and Num has a form for that.
    points.push_back(ChartPoint{n[i][0].Number(), n[i][1].Number()});
  }
  return points;
}

std::vector<double> ReadNumbers(const JsonNode& n, std::size_t most) {
  std::vector<double> values;
  // The limit belongs to the caller: a row of the correlation matrix and a column of residuals
  // share this reader.
  for (std::size_t i = 0, count = n.ArraySize(most); i < count; ++i) values.push_back(n[i].Number());
  return values;
}

MeasuredQuantity ReadQuantity(const JsonNode& n) {
  MeasuredQuantity q = MeasuredQuantity::kDensity;
  // The starting value of q does not escape on failure, because Refuse throws.
  if (!ParseMeasuredQuantity(n.Text(16), q))
    n.Refuse(Filled(UserText("carrier", "\"%1\" は測定量の名前ではありません"), {Excerpt(n.Text(16))}));
  return q;
}

int ReadParameterName(const JsonNode& n) {
  // A negative index means an unknown name, so callers receive a usable index and need no check of
  // their own.
  const int index = FitParameterIndex(n.Text(16));
  if (index < 0)
    n.Refuse(Filled(UserText("carrier", "\"%1\" はフィットのパラメータではありません"), {Excerpt(n.Text(16))}));
  return index;
}

// Rows of a fit's tables: every quantity's points, and no more.
constexpr std::size_t kMaxFitRows = 4 * static_cast<std::size_t>(kMaxMeasuredRows);

FitResult ReadFitResult(const JsonNode& n) {
  FitResult f;
  f.converged = n["converged"].Bool();
  f.stoppedByTest = n["stopped_by_test"].Bool();
  f.iterations = static_cast<int>(n["iterations"].Integer(0, 1000000));
  // Read without limits, like goodness and the parameter values below, because the writer may have
  // stored null or an infinity for them.
  f.chi2Reduced = n["chi2_reduced"].Number();
  f.uncertaintiesGiven = n["uncertainties_given"].Bool();
  f.goodness = n["goodness"].Number();
  f.goodnessNote = n["goodness_note"].Text();
  // A file without this key is accepted and gives an empty list, unlike the keys around it, which
  // must be present.
  if (n.Has("warnings")) {
    const JsonNode warnings = n["warnings"];
    for (std::size_t i = 0, count = warnings.ArraySize(64); i < count; ++i) f.warnings.push_back(warnings[i].Text());
  }
  const JsonNode parameters = n["parameters"];
  // The number of parameters is capped here and then fixes the size of the correlation matrix.
  const std::size_t count = parameters.ArraySize(static_cast<std::size_t>(FitParameterCount()));
  for (std::size_t i = 0; i < count; ++i) {
    const JsonNode p = parameters[i];
    FittedValue v;
    v.index = ReadParameterName(p["name"]);
    v.value = p["value"].Number();
    v.standardError = p["standard_error"].Number();
    v.determined = p["determined"].Bool();
    v.atBound = p["at_bound"].Bool();
    v.note = p["note"].Text();
    // Kept since the fit judges its values; a file written before reads without them.
    if (p.Has("physical_range")) {
      // When this key is present, outside_physical_range is required as well; when it is absent,
      // both limits and the flag keep their defaults.
      const JsonNode range = p["physical_range"];
      range.ArraySize(2, 2);
      v.physicalLowest = range[0].Number(0, kHuge);
      v.physicalHighest = range[1].Number(0, kHuge);
      v.outsidePhysicalRange = p["outside_physical_range"].Bool();
    }
    f.parameters.push_back(v);
  }
  const JsonNode correlation = n["correlation"];
  // The matrix must be square over the parameters: three of them need exactly three rows of three
  // numbers. Passing count twice sets both the lower and the upper bound.
  for (std::size_t i = 0, rows = correlation.ArraySize(count, count); i < rows; ++i) {
    const JsonNode row = correlation[i];
    row.ArraySize(count, count);
    f.correlation.push_back(ReadNumbers(row, count));
  }
  // The same readers as for a run, so fitted values outside what the fields take are refused too.
  f.values = ReadEntered(n["values"]);
  f.choice = ReadChoice(n["model"]);
  const JsonNode series = n["series"];
  // One series per quantity at most, in step with the factor 4 in kMaxFitRows and the limit on the
  // ticked quantities.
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
  // Residual i belongs to temperature i, so unequal lengths would leave values without a partner.
  if (f.residualT.size() != f.residuals.size())
    n["residual_T"].Refuse(UserText("carrier", "residuals と同じ数の温度が必要です"));
  return f;
}

AnalysisChartView ReadChartView(const JsonNode& n) {
  AnalysisChartView v;
  v.chart = n["chart"].Text(64);
  const JsonNode zoom = n["zoom"];
  // Null stands for a chart that is not zoomed, and v.zoom stays empty.
  if (!zoom.IsNull()) {
    zoom.ArraySize(4, 4);
    std::array<double, 4> z{};
    // The limits let through every finite double and keep infinities out, as an axis cannot end at
    // one.
    for (std::size_t i = 0; i < 4; ++i) z[i] = zoom[i].Number(-kHuge, kHuge);
    // Both comparisons are strict, so [0, 10, 5, 5] is refused for its empty y range. The values
    // reach v.zoom only after this test.
    if (!(z[0] < z[1] && z[2] < z[3]))
      zoom.Refuse(UserText("carrier", "範囲は [x1, x2, y1, y2] で x1 < x2, y1 < y2 にしてください"));
    v.zoom = z;
  }
  v.arrhenius = n["arrhenius"].Bool();
  const JsonNode range = n["arrhenius_range"];
  if (!range.IsNull()) {
    range.ArraySize(2, 2);
    v.arrheniusRange = std::make_pair(range[0].Number(0, 1e4), range[1].Number(0, 1e4));
  }
  v.arrheniusPower = n["arrhenius_power"].Number(0, 10);
  return v;
}

}  // namespace

Analysis ReadAnalysisJson(const JsonNode& root) {
  if (!root.Raw().is_object()) root.Refuse(UserText("carrier", "JSON のオブジェクト { ... } ではありません"));
  // Tested from left to right, so a missing or non-string "format" gets the message that this is
  // not an analysis file, and not one about a bad key. Unrelated JSON is turned away here before
  // other keys are tried.
  if (!root.Has("format") || !root["format"].Raw().is_string() || root["format"].Text() != kAnalysisFormatName)
    root.Refuse(Filled(UserText("carrier", "解析ファイルではありません (\"format\": \"%1\" がありません)"),
                       {kAnalysisFormatName}));
  const JsonNode version = root["version"];
  // The upper limit is that of an int, not the current version, so a higher number passes here and
  // gets the clearer message below. With a current version of 1, a 2 is called newer, while 0 is
  // refused as out of range.
  const long long v = version.Integer(1, std::numeric_limits<int>::max());
  // Comes before the remaining keys are read: a newer layout would otherwise fail at some changed
  // key, with a misleading cause.
  if (v > kAnalysisFormatVersion)
    version.Refuse(
        Filled(UserText("carrier", "新しい版 (%1) のプログラムで書かれたファイルです。この版が読めるのは %2 までです"),
               {std::to_string(v), std::to_string(kAnalysisFormatVersion)}));
  Analysis a;
  const JsonNode fields = root["fields"];
  // Taken as text and limited in length only. Whether it is a number is not asked, since the
  // fields are restored as typed.
  for (int k = 0; k < 11; ++k) a.fields[static_cast<std::size_t>(k)] = fields[kFieldKeys[k]].Text(256);
  const JsonNode options = root["options"];
  a.options = ReadChoice(options["model"]);
  a.gD = options["gD"].Text(256);
  a.gA = options["gA"].Text(256);
  a.step = options["step"].Text(256);
  a.from = options["from"].Text(256);
  a.to = options["to"].Text(256);
  // Null means there are no results. The key itself must exist, as for the other optional parts
  // below.
  if (!root["results"].IsNull()) a.results = ReadRun(root["results"]);
  const JsonNode comparisons = root["comparisons"];
  // As many as the window keeps.
  for (std::size_t i = 0, n = comparisons.ArraySize(8); i < n; ++i) a.comparisons.push_back(ReadRun(comparisons[i]));
  const JsonNode measured = root["measured"];
  if (!measured.IsNull()) {
    AnalysisMeasured m;
    m.source = measured["source"].Text();
    // Allowed to be as long as a whole analysis file, since it holds a measured file's full
    // content.
    m.text = measured["text"].Text(kMaxAnalysisFileBytes);
    m.options.hallFactor = measured["hall_factor"].Number(0.01, 100);
    m.options.headerlessIsHoles = measured["headerless_holes"].Bool();
    a.measured = std::move(m);
  }
  a.hallFactor = root["hall_factor"].Number(0.01, 100);
  const JsonNode fit = root["fit"];
  if (!fit.IsNull()) {
    AnalysisFit f;
    const JsonNode parameters = fit["parameters"];
    for (std::size_t i = 0, n = parameters.ArraySize(static_cast<std::size_t>(FitParameterCount())); i < n; ++i)
      f.parameters.push_back(ReadParameterName(parameters[i]));
    const JsonNode quantities = fit["quantities"];
    for (std::size_t i = 0, n = quantities.ArraySize(4); i < n; ++i)
      f.quantities.push_back(ReadQuantity(quantities[i]));
    // A fit can be saved with its parameters and quantities ticked but not yet run; its result is
    // then null and stays empty.
    if (!fit["result"].IsNull()) f.result = ReadFitResult(fit["result"]);
    a.fit = std::move(f);
  }
  const JsonNode view = root["view"];
  // The narrow range makes the cast to int lossless, here and for transport_view.
  a.page = static_cast<int>(view["page"].Integer(0, 64));
  a.neutralShareLog = view["neutral_share_log"].Bool();
  a.transportView = static_cast<int>(view["transport_view"].Integer(0, 16));
  a.arrheniusOnMeasured = view["arrhenius_on_measured"].Bool();
  const JsonNode charts = view["charts"];
  for (std::size_t i = 0, n = charts.ArraySize(32); i < n; ++i) a.charts.push_back(ReadChartView(charts[i]));
  return a;
}

}  // namespace carrier
