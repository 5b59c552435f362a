// carrier-fit: dopant energies and densities, and the lattice mobilities and Hall
// factors, fitted to measured n(T) or p(T), RH(T), rho(T) and the Hall mobility,
// without a window. Prints the table of fitted values (or JSON).
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/carrier_fit_help.h"
#include "cli/carrier_fit_report.h"
#include "cli/model_choice_options.h"
#include "cli/option_checks.h"
#include "cli/program_output.h"
#include "cli/programs.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_language.h"
#include "simulation/base/user_text.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"
#include "simulation/model/model_parameters.h"
#include "simulation/solver/neutrality_warning.h"

namespace {

using namespace carrier;

// Ends a run that printed its result although the fit did not converge or left a parameter
// undetermined.
constexpr int kExitNotDetermined = 1;
constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as a shell reports a Ctrl-C
// 8 x 2^20 = 8388608 bytes, the size limit RunFit hands to ReadSmallFile for the data file.
constexpr std::uint64_t kMaxDataBytes = 8u << 20;

const char kHelp[] =
    "Usage: carrier-fit DATA [--use LIST] [--fit LIST] [--Ed1 V ... --Na2 V]\n"
    "                   [--muL_n V] [--muL_p V] [--beta_n V] [--beta_p V]\n"
    "                   [--material M] [--statistics S] [--gD V] [--gA V]\n"
    "                   [--gap-narrowing G] [--mobility M] [--hall-factor R]\n"
    "                   [--holes] [--json [--residuals]] [--help] [--version]\n"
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
    "  --mobility M       scattering (the default with RH, rho or mu), arora or\n"
    "                     klaassen (silicon)\n"
    "  --hall-factor R    Hall factors of the model (R, RN,RP or mechanism), and\n"
    "                     the r of a density read from RH (1)\n"
    "  --holes            bare columns hold p, not n\n"
    "  --json             print JSON instead of the table\n"
    "  --residuals        with --json, also the residuals as minimised and their\n"
    "                     temperatures\n"
    "  --help             show this text\n"
    "  --version          show the program's version\n"
    "\n"
    "Energies are kept within 0-1000 meV, densities within 1E8-1E22 cm^-3,\n"
    "mobilities within 1-1E6 cm^2/Vs, exponents within 0-5, Hall factors within\n"
    "0.5-2.5; a parameter that ends on such a bound is reported as not\n"
    "determined. The output names every fixed parameter, the material,\n"
    "statistics, gD, gA and Hall factor used. With sigma for every point it gives\n"
    "the goodness of fit (the probability of a chi-square this large) and warns on\n"
    "standard error below 0.001; without, the reduced chi-square has no absolute\n"
    "scale.\n"
    "\n"
    "Exit status: 0 a converged fit that determines every parameter, 1 no\n"
    "convergence, a parameter at a bound or one the data cannot determine, 2 bad\n"
    "options or data, 3 standard output cannot be written.\n";

constexpr const char* kProgram = "carrier-fit";

int Usage(const std::string& line) { return SayAndEnd(kProgram, line, kExitUsage); }

// The values a fit starts from: those given; a fitted one not given from
// FitStartValue; the others 0, but Ed1 at the window's 39 meV.
EnteredParameters StartValues(const std::vector<double>& given, const std::vector<int>& fitted) {
  // Energies and densities that are neither fitted nor given stay at these zeros; Ed1 is the
  // exception, set on the next line.
  EnteredParameters start{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  start.Ed1 = 39;
  // Set takes both places a parameter can live in, the entered values and the model choice. Dopant
  // parameters go into the first, so this choice is filled by nothing and dropped.
  ModelChoice unused;
  const std::vector<const ModelParameter*>& parameters = FittableParameters();
  // The defaults go in first and the typed values after them, so a typed value wins. With --fit
  // Ed1,Nd1 --Nd1 2E15, both get FitStartValue here, then Nd1 becomes 2E15 below. The at() checks
  // the index once, before the unchecked access on the line after it.
  for (int i : fitted)
    if (parameters.at(static_cast<std::size_t>(i))->kind == ParameterKind::kDopant)
      parameters[static_cast<std::size_t>(i)]->Set(start, unused, FitStartValue(i));
  // NaN marks a value not given, so a typed 0 still counts and replaces the 39 of Ed1.
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i]->kind == ParameterKind::kDopant && !std::isnan(given[i]))
      parameters[i]->Set(start, unused, given[i]);
  return start;
}

