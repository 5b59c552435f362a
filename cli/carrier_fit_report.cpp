#include "cli/carrier_fit_report.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "simulation/base/text_formats.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"
#include "simulation/model/model_parameters.h"

namespace carrier {

namespace {

std::string Number(double v) { return FormatPrintfG(v); }

// muL_n .. r_p as the fitted choice holds them.
double TransportValue(const ModelChoice& c, int i) {
  return FittableParameters()[static_cast<std::size_t>(i)]->Get(EnteredParameters(), c);
}

// The eight dopant values the fit ended with, in the order of the parameters.
std::vector<double> DopantValues(const EnteredParameters& v) {
  return {v.Ed1, v.Ed2, v.Ea1, v.Ea2, v.Nd1, v.Nd2, v.Na1, v.Na2};
}

bool Fixed(const FitRequest& request, int i) {
  for (int f : request.fitted)
    if (f == i) return false;
  return true;
}

// In the fit's order, as `names`, `correlation` and `covariance` have them.
nlohmann::ordered_json FittedJson(const FitResult& result) {
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  for (const FittedValue& v : result.parameters) {
    nlohmann::ordered_json p;
    p["value"] = v.value;
    p["standard_error"] = v.determined ? nlohmann::ordered_json(v.standardError) : nlohmann::ordered_json(nullptr);
    p["stderr"] = p["standard_error"];  // the earlier name, kept for scripts that read it
    p["determined"] = v.determined;
    p["at_bound"] = v.atBound;
    // English and a code whatever the locale: a batch program's JSON never changes with it.
    if (!v.determined) {
      p["note"] = v.noteEnglish;
      p["note_code"] = v.noteCode;
    }
    if (v.physicalHighest > v.physicalLowest) {
      p["physical_range"] = nlohmann::ordered_json::array({v.physicalLowest, v.physicalHighest});
      p["outside_physical_range"] = v.outsidePhysicalRange;
    }
    parameters[FitParameterName(v.index)] = p;
  }
  return parameters;
}

nlohmann::ordered_json Finite(double v) { return std::isfinite(v) ? nlohmann::ordered_json(v) : nullptr; }

// The correlation, or with `covariance` the covariance (the correlation times both
// standard errors), in the fit's order; null where undetermined.
nlohmann::ordered_json MatrixJson(const FitResult& result, bool covariance) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (std::size_t a = 0; a < result.correlation.size(); ++a) {
    nlohmann::ordered_json r = nlohmann::ordered_json::array();
    for (std::size_t b = 0; b < result.correlation[a].size(); ++b) {
      const FittedValue& va = result.parameters[a];
      const FittedValue& vb = result.parameters[b];
      const double scale =
          covariance ? (va.determined && vb.determined ? va.standardError * vb.standardError : std::nan("")) : 1;
      r.push_back(Finite(result.correlation[a][b] * scale));
    }
    rows.push_back(r);
  }
  return rows;
}

void PrintParameterTable(const FitResult& result) {
  std::printf("%-6s %14s %14s\n", "", "value", "std. error");
  for (const FittedValue& v : result.parameters) {
    const char* unit = FitParameterUnit(v.index);
    if (v.determined)
      std::printf("%-6s %14s %14s %s\n", FitParameterName(v.index), Number(v.value).c_str(),
                  Number(v.standardError).c_str(), unit);
    else
      std::printf("%-6s %14s %14s %s  %s\n", FitParameterName(v.index), Number(v.value).c_str(), "-", unit,
                  v.note.c_str());
  }
  std::printf("\ncorrelation:\n");
  for (const auto& row : result.correlation) {
    for (double c : row) std::printf(" %8s", std::isfinite(c) ? Number(c).c_str() : "-");
    std::printf("\n");
  }
}

void PrintFixedValues(const FitReport& report) {
  const FitResult& result = report.result;
  const std::vector<double> values = DopantValues(result.values);
  std::printf("\nfixed:");
  for (int i = 0; i < kFitParameterCount; ++i)
    if (Fixed(report.request, i))
      std::printf(" %s %s %s;", FitParameterName(i), Number(values[static_cast<std::size_t>(i)]).c_str(),
                  FitParameterUnit(i));
  if (result.choice.TransportOn())
    for (int i = kFitParameterCount; i < kAllFitParameterCount; ++i)
      if (Fixed(report.request, i))
        std::printf(" %s %s %s;", FitParameterName(i), Number(TransportValue(result.choice, i)).c_str(),
                    FitParameterUnit(i));
}

}  // namespace

