#pragma once
// Fitting dopant energies and densities, and the lattice mobilities and Hall
// factors, to what a Hall measurement gives: n(T) or p(T), RH(T), rho(T) and the
// Hall mobility, alone or together. Weighted least squares with GSL's
// trust-region solver (gsl_multifit_nlinear), the model solved at the measured
// temperatures by the same solver as a Run, once per temperature for every
// quantity.
//
// Residuals: ln(model / measured) for the density, rho and mu, times
// measured / sigma where sigma is given. RH changes sign where both carriers
// conduct, where a logarithm cannot follow it: with sigma_RH the signed
// difference over sigma_RH; without, asinh(RH / s) - asinh(RHmeasured / s) with s
// 5 % of the median measured |RH|, which is ln|RH| (up to a constant) for the
// points far from the sign change and stays finite and smooth through it.
//
// Each parameter is bounded by a smooth change of variable, so that the solver
// needs no bounds of its own: energies 0..1000 meV (E = 500 (1 + tanh u)),
// densities 1e8..1e22 cm^-3 (log10 N = 15 + 7 tanh u), lattice mobilities
// 1..1e6 cm^2/Vs, their exponents 0..5, Hall factors 0.5..2.5.
#include <atomic>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "simulation/base/series_points.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"
#include "simulation/state.h"

