// carrier-fit: dopant energies and densities, and the lattice mobilities and Hall
// factors, fitted to measured n(T) or p(T), RH(T), rho(T) and the Hall mobility,
// without a window. Prints the table of fitted values (or JSON).
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/model_choice_options.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_language.h"
#include "simulation/base/user_text.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"
#include "simulation/solver/neutrality_warning.h"

namespace {

using namespace carrier;

constexpr int kExitNotDetermined = 1;
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 3;  // standard output took not everything written to it
constexpr std::uint64_t kMaxDataBytes = 8u << 20;

const char kHelp[] =
    "Usage: carrier-fit DATA [--use LIST] [--fit LIST] [--Ed1 V ... --Na2 V]\n"
    "                   [--muL_n V] [--muL_p V] [--beta_n V] [--beta_p V]\n"
    "                   [--material M] [--statistics S] [--gD V] [--gA V]\n"
    "                   [--gap-narrowing G] [--mobility M] [--hall-factor R]\n"
    "                   [--holes] [--json] [--help] [--version]\n"
    "\n"
    "Fits dopant energies and densities, and lattice mobilities, to what a\n"
    "temperature-dependent Hall measurement gives: weighted least squares, the\n"
    "model solved at the measured temperatures by the same solver as the\n"
    "window's Run.\n"
    "\n"
    "  DATA               CSV with a header: T[K] and any of n or p [cm^-3],\n"
    "                     RH [cm^3/C] (either sign), rho [Ohm cm], mu [cm^2/Vs]\n"
    "                     (the Hall mobility), each with an optional uncertainty\n"
    "                     (sigma for the density, sigma_RH, sigma_rho, sigma_mu);\n"
    "                     other columns are ignored; an empty cell is a value not\n"
    "                     measured. Or 2-3 bare columns T, n[, sigma]. # starts a\n"
    "                     comment line\n"
    "  --use LIST         the quantities fitted, jointly, e.g. RH,rho (of n or p,\n"
    "                     RH, rho, mu). Without it: the density where the file\n"
    "                     has one (RH of one sign gives it, as 1/(q|RH|)), else\n"
    "                     every quantity it has. Residuals: ln(model/measured)\n"
    "                     (over sigma/measured where given); RH, which may change\n"
    "                     sign, by its difference over sigma_RH, or without sigma\n"
    "                     by asinh(RH/s), s 5% of the median measured |RH|\n"
    "  --fit LIST         the parameters to fit, e.g. Na1,Nd1,muL_p,beta_p (of Ed1\n"
    "                     Ed2 Ea1 Ea2 Nd1 Nd2 Na1 Na2, and with RH, rho or mu\n"
    "                     muL_n muL_p beta_n beta_p r_n r_p); the others keep\n"
    "                     their values. Without it: Ed1,Nd1 for n-type data,\n"
    "                     Ea1,Na1 for p-type, and with RH, rho or mu also muL of\n"
    "                     that carrier\n"
    "  --Ed1 V ...        start values of the fitted ones and values of the fixed\n"
    "                     ones, meV and cm^-3. A density not given is 0 (no such\n"
    "                     dopant); an energy not given is 0 but Ed1, 39 meV; a\n"
    "                     fitted one not given starts at 39 meV or 1E16 cm^-3\n"
    "  --muL_n V ...      lattice mobility at 300 K (cm^2/Vs) and its exponent\n"
    "                     (muL = muL_300 (T/300)^-beta): start or fixed values;\n"
    "                     the material's by default\n"
    "  --material, --statistics, --gD, --gA, --gap-narrowing   as for\n"
    "                     carrier-sweep (the narrowing follows the fitted densities)\n"
    "  --mobility M       scattering (the default with RH, rho or mu) or arora\n"
    "  --hall-factor R    Hall factors of the model (R, RN,RP or mechanism), and\n"
    "                     the r of a density read from RH (1)\n"
    "  --holes            bare columns hold p, not n\n"
    "  --json             print JSON instead of the table\n"
    "  --help             show this text\n"
    "  --version          show the program's version\n"
    "\n"
    "Energies are kept within 0-1000 meV, densities within 1E8-1E22 cm^-3,\n"
    "mobilities within 1-1E6 cm^2/Vs, exponents within 0-5, Hall factors within\n"
    "0.5-2.5; a\n"
    "parameter that ends on such a bound is reported as not determined. The\n"
    "output names every fixed parameter, the material, statistics, gD, gA and Hall\n"
    "factor used. With sigma for every point it gives the goodness of fit (the\n"
    "probability of a chi-square this large) and warns on standard error below\n"
    "0.001; without, the reduced chi-square has no absolute scale.\n"
    "Exit status: 0 a converged fit that determines every parameter, 1 no\n"
    "convergence, a parameter at a bound or one the data cannot determine, 2 bad\n"
    "options or data, 3 standard output cannot be written.\n";

int Usage(const std::string& line) {
  std::fprintf(stderr, "carrier-fit: %s\n", line.c_str());
  return kExitUsage;
}

std::string Number(double v) { return FormatPrintfG(v); }

// The values a fit starts from: those given; a fitted one not given from
// FitStartValue; the others 0, but Ed1 at the window's 39 meV.
EnteredParameters StartValues(const double (&given)[kAllFitParameterCount], const std::vector<int>& fitted) {
  double v[kFitParameterCount] = {39, 0, 0, 0, 0, 0, 0, 0};
  for (int i : fitted)
    if (i < kFitParameterCount) v[i] = FitStartValue(i);
  for (int i = 0; i < kFitParameterCount; ++i)
    if (!std::isnan(given[i])) v[i] = given[i];
  return EnteredParameters{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 0, 0};
}

// muL_n .. r_p as the fitted choice holds them.
double TransportValue(const ModelChoice& c, int i) {
  const CarrierTransportParameters& t = i % 2 == 0 ? c.material.electronTransport : c.material.holeTransport;
  if (i < 10) return t.latticeMobility300;
  if (i < 12) return t.latticeExponent;
  return i == 12 ? c.hallFactorN : c.hallFactorP;
}

int Main(int argc, char** argv) {
  UseLanguage(LanguageOfEnvironment());
  CLI::App app("carrier-fit");
  app.set_help_flag();
  app.allow_extras();
  bool help = false, version = false, json = false, holes = false;
  std::string data, fit, use, material, statistics, gD, gA, hallFactor, gapNarrowing, mobility;
  std::string values[kAllFitParameterCount];
  app.add_flag("--help,-h", help);
  app.add_flag("--version", version);
  app.add_flag("--json", json);
  app.add_flag("--holes", holes);
  app.add_option("data", data);
  app.add_option("--fit", fit);
  app.add_option("--use", use);
  app.add_option("--mobility", mobility);
  app.add_option("--material", material);
  app.add_option("--statistics", statistics);
  app.add_option("--gD", gD);
  app.add_option("--gA", gA);
  app.add_option("--gap-narrowing", gapNarrowing);
  app.add_option("--hall-factor", hallFactor);
  // r_n and r_p come from --hall-factor.
  for (int i = 0; i < kAllFitParameterCount - 2; ++i)
    app.add_option(std::string("--") + FitParameterName(i), values[i]);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return Usage(std::string(e.what()) + " (see --help)");
  }
  if (help || version) {
    std::fputs(help ? kHelp : "carrier-fit " CARRIERSIM_VERSION "\n", stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "carrier-fit: cannot write to standard output: %s\n", std::strerror(errno));
    return kExitOutput;
  }
  if (!app.remaining().empty()) return Usage("unknown option '" + Excerpt(app.remaining().front()) + "' (see --help)");
  if (data.empty()) return Usage("no data file given (see --help)");

