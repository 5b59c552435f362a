#pragma once
// The least-squares problem of a dopant fit as GSL sees it: each parameter's
// bounded transform, the model solved at the measured temperatures, the weighted
// residuals and their Jacobian.
#include <array>
#include <cstddef>
#include <vector>

#include <gsl/gsl_matrix.h>
#include <gsl/gsl_vector.h>

#include "simulation/fit/dopant_fit.h"
#include "simulation/transport/mobility.h"

namespace carrier::fit_problem {

// How each parameter is bounded: value = centre + half tanh(u), or its log10.
struct Range {
  double centre, half;
  bool logarithmic;
  const char* unit;
  const char* low;
  const char* high;
};
Range RangeOf(int i);

double FromFree(int i, double u);
double ToFree(int i, double v);
bool Inside(int i, double v);
// d(value)/du, for the standard errors.
double Slope(int i, double u);

// Every parameter a fit may vary, in one place.
struct Values {
  EnteredParameters entered;
  ModelChoice choice;
};
double* Slot(Values& v, int i);
double Get(const Values& v, int i);

struct Solved {
  bool ok = false;
  bool unmet = false;
  double EF = 0;  // J
  double n = 0, p = 0;
};

// One carrier's mobility at every temperature, for the parameters of its
// transport it was computed with.
struct CarrierMobilities {
  bool ok = false;
  CarrierTransportParameters parameters;
  std::vector<CarrierMobility> atTemperatures;
};

// The transport at the solved densities. A mobility parameter changes one
// carrier's mobility alone: the other carrier's is kept, at the point the
// residuals or the Jacobian are taken about ([0]) and at the latest other ([1]).
struct TransportCache {
  bool ok = false;  // inputs hold for the solves kept
  std::vector<TransportInputs> inputs;
  std::array<CarrierMobilities, 2> electrons, holes;
  CarrierTransportParameters homeElectrons, homeHoles;  // at that point
  std::vector<TransportValues> values;                  // of the latest evaluation
};

struct Problem {
  const MeasuredData* data = nullptr;
  const FitRequest* request = nullptr;
  std::vector<MeasuredQuantity> quantities;
  ModelChoice choice;                           // with the mobility model a transport quantity needs
  std::vector<double> temperatures;             // every measured T once, ascending
  std::vector<std::vector<std::size_t>> where;  // per quantity and point: its index in temperatures
  double hallScale = 1;                         // s of the RH residual without sigma
  bool transport = false;
  // The solves of the last dopant values: mobility parameters alone change no density.
  bool cached = false;
  EnteredParameters cachedDopants;
  std::vector<Solved> solved;
  TransportCache transportCache;
  bool stopped = false;  // the request's stop flag was seen: the callbacks fail from then on
};

// Every measured temperature once, where each point finds it, and the scale of
// the RH residual without sigma.
void IndexTemperatures(Problem& p);

Values ValuesAt(const Problem& p, const gsl_vector* x);
// The model's value of each quantity at each of its measured points.
std::vector<std::vector<double>> ModelValues(Problem& p, const Values& v);
// GSL's callbacks: the weighted residuals, and their Jacobian by central differences.
int Residuals(const gsl_vector* x, void* params, gsl_vector* f);
int Jacobian(const gsl_vector* x, void* params, gsl_matrix* J);

}  // namespace carrier::fit_problem
