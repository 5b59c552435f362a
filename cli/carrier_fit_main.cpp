// carrier-fit: dopant energies and densities fitted to a measured n(T) or p(T)
// without a window. Prints the table of fitted values (or JSON).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/model_choice_options.h"
#include "resultfile/result_file.h"
#include "simulation/commands/errors.h"
#include "simulation/commands/text_formats.h"
#include "simulation/commands/user_text.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"
#include "simulation/solver/neutrality_warning.h"

namespace {

using namespace carrier;

constexpr int kExitNotDetermined = 1;
constexpr int kExitUsage = 2;
constexpr std::uint64_t kMaxDataBytes = 8u << 20;

const char kHelp[] =
    "Usage: carrier-fit DATA [--fit LIST] [--Ed1 V ... --Na2 V]\n"
    "                   [--material M] [--statistics S] [--gD V] [--gA V]\n"
    "                   [--gap-narrowing G]\n"
    "                   [--hall-factor R] [--holes] [--json]\n"
    "\n"
    "Fits dopant energies and densities to measured carrier densities against\n"
    "temperature: weighted least squares on ln(density), the model solved at the\n"
    "measured temperatures by the same solver as the window's Run.\n"
    "\n"
    "  DATA               CSV with a header (T[K], n or p [cm^-3] or RH [cm^3/C],\n"
    "                     optional sigma [cm^-3]) or 2-3 bare columns T, n[, sigma];\n"
    "                     # starts a comment line\n"
    "  --fit LIST         the parameters to fit, e.g. Ed1,Nd1,Na1 (of Ed1 Ed2 Ea1\n"
    "                     Ea2 Nd1 Nd2 Na1 Na2); the others keep their values.\n"
    "                     Without it: Ed1,Nd1 for n(T) data, Ea1,Na1 for p(T)\n"
    "  --Ed1 V ...        start values of the fitted ones and values of the fixed\n"
    "                     ones, meV and cm^-3. A density not given is 0 (no such\n"
    "                     dopant); an energy not given is 0 but Ed1, 39 meV; a\n"
    "                     fitted one not given starts at 39 meV or 1E16 cm^-3\n"
    "  --material, --statistics, --gD, --gA, --gap-narrowing   as for\n"
    "                     carrier-sweep (the narrowing follows the fitted densities)\n"
    "  --hall-factor R    Hall factor for an RH column (1)\n"
    "  --holes            bare columns hold p, not n\n"
    "  --json             print JSON instead of the table\n"
    "\n"
    "Energies are kept within 0-1000 meV and densities within 1E8-1E22 cm^-3; a\n"
    "parameter that ends on such a bound is reported as not determined. The\n"
    "output names every fixed parameter, the material, statistics, gD, gA and Hall\n"
    "factor used. With sigma for every point it gives the goodness of fit (the\n"
    "probability of a chi-square this large) and warns on standard error below\n"
    "0.001; without, the reduced chi-square has no absolute scale.\n"
    "Exit status: 0 a converged fit that determines every parameter, 1 no\n"
    "convergence, a parameter at a bound or one the data cannot determine, 2 bad\n"
    "options or data.\n";

int Usage(const std::string& line) {
  std::fprintf(stderr, "carrier-fit: %s\n", line.c_str());
  return kExitUsage;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// The values a fit starts from: those given; a fitted one not given from
// FitStartValue; the others 0, but Ed1 at the window's 39 meV.
EnteredParameters StartValues(const double (&given)[kFitParameterCount], const std::vector<int>& fitted) {
  double v[kFitParameterCount] = {39, 0, 0, 0, 0, 0, 0, 0};
  for (int i : fitted) v[i] = FitStartValue(i);
  for (int i = 0; i < kFitParameterCount; ++i)
    if (!std::isnan(given[i])) v[i] = given[i];
  return EnteredParameters{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 0, 0};
}

int Main(int argc, char** argv) {
  CLI::App app("carrier-fit");
  app.set_help_flag();
  app.allow_extras();
  bool help = false, json = false, holes = false;
  std::string data, fit, material, statistics, gD, gA, hallFactor, gapNarrowing;
  std::string values[kFitParameterCount];
  app.add_flag("--help,-h", help);
  app.add_flag("--json", json);
  app.add_flag("--holes", holes);
  app.add_option("data", data);
  app.add_option("--fit", fit);
  app.add_option("--material", material);
  app.add_option("--statistics", statistics);
  app.add_option("--gD", gD);
  app.add_option("--gA", gA);
  app.add_option("--gap-narrowing", gapNarrowing);
  app.add_option("--hall-factor", hallFactor);
  for (int i = 0; i < kFitParameterCount; ++i) app.add_option(std::string("--") + FitParameterName(i), values[i]);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return Usage(std::string(e.what()) + " (see --help)");
  }
  if (help) return std::fputs(kHelp, stdout) >= 0 ? 0 : 1;
  if (!app.remaining().empty()) return Usage("unknown option '" + app.remaining().front() + "' (see --help)");
  if (data.empty()) return Usage("no data file given (see --help)");

  FitRequest request;
  if (!fit.empty()) {
    std::string rest = fit + ",";
    for (std::size_t comma; (comma = rest.find(',')) != std::string::npos; rest.erase(0, comma + 1)) {
      const int index = FitParameterIndex(rest.substr(0, comma));
      if (index < 0) return Usage("--fit '" + fit + "': not a list of Ed1 Ed2 Ea1 Ea2 Nd1 Nd2 Na1 Na2");
      request.fitted.push_back(index);
    }
  }
  double given[kFitParameterCount];
  for (int i = 0; i < kFitParameterCount; ++i) {
    given[i] = std::nan("");
    if (values[i].empty()) continue;
    try {
      given[i] = ParseNumber(values[i], '.');
    } catch (const CommandError&) {
      return Usage(std::string("--") + FitParameterName(i) + " '" + values[i] + "': not a number");
    }
  }
  std::string problem;
  if (!ReadModelChoice(ModelChoiceTexts{material, statistics, gD, gA, "", "", gapNarrowing}, request.choice, problem))
    return Usage(problem);
  MeasuredDataOptions options;
  options.headerlessIsHoles = holes;
  if (!hallFactor.empty()) {
    char* end = nullptr;
    options.hallFactor = std::strtod(hallFactor.c_str(), &end);
    if (end != hallFactor.c_str() + hallFactor.size() || !(options.hallFactor > 0))
      return Usage("--hall-factor '" + hallFactor + "': not a positive number");
  }

  FitResult result;
  bool electrons = true;
  try {
    const MeasuredData measured = ParseMeasuredData(
        ReadSmallFile(data, UserText("carrier", "測定データを開けませんでした。"), kMaxDataBytes), data, options);
    electrons = measured.electrons;
    if (request.fitted.empty()) request.fitted = DefaultFitParameters(electrons);
    request.start = StartValues(given, request.fitted);
    result = FitDopants(measured, request);
  } catch (const CommandError& e) {
    return Usage(OneLineMessage(e));
  }
  const double values8[kFitParameterCount] = {result.values.Ed1, result.values.Ed2, result.values.Ea1,
                                              result.values.Ea2, result.values.Nd1, result.values.Nd2,
                                              result.values.Na1, result.values.Na2};
  auto fixed = [&](int i) {
    for (int f : request.fitted)
      if (f == i) return false;
    return true;
  };
  if (result.PoorFit()) std::fprintf(stderr, "carrier-fit: warning: %s\n", result.goodnessNote.c_str());
  std::fputs(UnmetBalanceTextEnglish(result.unmetBalance, request.choice.IsDefault()).c_str(), stderr);

  if (json) {
    nlohmann::json out;
    out["converged"] = result.converged;
    out["chi2_reduced"] = result.chi2Reduced;
    out["goodness_of_fit"] = result.uncertaintiesGiven ? nlohmann::json(result.goodness) : nlohmann::json(nullptr);
    out["goodness_note"] = result.goodnessNote;
    out["model_note"] = result.modelNote;
    out["iterations"] = result.iterations;
    out["data"] = electrons ? "n" : "p";
    out["material"] = request.choice.material.name;
    out["statistics"] = StatisticsName(request.choice.statistics);
    out["gD"] = request.choice.DonorDegeneracy();
    out["gA"] = request.choice.AcceptorDegeneracy();
    out["gap_narrowing"] = GapNarrowingName(request.choice.gapNarrowing);
    out["hall_factor"] = options.hallFactor;
    out["fixed"] = nlohmann::json::object();
    for (int i = 0; i < kFitParameterCount; ++i)
      if (fixed(i)) out["fixed"][FitParameterName(i)] = values8[i];
    out["parameters"] = nlohmann::json::object();
    for (const FittedValue& v : result.parameters) {
      nlohmann::json p;
      p["value"] = v.value;
      p["stderr"] = v.determined ? nlohmann::json(v.standardError) : nlohmann::json(nullptr);
      p["determined"] = v.determined;
      p["at_bound"] = v.atBound;
      if (!v.determined) p["note"] = v.note;
      out["parameters"][FitParameterName(v.index)] = p;
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : result.correlation) {
      nlohmann::json r = nlohmann::json::array();
      for (double c : row) r.push_back(std::isfinite(c) ? nlohmann::json(c) : nlohmann::json(nullptr));
      rows.push_back(r);
    }
    out["correlation"] = rows;
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    std::printf("%-6s %14s %14s\n", "", "value", "std. error");
    for (const FittedValue& v : result.parameters) {
      const char* unit = v.index < 4 ? "meV" : "cm^-3";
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
    std::printf("\nfixed:");
    for (int i = 0; i < kFitParameterCount; ++i)
      if (fixed(i)) std::printf(" %s %s %s;", FitParameterName(i), Number(values8[i]).c_str(), i < 4 ? "meV" : "cm^-3");
    std::printf("\n%s data; material %s, statistics %s, gD %s, gA %s, Hall factor %s\n", electrons ? "n(T)" : "p(T)",
                request.choice.material.name.c_str(), StatisticsName(request.choice.statistics),
                Number(request.choice.DonorDegeneracy()).c_str(), Number(request.choice.AcceptorDegeneracy()).c_str(),
                Number(options.hallFactor).c_str());
    std::printf("\nreduced chi-square %s, %d iterations, %s\n", Number(result.chi2Reduced).c_str(), result.iterations,
                result.converged ? "converged" : "NOT converged");
    if (result.uncertaintiesGiven) std::printf("goodness of fit %s\n", Number(result.goodness).c_str());
    if (!result.goodnessNote.empty()) std::printf("%s\n", result.goodnessNote.c_str());
  }
  return result.converged && result.AllDetermined() ? 0 : kExitNotDetermined;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carrier-fit: %s\n", e.what());
    return 1;
  }
}
