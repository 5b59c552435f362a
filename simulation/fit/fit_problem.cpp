#include "simulation/fit/fit_problem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "simulation/base/errors.h"
#include "simulation/model/material.h"
#include "simulation/model/model_parameters.h"
#include "simulation/model/si_parameters.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/transport/record_transport.h"

namespace carrier::fit_problem {

namespace {

constexpr double kSmallestModelValue = 1e-300;
constexpr double kJacobianStep = 1e-5;  // in the transformed variables
// s of the RH residual without sigma, as a share of the median measured |RH|: a
// point near the sign change is taken to be uncertain by about that much, as a
// Hall voltage's noise floor makes it, while the points well away from zero weigh
// as on a logarithmic scale.
constexpr double kHallScaleShare = 0.05;
// Below this many points per core a thread costs more than it saves.
constexpr std::size_t kPointsPerThread = 256;

// Works on [0, count) in contiguous parts, one per core, the first on the
// caller's thread; an exception in any part is thrown here once all are done.
void InParts(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t parts = std::min(cores, count / kPointsPerThread);
  if (parts <= 1) {
    work(0, count);
    return;
  }
  std::vector<std::exception_ptr> failures(parts);
  const auto part = [&](std::size_t k) {
    try {
      work(count * k / parts, count * (k + 1) / parts);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  std::size_t started = 1;
  try {
    for (; started < parts; ++started) helpers.emplace_back(part, started);
  } catch (const std::system_error&) {
    // No more threads to be had (none at all in a browser page): the caller does the rest.
  }
  part(0);
  for (std::size_t k = started; k < parts; ++k) part(k);
  for (std::thread& t : helpers) t.join();
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
}

}  // namespace

Range RangeOf(int i) {
  const ModelParameter& p = *FittableParameters().at(static_cast<std::size_t>(i));
  const FitBounds& b = p.fitBounds;
  return {(b.lowest + b.highest) / 2, (b.highest - b.lowest) / 2, b.logarithmic, p.unit, b.lowestText, b.highestText};
}

double FromFree(int i, double u) {
  const Range r = RangeOf(i);
  const double v = r.centre + r.half * std::tanh(u);
  return r.logarithmic ? std::pow(10.0, v) : v;
}
double ToFree(int i, double v) {
  const Range r = RangeOf(i);
  return std::atanh(((r.logarithmic ? std::log10(v) : v) - r.centre) / r.half);
}
bool Inside(int i, double v) {
  const Range r = RangeOf(i);
  const double x = r.logarithmic ? (v > 0 ? std::log10(v) : -1e300) : v;
  return x > r.centre - r.half && x < r.centre + r.half;
}
double Slope(int i, double u) {
  const Range r = RangeOf(i);
  const double sech2 = 1 - std::tanh(u) * std::tanh(u);
  return r.logarithmic ? FromFree(i, u) * std::log(10.0) * r.half * sech2 : r.half * sech2;
}

double* Slot(Values& v, int i) {
  return FittableParameters().at(static_cast<std::size_t>(i))->slot(v.entered, v.choice);
}
double Get(const Values& v, int i) { return *Slot(const_cast<Values&>(v), i); }

bool SameDopants(const EnteredParameters& a, const EnteredParameters& b) {
  return a.Ed1 == b.Ed1 && a.Ed2 == b.Ed2 && a.Ea1 == b.Ea1 && a.Ea2 == b.Ea2 && a.Nd1 == b.Nd1 && a.Nd2 == b.Nd2 &&
         a.Na1 == b.Na1 && a.Na2 == b.Na2;
}

Values ValuesAt(const Problem& p, const gsl_vector* x) {
  Values v{p.request->start, p.choice};
  for (std::size_t k = 0; k < p.request->fitted.size(); ++k) {
    const int i = p.request->fitted[k];
    *Slot(v, i) = FromFree(i, gsl_vector_get(x, k));
  }
  return v;
}

// Its storage stays for the next solve's values.
void ForgetTransport(TransportCache& cache) {
  cache.ok = false;
  for (CarrierMobilities& k : cache.electrons) k.ok = false;
  for (CarrierMobilities& k : cache.holes) k.ok = false;
}

void Solve(Problem& p, const Values& v) {
  if (p.cached && SameDopants(p.cachedDopants, v.entered)) return;
  const SIParameters si = ToSIParameters(v.entered, v.choice);
  // The gap narrowing follows the densities being fitted.
  MaterialConstants constants = ChosenConstants(v.choice, v.entered);
  p.solved.assign(p.temperatures.size(), Solved());
  // Each part starts without a guess: the guess saves work but changes no root.
  InParts(p.temperatures.size(), [&](std::size_t begin, std::size_t end) {
    SolverWorkingValues w;
    double guess = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = begin; i < end; ++i) {
      try {
        const ResultRecord r = SolveFermiLevel(si, constants, w, p.temperatures[i], guess);
        p.solved[i] = {true, w.balanceUnmet, w.EF, r.nT, r.pT};
        guess = w.EF;
      } catch (const CommandError&) {
        // A trial step beyond what the model can compute: a poor fit, not an end.
      }
    }
  });
  p.cached = true;
  p.cachedDopants = v.entered;
  ForgetTransport(p.transportCache);
}

bool SameTransport(const CarrierTransportParameters& a, const CarrierTransportParameters& b) {
  return a.latticeMobility300 == b.latticeMobility300 && a.latticeExponent == b.latticeExponent &&
         a.conductivityMass == b.conductivityMass;
}

// The kept mobilities of one carrier for its parameters, else the slot to compute
// them into (marked ok, its values still to come).
CarrierMobilities& MobilitiesFor(std::array<CarrierMobilities, 2>& kept, const CarrierTransportParameters& wanted,
                                 const CarrierTransportParameters& home, bool& known) {
  for (CarrierMobilities& k : kept)
    if (k.ok && SameTransport(k.parameters, wanted)) {
      known = true;
      return k;
    }
  known = false;
  CarrierMobilities& slot = kept[SameTransport(wanted, home) ? 0 : 1];
  slot.ok = true;
  slot.parameters = wanted;
  return slot;
}

// Transport at every temperature a transport quantity is measured at, once for
// all of them (RH and rho share their temperatures).
const std::vector<TransportValues>& TransportAtTemperatures(Problem& p, const Values& v) {
  std::vector<char> needed(p.temperatures.size(), 0);
  for (std::size_t q = 0; q < p.quantities.size(); ++q)
    if (p.quantities[q] != MeasuredQuantity::kDensity)
      for (std::size_t index : p.where[q]) needed[index] = p.solved[index].ok;
  TransportCache& cache = p.transportCache;
  const bool inputsKnown = cache.ok;
  std::optional<RecordTransport> transport;
  if (!inputsKnown) {
    cache.inputs.resize(p.temperatures.size());
    transport.emplace(v.entered, v.choice);
  }
  bool electronsKnown = false, holesKnown = false;
  CarrierMobilities& electrons =
      MobilitiesFor(cache.electrons, v.choice.material.electronTransport, cache.homeElectrons, electronsKnown);
  CarrierMobilities& holes = MobilitiesFor(cache.holes, v.choice.material.holeTransport, cache.homeHoles, holesKnown);
  electrons.atTemperatures.resize(p.temperatures.size());
  holes.atTemperatures.resize(p.temperatures.size());
  cache.ok = true;
  std::vector<TransportValues>& out = cache.values;
  out.resize(p.temperatures.size());
  try {
    InParts(p.temperatures.size(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        if (!needed[i]) continue;
        const Solved& s = p.solved[i];
        if (!inputsKnown) cache.inputs[i] = transport->InputsAt(p.temperatures[i], s.EF, s.n, s.p);
        const TransportInputs& in = cache.inputs[i];
        if (!electronsKnown) electrons.atTemperatures[i] = ComputeCarrierMobility(v.choice, in, true);
        if (!holesKnown) holes.atTemperatures[i] = ComputeCarrierMobility(v.choice, in, false);
        out[i] = CombineCarriers(v.choice, in, electrons.atTemperatures[i], holes.atTemperatures[i]);
      }
    });
  } catch (...) {
    ForgetTransport(p.transportCache);  // part-filled: nothing of it is kept
    throw;
  }
  return out;
}

std::vector<std::vector<double>> ModelValues(Problem& p, const Values& v) {
  Solve(p, v);
  static const std::vector<TransportValues> kNone;
  const std::vector<TransportValues>& transport = p.transport ? TransportAtTemperatures(p, v) : kNone;
  std::vector<std::vector<double>> out(p.quantities.size());
  for (std::size_t q = 0; q < p.quantities.size(); ++q) {
    for (std::size_t index : p.where[q]) {
      const Solved& s = p.solved[index];
      double value = std::numeric_limits<double>::quiet_NaN();
      if (s.ok) {
        const MeasuredQuantity quantity = p.quantities[q];
        value = quantity == MeasuredQuantity::kDensity           ? (p.data->electrons ? s.n : s.p)
                : quantity == MeasuredQuantity::kHallCoefficient ? transport[index].hallCoefficient
                : quantity == MeasuredQuantity::kResistivity     ? transport[index].rho
                                                                 : transport[index].hallMobility;
      }
      out[q].push_back(value);
    }
  }
  return out;
}

double Residual(const Problem& p, MeasuredQuantity q, const MeasuredPoint& m, double model) {
  if (q == MeasuredQuantity::kHallCoefficient) {
    if (!std::isfinite(model)) model = 0;
    if (m.sigma > 0) return (model - m.value) / m.sigma;
    return std::asinh(model / p.hallScale) - std::asinh(m.value / p.hallScale);
  }
  const double weight = m.sigma > 0 ? m.value / m.sigma : 1;
  if (!(model > kSmallestModelValue) || !std::isfinite(model))
    model = std::isinf(model) ? 1 / kSmallestModelValue : kSmallestModelValue;
  return weight * std::log(model / m.value);
}

namespace {

// The point the residuals or the Jacobian are taken about: its mobilities are the
// ones a shifted column of the other carrier comes back to.
void SetHome(Problem& p, const gsl_vector* x) {
  const Values home = ValuesAt(p, x);
  p.transportCache.homeElectrons = home.choice.material.electronTransport;
  p.transportCache.homeHoles = home.choice.material.holeTransport;
}

int EvaluateResiduals(const gsl_vector* x, Problem& p, gsl_vector* f) {
  // A failed evaluation ends GSL's driver at once; FitDopants tells why.
  if (p.stopped || (p.request->stop != nullptr && p.request->stop->load(std::memory_order_relaxed))) {
    p.stopped = true;
    return GSL_EBADFUNC;
  }
  const std::vector<std::vector<double>> model = ModelValues(p, ValuesAt(p, x));
  std::size_t row = 0;
  for (std::size_t q = 0; q < p.quantities.size(); ++q) {
    const std::vector<MeasuredPoint>& points = p.data->Series(p.quantities[q]);
    for (std::size_t i = 0; i < points.size(); ++i)
      gsl_vector_set(f, row++, Residual(p, p.quantities[q], points[i], model[q][i]));
  }
  return GSL_SUCCESS;
}

}  // namespace

int Residuals(const gsl_vector* x, void* params, gsl_vector* f) {
  Problem& p = *static_cast<Problem*>(params);
  SetHome(p, x);
  return EvaluateResiduals(x, p, f);
}

// Central differences with a step well above the solver's own tolerance.
int Jacobian(const gsl_vector* x, void* params, gsl_matrix* J) {
  const std::size_t n = J->size1, count = J->size2;
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> shifted(gsl_vector_alloc(count), gsl_vector_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> up(gsl_vector_alloc(n), gsl_vector_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> down(gsl_vector_alloc(n), gsl_vector_free);
  // The columns of parameters that change no density first, while the densities
  // solved at x are still the ones kept: each column is the same in any order.
  Problem& p = *static_cast<Problem*>(params);
  SetHome(p, x);
  std::vector<std::size_t> columns(count);
  for (std::size_t k = 0; k < count; ++k) columns[k] = k;
  std::stable_partition(columns.begin(), columns.end(), [&](std::size_t k) {
    return FittableParameters().at(static_cast<std::size_t>(p.request->fitted[k]))->kind != ParameterKind::kDopant;
  });
  for (std::size_t k : columns) {
    gsl_vector_memcpy(shifted.get(), x);
    gsl_vector_set(shifted.get(), k, gsl_vector_get(x, k) + kJacobianStep);
    if (const int failed = EvaluateResiduals(shifted.get(), p, up.get())) return failed;
    gsl_vector_set(shifted.get(), k, gsl_vector_get(x, k) - kJacobianStep);
    if (const int failed = EvaluateResiduals(shifted.get(), p, down.get())) return failed;
    for (std::size_t i = 0; i < n; ++i)
      gsl_matrix_set(J, i, k, (gsl_vector_get(up.get(), i) - gsl_vector_get(down.get(), i)) / (2 * kJacobianStep));
  }
  return GSL_SUCCESS;
}

void IndexTemperatures(Problem& p) {
  for (MeasuredQuantity q : p.quantities)
    for (const MeasuredPoint& m : p.data->Series(q)) p.temperatures.push_back(m.T);
  std::sort(p.temperatures.begin(), p.temperatures.end());
  p.temperatures.erase(std::unique(p.temperatures.begin(), p.temperatures.end()), p.temperatures.end());
  std::vector<double> hallMagnitudes;
  for (MeasuredQuantity q : p.quantities) {
    std::vector<std::size_t> where;
    for (const MeasuredPoint& m : p.data->Series(q)) {
      where.push_back(static_cast<std::size_t>(std::lower_bound(p.temperatures.begin(), p.temperatures.end(), m.T) -
                                               p.temperatures.begin()));
      if (q == MeasuredQuantity::kHallCoefficient) hallMagnitudes.push_back(std::fabs(m.value));
    }
    p.where.push_back(std::move(where));
  }
  if (!hallMagnitudes.empty()) {
    const auto middle = hallMagnitudes.begin() + static_cast<std::ptrdiff_t>(hallMagnitudes.size() / 2);
    std::nth_element(hallMagnitudes.begin(), middle, hallMagnitudes.end());
    p.hallScale = kHallScaleShare * *middle;
  }
  if (!(p.hallScale > 0)) p.hallScale = 1;
}

}  // namespace carrier::fit_problem