  FitRequest request;
  if (!fit.empty()) {
    std::string rest = fit + ",";
    for (std::size_t comma; (comma = rest.find(',')) != std::string::npos; rest.erase(0, comma + 1)) {
      const int index = FitParameterIndex(rest.substr(0, comma));
      if (index < 0)
        return Usage("--fit '" + Excerpt(fit) +
                     "': not a list of Ed1 Ed2 Ea1 Ea2 Nd1 Nd2 Na1 Na2 muL_n muL_p beta_n beta_p r_n r_p");
      request.fitted.push_back(index);
    }
  }
  if (!use.empty()) {
    std::string rest = use + ",";
    for (std::size_t comma; (comma = rest.find(',')) != std::string::npos; rest.erase(0, comma + 1)) {
      MeasuredQuantity q;
      if (!ParseMeasuredQuantity(rest.substr(0, comma), q))
        return Usage("--use '" + Excerpt(use) + "': not a list of n, p, RH, rho, mu");
      request.quantities.push_back(q);
    }
  }
  double given[kAllFitParameterCount];
  for (int i = 0; i < kAllFitParameterCount; ++i) {
    given[i] = std::nan("");
    if (values[i].empty()) continue;
    const ValueKind kind = i < 4    ? ValueKind::kEnergyMeV
                           : i < 8  ? ValueKind::kDensityCm3
                           : i < 10 ? ValueKind::kMobility
                                    : ValueKind::kExponent;
    std::string wrong;
    const std::string option = std::string("--") + FitParameterName(i);
    if (!RuledValue(option.c_str(), values[i], kind, given[i], wrong)) return Usage(wrong);
  }
  std::string problem;
  if (!ReadModelChoice(ModelChoiceTexts{material, statistics, gD, gA, "", "", gapNarrowing, mobility, hallFactor},
                       request.choice, problem))
    return Usage(problem);
  for (int i = kFitParameterCount; i < kAllFitParameterCount - 2; ++i) {
    if (std::isnan(given[i])) continue;
    CarrierTransportParameters& t =
        i % 2 == 0 ? request.choice.material.electronTransport : request.choice.material.holeTransport;
    (i < 10 ? t.latticeMobility300 : t.latticeExponent) = given[i];
  }
  MeasuredDataOptions options;
  options.headerlessIsHoles = holes;
  // A density read from RH takes the electrons' factor where RH < 0; one factor is the usual case.
  if (!hallFactor.empty() && !request.choice.hallFactorByMechanism) options.hallFactor = request.choice.hallFactorN;

