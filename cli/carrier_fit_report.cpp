/*
 * Prints a finished fit to standard output, as a table for a reader or as JSON for a script. Both
 * forms take the same FitReport and share FixedValues, which picks out the parameters the fit did
 * not vary. The table's words go through UserText and follow the user's language, while the JSON
 * takes the English notes and their codes. The report is only read here, and whether the output
 * arrived is left to the caller, which ends with FinishOutput.
 */
#include "cli/carrier_fit_report.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/program_output.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"
#include "simulation/model/model_parameters.h"

namespace carrier {

namespace {

std::string Number(double v) { return FormatPrintfG(v); }

// `i` counts in FittableParameters, as the entries of request.fitted do. The request must already
// hold the default list, or each parameter would pass as fixed.
bool Fixed(const FitRequest& request, int i) {
  for (int f : request.fitted)
    if (f == i) return false;
  return true;
}

// `text` right-aligned in `columns` of a terminal, where a character beyond ASCII
// (a Japanese one) takes two.
std::string PadLeft(const std::string& text, std::size_t columns) {
  // Counts columns from UTF-8 bytes: ASCII adds one, the lead byte of a longer character two, and
  // its continuation bytes (0x80 to 0xBF) none. "値" has three bytes but width 2, so 14 columns
  // need 12 spaces; printf's own %14s counts bytes and would add 11.
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
      width += 1;
    else if (c >= 0xC0)
      width += 2;
  }
  // Text that is too wide is returned uncut. The test also keeps the unsigned subtraction from
  // wrapping round.
  return width >= columns ? text : std::string(columns - width, ' ') + text;
}

// The parameters not fitted, with the values the fit held them at, in the
// table's order: the dopants, and with a mobility model the transport ones.
std::vector<std::pair<const ModelParameter*, double>> FixedValues(const FitReport& report) {
  std::vector<std::pair<const ModelParameter*, double>> fixed;
  const FitResult& result = report.result;
  const std::vector<const ModelParameter*>& parameters = FittableParameters();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const ModelParameter* p = parameters[i];
    // Without a mobility model the transport parameters are left out, so the list holds dopant
    // values alone.
    if (p->kind != ParameterKind::kDopant && !result.choice.TransportOn()) continue;
    // Get is given both the values and the choice of the result, because a parameter may live in
    // either.
    if (Fixed(report.request, static_cast<int>(i))) fixed.emplace_back(p, p->Get(result.values, result.choice));
  }
  return fixed;
}

// In the fit's order, as `names`, `correlation` and `covariance` have them.
nlohmann::ordered_json FittedJson(const FitResult& result) {
  // An ordered object keeps the keys as inserted; the plain json type would sort them by name and
  // lose the fit's order.
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  for (const FittedValue& v : result.parameters) {
    nlohmann::ordered_json p;
    p["value"] = v.value;
    // Both branches are spelled out as JSON values because the conditional needs one common type.
    // An undetermined parameter gets null, so no script can take a meaningless error for a number.
    p["standard_error"] = v.determined ? nlohmann::ordered_json(v.standardError) : nlohmann::ordered_json(nullptr);
    p["stderr"] = p["standard_error"];  // the earlier name, kept for scripts that read it
    p["determined"] = v.determined;
    p["at_bound"] = v.atBound;
    // English and a code whatever the locale: a batch program's JSON never changes with it.
    if (!v.determined) {
      p["note"] = v.noteEnglish;
      p["note_code"] = v.noteCode;
    }
    // Equal limits mean that no physical range is known for this parameter, and then both keys are
    // left out.
    if (v.physicalHighest > v.physicalLowest) {
      p["physical_range"] = nlohmann::ordered_json::array({v.physicalLowest, v.physicalHighest});
      p["outside_physical_range"] = v.outsidePhysicalRange;
    }
    parameters[FitParameterName(v.index)] = p;
  }
  return parameters;
}

// JSON has no NaN or infinity, so these become null.
nlohmann::ordered_json Finite(double v) { return std::isfinite(v) ? nlohmann::ordered_json(v) : nullptr; }

// The correlation, or with `covariance` the covariance (the correlation times both
// standard errors), in the fit's order; null where undetermined.
nlohmann::ordered_json MatrixJson(const FitResult& result, bool covariance) {
  // Rows and columns follow result.parameters, so the correlation must not be larger than that
  // list.
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (std::size_t a = 0; a < result.correlation.size(); ++a) {
    nlohmann::ordered_json r = nlohmann::ordered_json::array();
    for (std::size_t b = 0; b < result.correlation[a].size(); ++b) {
      const FittedValue& va = result.parameters[a];
      const FittedValue& vb = result.parameters[b];
      // With standard errors 3 and 0.5 and a correlation of -0.8, the covariance is -0.8 x 1.5 =
      // -1.2. If either parameter is undetermined the scale is NaN, which Finite turns into null.
      const double scale =
          covariance ? (va.determined && vb.determined ? va.standardError * vb.standardError : std::nan("")) : 1;
      r.push_back(Finite(result.correlation[a][b] * scale));
    }
    rows.push_back(r);
  }
  return rows;
}