namespace carrier {

// The fit's parameters by index: the parameter table's fittable ones in its order
// (FittableParameters, model_parameters.h).
int FitParameterCount();
const char* FitParameterName(int index);
int FitParameterIndex(const std::string& name);  // -1 when unknown
const char* FitParameterUnit(int index);         // "meV", "cm^-3", "cm^2/Vs", ""
bool IsTransportParameter(int index);

// What a fit varies when nobody says: the level and density of the first donor for
// n(T), of the first acceptor for p(T); with a transport quantity, also the
// lattice mobility of that carrier.
std::vector<int> DefaultFitParameters(bool electrons);
std::vector<int> DefaultFitParameters(bool electrons, const std::vector<MeasuredQuantity>& quantities);
// The density when the data have one, else every quantity they have.
std::vector<MeasuredQuantity> DefaultFitQuantities(const MeasuredData& data);
// Where a fitted parameter starts when no value is given: 39 meV, 1E16 cm^-3 (the
// window's first donor). Every density not given and not fitted is 0: no dopant
// nobody asked for.
double FitStartValue(int index);

// Start values read off the data, for a fitted level or density whose field
// holds 0: the density of the measured plateau (the density column, else
// r/(q|RH|) where RH keeps the majority's sign), and the level from the
// Arrhenius slope of the freeze-out below it, ln n ~ -E/(2kT) as for a weakly
// compensated crystal. 0 where the data do not show it (no plateau, fewer than
// three points frozen out).
struct DataStartValues {
  double densityCm3 = 0;
  double levelMeV = 0;
};
DataStartValues StartValuesFromData(const MeasuredData& data);

// A fit whose goodness is below this is flagged: the model does not describe the
// data within their uncertainties (an outlier, a wrong sigma, a missing species).
constexpr double kLowestGoodness = 1e-3;

struct FitRequest {
  EnteredParameters start;  // meV and cm^-3: the fitted ones start here, the rest stay
  std::vector<int> fitted;  // indices into Ed1..r_p
  // The transport's start values are its material's and Hall factors; a
  // transport quantity without a mobility model uses the scattering one.
  ModelChoice choice;
  int maxIterations = 200;
  std::vector<MeasuredQuantity> quantities;  // empty: DefaultFitQuantities
  // Looked at before every evaluation of the model: once true, the fit stops
  // and FitDopants throws FitCancelled. The flag must outlive the fit.
  const std::atomic<bool>* stop = nullptr;
  // After every step of the solver, on the fit's thread: the step's number and
  // the sum of the squared residuals there.
  std::function<void(int step, double chi2)> progress;
};

// What FitDopants throws when its request's stop flag was set: nothing was fitted.
class FitCancelled : public std::runtime_error {
 public:
  FitCancelled() : std::runtime_error("the fit was cancelled") {}
};

// One measured quantity as fitted: the model at each measured point.
struct FittedSeries {
  MeasuredQuantity quantity = MeasuredQuantity::kDensity;
  std::vector<ChartPoint> measured;  // T, value
  std::vector<ChartPoint> model;     // T, the model's value
  std::vector<double> residuals;     // as minimised
};

struct FittedValue {
  int index = 0;
  double value = 0;          // meV or cm^-3
  double standardError = 0;  // same unit; 0 where not determined
  bool determined = true;
  bool atBound = false;  // ended on an end of its range: not determined
  std::string note;      // why not determined, in words
  // The same in English, and as a code that stays ("at_bound", "not_distinguishable",
  // "stuck_at_bound", "correlated"): what a batch program's JSON says, whatever the locale.
  std::string noteEnglish, noteCode;
  // Where a crystal of the material can physically have the value (transport
  // parameters only; both 0 where there is none), and whether the fit left it.
  double physicalLowest = 0, physicalHighest = 0;
  bool outsidePhysicalRange = false;
};

struct FitResult {
  // Stopped by its convergence test, with no parameter at an end of its range.
  bool converged = false;
  bool stoppedByTest = false;  // the convergence test alone, bounds aside
  int iterations = 0;
  double chi2Reduced = 0;
  // Every point had its uncertainty: then chi-square has an absolute scale, and the
  // goodness is the probability of one this large for the degrees of freedom.
  bool uncertaintiesGiven = false;
  double goodness = 0;       // NaN without uncertainties
  std::string goodnessNote;  // in words: a poor fit, or what chi2Reduced means without uncertainties
  std::string goodnessNoteEnglish;
  std::string goodnessCode;  // "poor_fit", "no_absolute_scale" or ""
  bool PoorFit() const { return uncertaintiesGiven && goodness < kLowestGoodness; }
  std::vector<FittedValue> parameters;           // in the order of request.fitted
  std::vector<std::vector<double>> correlation;  // same order; NaN where undetermined
  EnteredParameters values;                      // the start with the fitted values put in
  ModelChoice choice;                            // the request's with the fitted transport values put in
  std::vector<FittedSeries> series;              // per quantity used, in the request's order
  std::vector<ChartPoint> curve;                 // the model's density at each measured T (density fitted)
  UnmetBalance unmetBalance;                     // measured temperatures where that model is not neutral
  std::string modelNote;                         // in words, empty where every one is
  std::string modelNoteEnglish;
  std::vector<double> residuals;  // every series' residuals, in order
  std::vector<double> residualT;  // their temperatures
  // What the fit says of its own model, in words: a transport value outside its
  // physical range, a trend in the residuals the model misses. Each is a warning;
  // the fit may have converged all the same.
  std::vector<std::string> warnings;
  std::vector<std::string> warningsEnglish;
  std::vector<std::string> warningCodes;  // "outside_physical_range", "misses_trend"
  bool AllDetermined() const;
};

// The values a crystal of `choice`'s material can have for a transport parameter
// (muL_n ... r_p): the material's own range, or its source value +-15 % (mobility)
// and +-0.5 (exponent); the Hall factors 1 to 2. false for any other parameter.
bool PhysicalRange(const ModelChoice& choice, int index, double& lowest, double& highest);

// Wald and Wolfowitz's runs test on the signs of `residuals` (in the order of
// `temperatures`, ascending): true where they change sign so seldom that the
// chance of as few runs is below 0.5 % (at least 8 points); then `from` and `to`
// bound the longest run of one sign, where the model misses the data's trend.
bool MissesATrend(const std::vector<double>& temperatures, const std::vector<double>& residuals, double& from,
                  double& to);

// A catalogue text (a UserTextSource) filled in the user's language and in English.
void SayInBoth(const char* source, std::initializer_list<std::string> values, std::string& text, std::string& english);

// Throws CommandError for a request that cannot be fitted (nothing to fit, fewer
// points than parameters, a start value outside the bounds), FitCancelled when
// the request's stop flag ends it.
FitResult FitDopants(const MeasuredData& data, const FitRequest& request);

}  // namespace carrier