// The options as typed.
struct FitOptions {
  // The texts stay unparsed until the Read functions below, so each can word its own problem. An
  // empty text means the option was not typed.
  bool help = false, version = false, json = false, residuals = false, holes = false;
  std::string data, fit, use, material, statistics, gD, gA, hallFactor, gapNarrowing, mobility;
  // Has a slot for each fittable parameter, the Hall factors too, although they get no option and
  // their slots stay empty. CLI11 holds references to these strings, so the vector must not be
  // resized once DeclareOptions has run.
  std::vector<std::string> values = std::vector<std::string>(FittableParameters().size());  // by fit index
};

// Binds each option to a member of `o` by reference. `o` must therefore stay in place for as long
// as the app may write to it.
void DeclareOptions(CLI::App& app, FitOptions& o) {
  // Called without a name, this removes the help flag CLI11 adds by itself, which would clash with
  // the --help declared below.
  app.set_help_flag();
  // Leftover arguments are collected in remaining() instead of being thrown as a parse error, so
  // that Main can report them in its own words.
  app.allow_extras();
  app.add_flag("--help,-h", o.help);
  app.add_flag("--version", o.version);
  app.add_flag("--json", o.json);
  app.add_flag("--residuals", o.residuals);
  app.add_flag("--holes", o.holes);
  app.add_option("data", o.data);
  app.add_option("--fit", o.fit);
  app.add_option("--use", o.use);
  app.add_option("--mobility", o.mobility);
  app.add_option("--material", o.material);
  app.add_option("--statistics", o.statistics);
  app.add_option("--gD", o.gD);
  app.add_option("--gA", o.gA);
  app.add_option("--gap-narrowing", o.gapNarrowing);
  app.add_option("--hall-factor", o.hallFactor);
  // r_n and r_p come from --hall-factor.
  for (std::size_t i = 0; i < FittableParameters().size(); ++i)
    if (FittableParameters()[i]->kind != ParameterKind::kHallFactor)
      app.add_option(std::string("--") + FittableParameters()[i]->name, o.values[i]);
}

// Each item of a comma-separated list through `read`; false at the first it refuses.
template <typename Read>
bool ForEachListItem(const std::string& list, Read read) {
  // The added comma ends the last item like the others. "RH,rho" becomes "RH,rho,", `read` gets
  // "RH" and then "rho", and the loop stops on the empty rest. Items are not trimmed, and
  // "RH,,rho" passes an empty item in the middle. Items accepted before a refused one have already
  // taken effect.
  std::string rest = list + ",";
  for (std::size_t comma; (comma = rest.find(',')) != std::string::npos; rest.erase(0, comma + 1))
    if (!read(rest.substr(0, comma))) return false;
  return true;
}

// --fit and --use into the request; false with the problem.
bool ReadLists(const FitOptions& o, FitRequest& request, std::string& problem) {
  // Without --fit the list stays empty, which RunFit takes as the sign to choose the parameters by
  // the data. The same holds for --use below.
  if (!o.fit.empty() && !ForEachListItem(o.fit, [&](const std::string& name) {
        const int index = FitParameterIndex(name);
        if (index >= 0) request.fitted.push_back(index);
        return index >= 0;
      })) {
    // The accepted names are gathered from FittableParameters, so the message follows that table
    // when it changes.
    std::string names;
    for (const ModelParameter* p : FittableParameters()) names += std::string(names.empty() ? "" : " ") + p->name;
    problem = "--fit '" + Excerpt(o.fit) + "': not a list of " + names;
    return false;
  }
  if (!o.use.empty() && !ForEachListItem(o.use, [&](const std::string& name) {
        // Left without a value until ParseMeasuredQuantity accepts the name; it is not read
        // otherwise.
        MeasuredQuantity q;
        const bool known = ParseMeasuredQuantity(name, q);
        if (known) request.quantities.push_back(q);
        return known;
      })) {
    problem = "--use '" + Excerpt(o.use) + "': not a list of n, p, RH, rho, mu";
    return false;
  }
  return true;
}