  FitResult result;
  bool electrons = true;
  std::string summary;
  std::vector<std::string> unused;
  try {
    const MeasuredData measured = ParseMeasuredData(
        ReadSmallFile(data, UserText("carrier", "測定データを開けませんでした。"), kMaxDataBytes), data, options);
    electrons = measured.electrons;
    summary = MeasuredDataSummary(measured);
    for (const ExtraColumn& e : measured.extra) unused.push_back(e.name);
    if (request.quantities.empty()) request.quantities = DefaultFitQuantities(measured);
    if (request.fitted.empty()) request.fitted = DefaultFitParameters(electrons, request.quantities);
    request.start = StartValues(given, request.fitted);
    result = FitDopants(measured, request);
  } catch (const CommandError& e) {
    return Usage(OneLineMessage(e));
  }
  const double values8[kFitParameterCount] = {result.values.Ed1, result.values.Ed2, result.values.Ea1,
                                              result.values.Ea2, result.values.Nd1, result.values.Nd2,
                                              result.values.Na1, result.values.Na2};
  const bool transport = result.choice.TransportOn();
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
    out["quantities"] = nlohmann::json::array();
    for (MeasuredQuantity q : request.quantities) out["quantities"].push_back(MeasuredQuantityName(q, electrons));
    out["mobility"] = MobilityModelName(result.choice.mobility);
    out["unused_columns"] = unused;
    out["material"] = request.choice.material.name;
    out["statistics"] = StatisticsName(request.choice.statistics);
    out["gD"] = request.choice.DonorDegeneracy();
    out["gA"] = request.choice.AcceptorDegeneracy();
    out["gap_narrowing"] = GapNarrowingName(request.choice.gapNarrowing);
    out["hall_factor"] = options.hallFactor;
    out["fixed"] = nlohmann::json::object();
    for (int i = 0; i < kFitParameterCount; ++i)
      if (fixed(i)) out["fixed"][FitParameterName(i)] = values8[i];
    if (transport)
      for (int i = kFitParameterCount; i < kAllFitParameterCount; ++i)
        if (fixed(i)) out["fixed"][FitParameterName(i)] = TransportValue(result.choice, i);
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
    std::printf("\nfixed:");
    for (int i = 0; i < kFitParameterCount; ++i)
      if (fixed(i)) std::printf(" %s %s %s;", FitParameterName(i), Number(values8[i]).c_str(), i < 4 ? "meV" : "cm^-3");
    if (transport)
      for (int i = kFitParameterCount; i < kAllFitParameterCount; ++i)
        if (fixed(i))
          std::printf(" %s %s %s;", FitParameterName(i), Number(TransportValue(result.choice, i)).c_str(),
                      FitParameterUnit(i));
    std::string used;
    for (MeasuredQuantity q : request.quantities)
      used += std::string(used.empty() ? "" : ",") + MeasuredQuantityName(q, electrons);
    std::printf("\n%s-type data, fitted %s; material %s, statistics %s, gD %s, gA %s, Hall factor %s",
                electrons ? "n" : "p", used.c_str(), request.choice.material.name.c_str(),
                StatisticsName(request.choice.statistics), Number(request.choice.DonorDegeneracy()).c_str(),
                Number(request.choice.AcceptorDegeneracy()).c_str(), Number(options.hallFactor).c_str());
    if (transport) std::printf(", mobility %s", MobilityModelName(result.choice.mobility));
    std::printf("\n");
    std::printf("%s\n", summary.c_str());
    std::printf("\nreduced chi-square %s, %d iterations, %s\n", Number(result.chi2Reduced).c_str(), result.iterations,
                result.converged ? "converged" : "NOT converged");
    if (result.uncertaintiesGiven) std::printf("goodness of fit %s\n", Number(result.goodness).c_str());
    if (!result.goodnessNote.empty()) std::printf("%s\n", result.goodnessNote.c_str());
  }
  const int status = result.converged && result.AllDetermined() ? 0 : kExitNotDetermined;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "carrier-fit: cannot write to standard output: %s\n", std::strerror(errno));
  return kExitOutput;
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