// The headings go through PadLeft because they may be Japanese; the numbers below are ASCII, so
// printf's own width lines them up. An undetermined parameter shows "-" for its error and its note
// after the unit.
void PrintParameterTable(const FitResult& result) {
  std::printf("%-6s %s %s\n", "", PadLeft(UserText("carrier", "値"), 14).c_str(),
              PadLeft(UserText("carrier", "標準誤差"), 14).c_str());
  for (const FittedValue& v : result.parameters) {
    const char* unit = FitParameterUnit(v.index);
    if (v.determined)
      std::printf("%-6s %14s %14s %s\n", FitParameterName(v.index), Number(v.value).c_str(),
                  Number(v.standardError).c_str(), unit);
    else
      std::printf("%-6s %14s %14s %s  %s\n", FitParameterName(v.index), Number(v.value).c_str(), "-", unit,
                  v.note.c_str());
  }
  std::printf("\n%s\n", UserText("carrier", "相関:").c_str());
  for (const auto& row : result.correlation) {
    // The string Number returns is a temporary, but it lives until the whole printf call has
    // ended, so its pointer is valid there.
    for (double c : row) std::printf(" %8s", std::isfinite(c) ? Number(c).c_str() : "-");
    std::printf("\n");
  }
}

void PrintFixedValues(const FitReport& report) {
  // Leaves the line open; the next printf in PrintFitTable starts with the line break.
  std::printf("\n%s", UserText("carrier", "固定:").c_str());
  for (const auto& [p, value] : FixedValues(report)) std::printf(" %s %s %s;", p->name, Number(value).c_str(), p->unit);
}

}  // namespace

void PrintFitJson(const FitReport& report) {
  const FitResult& result = report.result;
  const FitRequest& request = report.request;
  // Keys in the order written: the parameters and the matrices in the fit's order.
  nlohmann::ordered_json out;
  out["converged"] = result.converged;
  out["chi2_reduced"] = result.chi2Reduced;
  // Without uncertainties the chi-square has no absolute scale, so null is written instead of a
  // probability.
  out["goodness_of_fit"] = result.uncertaintiesGiven ? nlohmann::ordered_json(result.goodness) : nullptr;
  out["goodness_note"] = result.goodnessNoteEnglish;
  out["goodness_code"] = result.goodnessCode;
  out["model_note"] = result.modelNoteEnglish;
  out["iterations"] = result.iterations;
  out["data"] = report.electrons ? "n" : "p";
  out["quantities"] = nlohmann::ordered_json::array();
  for (MeasuredQuantity q : request.quantities) out["quantities"].push_back(MeasuredQuantityName(q, report.electrons));
  // Read from the result's choice, the same one FixedValues asks, so this name agrees with the
  // transport entries under "fixed".
  out["mobility"] = MobilityModelName(result.choice.mobility);
  out["unused_columns"] = report.unused;
  out["material"] = request.choice.material.name;
  out["statistics"] = StatisticsName(request.choice.statistics);
  out["gD"] = request.choice.DonorDegeneracy();
  out["gA"] = request.choice.AcceptorDegeneracy();
  out["gap_narrowing"] = GapNarrowingName(request.choice.gapNarrowing);
  out["hall_factor"] = report.hallFactor;
  out["fixed"] = nlohmann::ordered_json::object();
  for (const auto& [p, value] : FixedValues(report)) out["fixed"][p->name] = value;
  // Labels the rows and columns of the two matrices, for readers whose JSON parser does not keep
  // the order of keys.
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (const FittedValue& v : result.parameters) names.push_back(FitParameterName(v.index));
  out["names"] = names;
  out["warnings"] = result.warningsEnglish;
  out["warning_codes"] = result.warningCodes;
  out["correlation"] = MatrixJson(result, false);
  out["covariance"] = MatrixJson(result, true);
  out["parameters"] = FittedJson(result);
  if (report.withResiduals) out["residuals"] = {{"T", result.residualT}, {"value", result.residuals}};
  // The document is built in full before this single write, so an exception on the way leaves no
  // half-written JSON.
  std::printf("%s\n", out.dump(2).c_str());
}

// Writes the fitted values and correlations first, then what was held fixed and the model used,
// and last how good the fit is.
void PrintFitTable(const FitReport& report) {
  const FitResult& result = report.result;
  const ModelChoice& choice = report.request.choice;
  PrintParameterTable(result);
  PrintFixedValues(report);
  std::string used;
  for (MeasuredQuantity q : report.request.quantities)
    used += std::string(used.empty() ? "" : ",") + MeasuredQuantityName(q, report.electrons);
  std::printf("\n%s",
              Filled(UserText("carrier",
                              "%1 型のデータ、当てはめたもの %2; 材料 %3、統計 %4、gD %5、gA %6、"
                              "ホール因子 %7"),
                     {report.electrons ? "n" : "p", used, choice.material.name, StatisticsName(choice.statistics),
                      Number(choice.DonorDegeneracy()), Number(choice.AcceptorDegeneracy()), Number(report.hallFactor)})
                  .c_str());
  // Continues the line above when a mobility model is on; the line break after it closes the line
  // in both cases.
  if (result.choice.TransportOn())
    std::printf("%s", Filled(UserText("carrier", "、移動度 %1"), {MobilityModelName(result.choice.mobility)}).c_str());
  std::printf("\n");
  std::printf("%s\n", report.summary.c_str());
  std::printf("\n%s\n", Filled(result.converged ? UserText("carrier", "換算 χ² %1、反復 %2 回、収束しました")
                                                : UserText("carrier", "換算 χ² %1、反復 %2 回、収束していません"),
                               {Number(result.chi2Reduced), std::to_string(result.iterations)})
                            .c_str());
  if (result.uncertaintiesGiven)
    std::printf("%s\n", Filled(UserText("carrier", "当てはまりのよさ %1"), {Number(result.goodness)}).c_str());
  if (!result.goodnessNote.empty()) std::printf("%s\n", result.goodnessNote.c_str());
  // Main sends the same warnings to standard error; here they stay with the table when it is
  // redirected to a file.
  for (const std::string& w : result.warnings) std::printf("%s%s\n", WarningLabel().c_str(), w.c_str());
}

}  // namespace carrier