// The values given one by one (NaN where none), each within its rule.
bool ReadGivenValues(const FitOptions& o, std::vector<double>& given, std::string& problem) {
  // Zero is a value a user may type, so NaN stands for "not given". StartValues and ReadChoice
  // both test for it.
  given.assign(FittableParameters().size(), std::nan(""));
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (o.values[i].empty()) continue;
    const ModelParameter& p = *FittableParameters()[i];
    const std::string option = std::string("--") + p.name;
    // The rule belongs to the parameter, so energies, densities and transport values are each held
    // to their own range. The first value refused ends the loop and leaves its text in `problem`.
    if (!RuledValue(option.c_str(), o.values[i], *p.rule, given[i], problem)) return false;
  }
  return true;
}

// The model's choice, with the lattice mobilities given; the factor of a density read from RH.
bool ReadChoice(const FitOptions& o, const std::vector<double>& given, FitRequest& request,
                MeasuredDataOptions& options, std::string& problem) {
  // The choice is read before the typed transport values are set, so those are laid over the
  // material and model chosen here. The two empty texts fill places for which carrier-fit declares
  // no option.
  if (!ReadModelChoice(
          ModelChoiceTexts{o.material, o.statistics, o.gD, o.gA, "", "", o.gapNarrowing, o.mobility, o.hallFactor},
          request.choice, problem))
    return false;
  // The counterpart of the unused choice in StartValues: transport parameters are set in
  // request.choice, and this side of Set is discarded.
  EnteredParameters unused;
  for (std::size_t i = 0; i < given.size(); ++i) {
    const ModelParameter& p = *FittableParameters()[i];
    if (p.kind == ParameterKind::kTransport && !std::isnan(given[i])) p.Set(unused, request.choice, given[i]);
  }
  options.headerlessIsHoles = o.holes;
  // A density read from RH takes the electrons' factor where RH < 0; one factor is the usual case.
  if (!o.hallFactor.empty() && !request.choice.hallFactorByMechanism) options.hallFactor = request.choice.hallFactorN;
  return true;
}

// Reads the data, fills the request's defaults and fits.
FitReport RunFit(const FitOptions& o, FitRequest request, const MeasuredDataOptions& options,
                 const std::vector<double>& given) {
  // The steps depend on one another. The data must be parsed before any default can be chosen, the
  // quantities come before the fitted parameters because DefaultFitParameters is given them, and
  // the start values need the final list of fitted ones.
  FitReport report;
  const MeasuredData measured = ParseMeasuredData(
      ReadSmallFile(o.data, UserText("carrier", "測定データを開けませんでした。"), kMaxDataBytes), o.data, options);
  report.electrons = measured.electrons;
  report.summary = MeasuredDataSummary(measured);
  // Columns that no quantity took are passed on by name, so that the JSON can list what was
  // ignored.
  for (const ExtraColumn& e : measured.extra) report.unused.push_back(e.name);
  if (request.quantities.empty()) request.quantities = DefaultFitQuantities(measured);
  if (request.fitted.empty()) request.fitted = DefaultFitParameters(measured.electrons, request.quantities);
  request.start = StartValues(given, request.fitted);
  // Must come before the move below, which empties `request`. The report then holds the request
  // with its defaults filled in, and the printers rely on that to tell fitted from fixed.
  report.result = FitDopants(measured, request);
  report.request = std::move(request);
  report.hallFactor = options.hallFactor;
  return report;
}

// Ctrl-C asks the fit to stop at its next evaluation of the model, so that the
// program can say what happened; nothing is written after a stop.
std::atomic<bool> stopRequested{false};
// A signal handler may touch an atomic only if it takes no lock. Otherwise it could interrupt the
// holder of that lock and wait for ever.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
// Sets the flag and nothing more. The request carries a pointer to it, and Main turns the
// resulting FitCancelled into status 130.
void AskTheFitToStop(int) { stopRequested.store(true); }