void PrintFitJson(const FitReport& report) {
  const FitResult& result = report.result;
  const FitRequest& request = report.request;
  // Keys in the order written: the parameters and the matrices in the fit's order.
  nlohmann::ordered_json out;
  out["converged"] = result.converged;
  out["chi2_reduced"] = result.chi2Reduced;
  out["goodness_of_fit"] = result.uncertaintiesGiven ? nlohmann::ordered_json(result.goodness) : nullptr;
  out["goodness_note"] = result.goodnessNoteEnglish;
  out["goodness_code"] = result.goodnessCode;
  out["model_note"] = result.modelNoteEnglish;
  out["iterations"] = result.iterations;
  out["data"] = report.electrons ? "n" : "p";
  out["quantities"] = nlohmann::ordered_json::array();
  for (MeasuredQuantity q : request.quantities) out["quantities"].push_back(MeasuredQuantityName(q, report.electrons));
  out["mobility"] = MobilityModelName(result.choice.mobility);
  out["unused_columns"] = report.unused;
  out["material"] = request.choice.material.name;
  out["statistics"] = StatisticsName(request.choice.statistics);
  out["gD"] = request.choice.DonorDegeneracy();
  out["gA"] = request.choice.AcceptorDegeneracy();
  out["gap_narrowing"] = GapNarrowingName(request.choice.gapNarrowing);
  out["hall_factor"] = report.hallFactor;
  out["fixed"] = nlohmann::ordered_json::object();
  const std::vector<double> values = DopantValues(result.values);
  for (int i = 0; i < kFitParameterCount; ++i)
    if (Fixed(request, i)) out["fixed"][FitParameterName(i)] = values[static_cast<std::size_t>(i)];
  if (result.choice.TransportOn())
    for (int i = kFitParameterCount; i < kAllFitParameterCount; ++i)
      if (Fixed(request, i)) out["fixed"][FitParameterName(i)] = TransportValue(result.choice, i);
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (const FittedValue& v : result.parameters) names.push_back(FitParameterName(v.index));
  out["names"] = names;
  out["warnings"] = result.warningsEnglish;
  out["warning_codes"] = result.warningCodes;
  out["correlation"] = MatrixJson(result, false);
  out["covariance"] = MatrixJson(result, true);
  out["parameters"] = FittedJson(result);
  std::printf("%s\n", out.dump(2).c_str());
}

void PrintFitTable(const FitReport& report) {
  const FitResult& result = report.result;
  const ModelChoice& choice = report.request.choice;
  PrintParameterTable(result);
  PrintFixedValues(report);
  std::string used;
  for (MeasuredQuantity q : report.request.quantities)
    used += std::string(used.empty() ? "" : ",") + MeasuredQuantityName(q, report.electrons);
  std::printf("\n%s-type data, fitted %s; material %s, statistics %s, gD %s, gA %s, Hall factor %s",
              report.electrons ? "n" : "p", used.c_str(), choice.material.name.c_str(),
              StatisticsName(choice.statistics), Number(choice.DonorDegeneracy()).c_str(),
              Number(choice.AcceptorDegeneracy()).c_str(), Number(report.hallFactor).c_str());
  if (result.choice.TransportOn()) std::printf(", mobility %s", MobilityModelName(result.choice.mobility));
  std::printf("\n");
  std::printf("%s\n", report.summary.c_str());
  std::printf("\nreduced chi-square %s, %d iterations, %s\n", Number(result.chi2Reduced).c_str(), result.iterations,
              result.converged ? "converged" : "NOT converged");
  if (result.uncertaintiesGiven) std::printf("goodness of fit %s\n", Number(result.goodness).c_str());
  if (!result.goodnessNote.empty()) std::printf("%s\n", result.goodnessNote.c_str());
  for (const std::string& w : result.warnings) std::printf("warning: %s\n", w.c_str());
}

}  // namespace carrier
