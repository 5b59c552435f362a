#pragma once
// Fitting dopant energies and densities to measured n(T) or p(T): weighted least
// squares on ln(density) with GSL's trust-region solver (gsl_multifit_nlinear),
// the model solved at the measured temperatures by the same solver as a Run.
// Energies (meV) are bounded to 0..1000 and densities (cm^-3) to 1e8..1e22 by a
// smooth change of variable (E = 500 (1 + tanh u), log10 N = 15 + 7 tanh v), so
// that densities stay positive and the solver needs no bounds of its own.
#include <string>
#include <vector>

#include "simulation/commands/series_points.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"
#include "simulation/state.h"

namespace carrier {

// Ed1 Ed2 Ea1 Ea2 Nd1 Nd2 Na1 Na2, as the fields and the result file order them.
constexpr int kFitParameterCount = 8;
const char* FitParameterName(int index);
int FitParameterIndex(const std::string& name);  // -1 when unknown

// What a fit varies when nobody says: the level and density of the first donor for
// n(T), of the first acceptor for p(T).
std::vector<int> DefaultFitParameters(bool electrons);
// Where a fitted parameter starts when no value is given: 39 meV, 1E16 cm^-3 (the
// window's first donor). Every density not given and not fitted is 0: no dopant
// nobody asked for.
double FitStartValue(int index);

// A fit whose goodness is below this is flagged: the model does not describe the
// data within their uncertainties (an outlier, a wrong sigma, a missing species).
constexpr double kLowestGoodness = 1e-3;

struct FitRequest {
  EnteredParameters start;  // meV and cm^-3: the fitted ones start here, the rest stay
  std::vector<int> fitted;  // indices into Ed1..Na2
  ModelChoice choice;
  int maxIterations = 200;
};

struct FittedValue {
  int index = 0;
  double value = 0;          // meV or cm^-3
  double standardError = 0;  // same unit; 0 where not determined
  bool determined = true;
  bool atBound = false;  // ended on an end of its range: not determined
  std::string note;      // why not determined, in words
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
  bool PoorFit() const { return uncertaintiesGiven && goodness < kLowestGoodness; }
  std::vector<FittedValue> parameters;           // in the order of request.fitted
  std::vector<std::vector<double>> correlation;  // same order; NaN where undetermined
  EnteredParameters values;                      // the start with the fitted values put in
  std::vector<ChartPoint> curve;                 // the model's density at each measured T
  UnmetBalance unmetBalance;                     // measured temperatures where that model is not neutral
  std::string modelNote;                         // in words, empty where every one is
  std::vector<double> residuals;                 // weighted ln(model / measured) per point
  bool AllDetermined() const;
};

// Throws CommandError for a request that cannot be fitted (nothing to fit, fewer
// points than parameters, a start value outside the bounds).
FitResult FitDopants(const MeasuredData& data, const FitRequest& request);

}  // namespace carrier