// Parses, checks, fits and prints, and returns the exit status. Exceptions not caught here go up
// to RunCarrierFit.
int Main(int argc, char** argv) {
  // Installed before any work, so a Ctrl-C while the data are still being read is remembered and
  // acted on once the fit looks at the flag.
  std::signal(SIGINT, AskTheFitToStop);
  // Must precede the first message, because the help text and each UserText depend on the language
  // set here.
  UseLanguage(LanguageOfEnvironment());
  CLI::App app("carrier-fit");
  FitOptions o;
  DeclareOptions(app, o);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return Usage(ParseProblem(e));
  }
  // Asked before the other checks, so --help works beside a stray argument or without a data file.
  // With both flags the help is printed and the version is not.
  if (o.help || o.version) {
    const char* help = CurrentUserLanguage() == UserLanguage::kJapanese ? kFitHelpJapanese : kHelp;
    std::fputs(o.help ? help : "carrier-fit " CARRIERSIM_VERSION "\n", stdout);
    return FinishOutput(kProgram, 0);
  }
  // One positional is declared, so in "a.csv b.csv" the second name ends up in remaining().
  // Unknown options land there too.
  if (!app.remaining().empty())
    return Usage(LeftOverArgument(Excerpt(app.remaining().front()),
                                  UserText("carrier", "carrier-fit が当てはめるデータファイルは一度に一つです")));
  if (const std::string empty = EmptyOptionValue(app); !empty.empty()) return Usage(empty);
  if (o.data.empty()) return Usage("no data file given (see --help)");

  FitRequest request;
  MeasuredDataOptions options;
  std::vector<double> given;
  std::string problem;
  // The order matters: ReadChoice uses the numbers ReadGivenValues has put into `given`. The first
  // failure stops the chain, and its problem is the one reported.
  if (!ReadLists(o, request, problem) || !ReadGivenValues(o, given, problem) ||
      !ReadChoice(o, given, request, options, problem))
    return Usage(problem);
  FitReport report;
  // The flag has static storage, so this pointer stays valid while the request is moved into
  // RunFit and on into the report.
  request.stop = &stopRequested;
  try {
    // `request` is moved from here on; later code must use report.request.
    report = RunFit(o, std::move(request), options, given);
    report.withResiduals = o.residuals;
  } catch (const CommandError& e) {
    // A CommandError raised while reading the data or fitting ends with the usage status, the one
    // the help gives for bad options or data.
    return Usage(OneLineMessage(e));
  } catch (const FitCancelled&) {
    std::fprintf(stderr, "carrier-fit: %s\n",
                 UserText("carrier", "Ctrl-C でフィットを中止しました。何も書き出していません。").c_str());
    return kExitInterrupted;
  }
  const FitResult& result = report.result;
  // This and the other warnings go to standard error, so that JSON on standard output can still be
  // parsed.
  if (result.PoorFit())
    std::fprintf(stderr, "carrier-fit: %s%s\n", WarningLabel().c_str(), result.goodnessNote.c_str());
  for (const std::string& w : result.warnings)
    std::fprintf(stderr, "carrier-fit: %s%s\n", WarningLabel().c_str(), w.c_str());
  std::fputs(UnmetBalanceLines(result.unmetBalance, report.request.choice.IsDefault()).c_str(), stderr);
  if (o.json)
    PrintFitJson(report);
  else
    PrintFitTable(report);
  // Both conditions are needed for 0: a fit that converged but left one parameter undetermined
  // ends with 1. The result has been printed in either case.
  return FinishOutput(kProgram, result.converged && result.AllDetermined() ? 0 : kExitNotDetermined);
}

}  // namespace

// The outermost guard. An exception Main did not handle becomes one line on standard error and
// status 1 instead of ending the process by std::terminate.
int RunCarrierFit(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carrier-fit: %s\n", e.what());
    return 1;
  }
}
