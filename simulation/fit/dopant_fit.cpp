#include "simulation/fit/dopant_fit.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "simulation/base/errors.h"
#include "simulation/model/si_parameters.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/model/gap_narrowing.h"
#include "simulation/model/material.h"
#include "simulation/base/units.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/neutrality_warning.h"
#include "simulation/transport/record_transport.h"

namespace carrier {

namespace {

constexpr double kSmallestModelValue = 1e-300;
constexpr double kJacobianStep = 1e-5;  // in the transformed variables
constexpr double kLargestCorrelation = 0.999;
// s of the RH residual without sigma, as a share of the median measured |RH|: a
// point near the sign change is taken to be uncertain by about that much, as a
// Hall voltage's noise floor makes it, while the points well away from zero weigh
// as on a logarithmic scale.
constexpr double kHallScaleShare = 0.05;
// tanh(u) this close to +-1: the value sits on an end of its range (for energies
// within 1e-3 meV of 0 or 1000 meV).
constexpr double kAtBound = 1e-6;

const char* const kNames[kAllFitParameterCount] = {"Ed1", "Ed2",   "Ea1",   "Ea2",    "Nd1",    "Nd2", "Na1",
                                                   "Na2", "muL_n", "muL_p", "beta_n", "beta_p", "r_n", "r_p"};

// How each parameter is bounded: value = centre + half tanh(u), or its log10.
struct Range {
  double centre, half;
  bool logarithmic;
  const char* unit;
  const char* low;
  const char* high;
};
Range RangeOf(int i) {
  if (i < 4) return {500, 500, false, "meV", "0 meV", "1000 meV"};
  if (i < 8) return {15, 7, true, "cm^-3", "1E8 cm^-3", "1E22 cm^-3"};
  if (i < 10) return {3, 3, true, "cm^2/Vs", "1 cm^2/Vs", "1E6 cm^2/Vs"};
  if (i < 12) return {2.5, 2.5, false, "", "0", "5"};
  return {1.5, 1, false, "", "0.5", "2.5"};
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
// d(value)/du, for the standard errors.
double Slope(int i, double u) {
  const Range r = RangeOf(i);
  const double sech2 = 1 - std::tanh(u) * std::tanh(u);
  return r.logarithmic ? FromFree(i, u) * std::log(10.0) * r.half * sech2 : r.half * sech2;
}

// Every parameter a fit may vary, in one place.
struct Values {
  EnteredParameters entered;
  ModelChoice choice;
};
double* Slot(Values& v, int i) {
  EnteredParameters& e = v.entered;
  MaterialDefinition& m = v.choice.material;
  double* const slots[kAllFitParameterCount] = {&e.Ed1,
                                                &e.Ed2,
                                                &e.Ea1,
                                                &e.Ea2,
                                                &e.Nd1,
                                                &e.Nd2,
                                                &e.Na1,
                                                &e.Na2,
                                                &m.electronTransport.latticeMobility300,
                                                &m.holeTransport.latticeMobility300,
                                                &m.electronTransport.latticeExponent,
                                                &m.holeTransport.latticeExponent,
                                                &v.choice.hallFactorN,
                                                &v.choice.hallFactorP};
  return slots[i];
}
double Get(const Values& v, int i) { return *Slot(const_cast<Values&>(v), i); }

bool SameDopants(const EnteredParameters& a, const EnteredParameters& b) {
  return a.Ed1 == b.Ed1 && a.Ed2 == b.Ed2 && a.Ea1 == b.Ea1 && a.Ea2 == b.Ea2 && a.Nd1 == b.Nd1 && a.Nd2 == b.Nd2 &&
         a.Na1 == b.Na1 && a.Na2 == b.Na2;
}

struct Solved {
  bool ok = false;
  bool unmet = false;
  double EF = 0;  // J
  double n = 0, p = 0;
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
};

Values ValuesAt(const Problem& p, const gsl_vector* x) {
  Values v{p.request->start, p.choice};
  for (std::size_t k = 0; k < p.request->fitted.size(); ++k) {
    const int i = p.request->fitted[k];
    *Slot(v, i) = FromFree(i, gsl_vector_get(x, k));
  }
  return v;
}

void Solve(Problem& p, const Values& v) {
  if (p.cached && SameDopants(p.cachedDopants, v.entered)) return;
  const SIParameters si = ToSIParameters(v.entered, v.choice);
  // The gap narrowing follows the densities being fitted.
  MaterialConstants constants = ChosenConstants(v.choice, v.entered);
  SolverWorkingValues w;
  double guess = std::numeric_limits<double>::quiet_NaN();
  p.solved.assign(p.temperatures.size(), Solved());
  for (std::size_t i = 0; i < p.temperatures.size(); ++i) {
    try {
      const ResultRecord r = SolveFermiLevel(si, constants, w, p.temperatures[i], guess);
      p.solved[i] = {true, w.balanceUnmet, w.EF, r.nT, r.pT};
      guess = w.EF;
    } catch (const CommandError&) {
      // A trial step beyond what the model can compute: a poor fit, not an end.
    }
  }
  p.cached = true;
  p.cachedDopants = v.entered;
}

// The model's value of each quantity at each of its measured points.
std::vector<std::vector<double>> ModelValues(Problem& p, const Values& v) {
  Solve(p, v);
  std::optional<RecordTransport> transport;
  if (p.transport) transport.emplace(v.entered, v.choice);
  std::vector<std::vector<double>> out(p.quantities.size());
  for (std::size_t q = 0; q < p.quantities.size(); ++q) {
    for (std::size_t index : p.where[q]) {
      const Solved& s = p.solved[index];
      double value = std::numeric_limits<double>::quiet_NaN();
      if (s.ok) {
        if (p.quantities[q] == MeasuredQuantity::kDensity) {
          value = p.data->electrons ? s.n : s.p;
        } else {
          const TransportValues t = transport->At(p.temperatures[index], s.EF, s.n, s.p);
          value = p.quantities[q] == MeasuredQuantity::kHallCoefficient ? t.hallCoefficient
                  : p.quantities[q] == MeasuredQuantity::kResistivity   ? t.rho
                                                                        : t.hallMobility;
        }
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

int Residuals(const gsl_vector* x, void* params, gsl_vector* f) {
  Problem& p = *static_cast<Problem*>(params);
  const std::vector<std::vector<double>> model = ModelValues(p, ValuesAt(p, x));
  std::size_t row = 0;
  for (std::size_t q = 0; q < p.quantities.size(); ++q) {
    const std::vector<MeasuredPoint>& points = p.data->Series(p.quantities[q]);
    for (std::size_t i = 0; i < points.size(); ++i)
      gsl_vector_set(f, row++, Residual(p, p.quantities[q], points[i], model[q][i]));
  }
  return GSL_SUCCESS;
}

// Central differences with a step well above the solver's own tolerance.
int Jacobian(const gsl_vector* x, void* params, gsl_matrix* J) {
  const std::size_t n = J->size1, count = J->size2;
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> shifted(gsl_vector_alloc(count), gsl_vector_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> up(gsl_vector_alloc(n), gsl_vector_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> down(gsl_vector_alloc(n), gsl_vector_free);
  for (std::size_t k = 0; k < count; ++k) {
    gsl_vector_memcpy(shifted.get(), x);
    gsl_vector_set(shifted.get(), k, gsl_vector_get(x, k) + kJacobianStep);
    Residuals(shifted.get(), params, up.get());
    gsl_vector_set(shifted.get(), k, gsl_vector_get(x, k) - kJacobianStep);
    Residuals(shifted.get(), params, down.get());
    for (std::size_t i = 0; i < n; ++i)
      gsl_matrix_set(J, i, k, (gsl_vector_get(up.get(), i) - gsl_vector_get(down.get(), i)) / (2 * kJacobianStep));
  }
  return GSL_SUCCESS;
}

[[noreturn]] void Refuse(const std::string& sentence, const std::string& cause) {
  CommandError e(sentence);
  e.AddDetail(detail_labels::kCause, cause);
  throw e;
}

}  // namespace

const char* FitParameterName(int index) { return index >= 0 && index < kAllFitParameterCount ? kNames[index] : ""; }

int FitParameterIndex(const std::string& name) {
  for (int i = 0; i < kAllFitParameterCount; ++i)
    if (name == kNames[i]) return i;
  return -1;
}

const char* FitParameterUnit(int index) { return RangeOf(index).unit; }

bool IsTransportParameter(int index) { return index >= kFitParameterCount && index < kAllFitParameterCount; }

std::vector<int> DefaultFitParameters(bool electrons) {
  return electrons ? std::vector<int>{FitParameterIndex("Ed1"), FitParameterIndex("Nd1")}
                   : std::vector<int>{FitParameterIndex("Ea1"), FitParameterIndex("Na1")};
}

std::vector<int> DefaultFitParameters(bool electrons, const std::vector<MeasuredQuantity>& quantities) {
  std::vector<int> fitted = DefaultFitParameters(electrons);
  for (MeasuredQuantity q : quantities) {
    if (q != MeasuredQuantity::kDensity) {
      fitted.push_back(FitParameterIndex(electrons ? "muL_n" : "muL_p"));
      break;
    }
  }
  return fitted;
}

std::vector<MeasuredQuantity> DefaultFitQuantities(const MeasuredData& data) {
  if (!data.points.empty()) return {MeasuredQuantity::kDensity};
  return data.Quantities();
}

double FitStartValue(int index) { return index < 4 ? 39 : 1e16; }

bool FitResult::AllDetermined() const {
  for (const FittedValue& v : parameters)
    if (!v.determined) return false;
  return true;
}

FitResult FitDopants(const MeasuredData& data, const FitRequest& request) {
  const std::size_t count = request.fitted.size();
  const std::string kCannot = UserText("carrier", "フィットできません。");
  Problem problem;
  problem.data = &data;
  problem.request = &request;
  problem.quantities = request.quantities.empty() ? DefaultFitQuantities(data) : request.quantities;
  problem.choice = request.choice;
  std::size_t n = 0;
  for (std::size_t q = 0; q < problem.quantities.size(); ++q) {
    const MeasuredQuantity quantity = problem.quantities[q];
    for (std::size_t r = 0; r < q; ++r)
      if (problem.quantities[r] == quantity)
        Refuse(kCannot, Filled(UserText("carrier", "%1 が二度選ばれています"),
                               {MeasuredQuantityName(quantity, data.electrons)}));
    if (data.Series(quantity).empty())
      Refuse(kCannot, Filled(UserText("carrier", "測定データに %1 がありません"),
                             {MeasuredQuantityName(quantity, data.electrons)}));
    n += data.Series(quantity).size();
    problem.transport |= quantity != MeasuredQuantity::kDensity;
  }
  if (count == 0) Refuse(kCannot, UserText("carrier", "フィットするパラメータが選ばれていません"));
  if (request.maxIterations < 1) Refuse(kCannot, UserText("carrier", "反復の上限は 1 以上にしてください"));
  if (n <= count)
    Refuse(kCannot, UserText("carrier", "測定点の数がフィットするパラメータの数より多くなければなりません"));
  if (problem.transport && !problem.choice.TransportOn()) problem.choice.mobility = MobilityModel::kScattering;
  if (problem.transport) {
    const std::string wrong = MobilityModelProblem(problem.choice);
    if (!wrong.empty()) Refuse(kCannot, wrong);
  }
  const Values start{request.start, problem.choice};
  for (std::size_t k = 0; k < count; ++k) {
    const int i = request.fitted[k];
    if (i < 0 || i >= kAllFitParameterCount) Refuse(kCannot, UserText("carrier", "知らないパラメータです"));
    for (std::size_t j = 0; j < k; ++j)
      if (request.fitted[j] == i) Refuse(kCannot, Filled(UserText("carrier", "%1 が二度選ばれています"), {kNames[i]}));
    if (IsTransportParameter(i)) {
      if (!problem.transport)
        Refuse(kCannot, Filled(UserText("carrier", "%1 のフィットには RH, rho か mu の測定値が要ります"), {kNames[i]}));
      if (i < 12 && problem.choice.mobility != MobilityModel::kScattering)
        Refuse(kCannot, Filled(UserText("carrier", "%1 は散乱の移動度モデルでだけフィットできます"), {kNames[i]}));
      if (i >= 12 && problem.choice.hallFactorByMechanism)
        Refuse(kCannot, Filled(UserText("carrier", "%1: ホール因子を散乱機構から決める設定ではフィットできません"),
                               {kNames[i]}));
    }
    const Range r = RangeOf(i);
    if (!Inside(i, Get(start, i)))
      Refuse(kCannot, Filled(UserText("carrier", "%1 の初期値は %2 から %3 の間 (両端を除く) にしてください"),
                             {kNames[i], r.low, r.high}));
  }
  for (MeasuredQuantity q : problem.quantities)
    for (const MeasuredPoint& m : data.Series(q)) problem.temperatures.push_back(m.T);
  std::sort(problem.temperatures.begin(), problem.temperatures.end());
  problem.temperatures.erase(std::unique(problem.temperatures.begin(), problem.temperatures.end()),
                             problem.temperatures.end());
  std::vector<double> hallMagnitudes;
  for (MeasuredQuantity q : problem.quantities) {
    std::vector<std::size_t> where;
    for (const MeasuredPoint& m : data.Series(q)) {
      where.push_back(
          static_cast<std::size_t>(std::lower_bound(problem.temperatures.begin(), problem.temperatures.end(), m.T) -
                                   problem.temperatures.begin()));
      if (q == MeasuredQuantity::kHallCoefficient) hallMagnitudes.push_back(std::fabs(m.value));
    }
    problem.where.push_back(std::move(where));
  }
  if (!hallMagnitudes.empty()) {
    const auto middle = hallMagnitudes.begin() + static_cast<std::ptrdiff_t>(hallMagnitudes.size() / 2);
    std::nth_element(hallMagnitudes.begin(), middle, hallMagnitudes.end());
    problem.hallScale = kHallScaleShare * *middle;
  }
  if (!(problem.hallScale > 0)) problem.hallScale = 1;

  gsl_set_error_handler_off();
  gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
  settings.scale = gsl_multifit_nlinear_scale_more;
  std::unique_ptr<gsl_multifit_nlinear_workspace, decltype(&gsl_multifit_nlinear_free)> work(
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, n, count), gsl_multifit_nlinear_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> x(gsl_vector_alloc(count), gsl_vector_free);
  for (std::size_t k = 0; k < count; ++k) {
    const int i = request.fitted[k];
    gsl_vector_set(x.get(), k, ToFree(i, Get(start, i)));
  }
  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = Residuals;
  fdf.df = Jacobian;
  fdf.fvv = nullptr;
  fdf.n = n;
  fdf.p = count;
  fdf.params = &problem;
  gsl_multifit_nlinear_init(x.get(), &fdf, work.get());
  int info = 0;
  const int status = gsl_multifit_nlinear_driver(static_cast<std::size_t>(request.maxIterations), 1e-10, 1e-10, 1e-12,
                                                 nullptr, nullptr, &info, work.get());

  FitResult result;
  result.stoppedByTest = status == GSL_SUCCESS;
  result.iterations = static_cast<int>(gsl_multifit_nlinear_niter(work.get()));
  const gsl_vector* best = gsl_multifit_nlinear_position(work.get());
  const gsl_vector* residual = gsl_multifit_nlinear_residual(work.get());
  double chi2 = 0;
  gsl_blas_ddot(residual, residual, &chi2);
  const double freedom = static_cast<double>(n - count);
  result.chi2Reduced = chi2 / freedom;
  result.uncertaintiesGiven = true;
  for (MeasuredQuantity q : problem.quantities)
    for (const MeasuredPoint& m : data.Series(q)) result.uncertaintiesGiven &= m.sigma > 0;
  if (result.uncertaintiesGiven) {
    result.goodness = gsl_cdf_chisq_Q(chi2, freedom);
    if (result.PoorFit())
      result.goodnessNote = Filled(UserText("carrier",
                                            "当てはまりが悪い: 自由度 %1 でこの大きさ以上の χ² の確率は %2 です "
                                            "(外れ値、不確かさの見積もり、足りない不純物を確かめてください)"),
                                   {std::to_string(n - count), FormatSignificant(result.goodness, 3)});
  } else {
    result.goodness = std::numeric_limits<double>::quiet_NaN();
    result.goodnessNote = UserText("carrier",
                                   "不確かさ (sigma) のない点があるため、換算 χ² に絶対的な尺度はありません "
                                   "(標準誤差は散らばりから見積もっています)");
  }
  const Values fitted = ValuesAt(problem, best);
  result.values = fitted.entered;
  result.choice = fitted.choice;
  problem.cached = false;
  const std::vector<std::vector<double>> model = ModelValues(problem, fitted);
  for (std::size_t i = 0; i < problem.temperatures.size(); ++i)
    result.unmetBalance.Note(problem.temperatures[i], problem.solved[i].unmet);
  result.modelNote = UnmetBalanceText(result.unmetBalance, request.choice.IsDefault());
  std::size_t row = 0;
  for (std::size_t q = 0; q < problem.quantities.size(); ++q) {
    FittedSeries series;
    series.quantity = problem.quantities[q];
    const std::vector<MeasuredPoint>& points = data.Series(series.quantity);
    for (std::size_t i = 0; i < points.size(); ++i) {
      series.measured.push_back({points[i].T, points[i].value});
      series.model.push_back({points[i].T, model[q][i]});
      series.residuals.push_back(gsl_vector_get(residual, row++));
      result.residuals.push_back(series.residuals.back());
      result.residualT.push_back(points[i].T);
    }
    if (series.quantity == MeasuredQuantity::kDensity) result.curve = series.model;
    result.series.push_back(std::move(series));
  }

  // Covariance from the Jacobian at the optimum (columns that depend on the others
  // come back zero), scaled by the reduced chi-square.
  std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)> covar(gsl_matrix_alloc(count, count), gsl_matrix_free);
  gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(work.get()), 1e-10, covar.get());
  result.correlation.assign(count, std::vector<double>(count, std::numeric_limits<double>::quiet_NaN()));
  for (std::size_t k = 0; k < count; ++k) {
    const int i = request.fitted[k];
    const double u = gsl_vector_get(best, k);
    FittedValue v;
    v.index = i;
    v.value = FromFree(i, u);
    const double variance = gsl_matrix_get(covar.get(), k, k);
    const double slope = Slope(i, u);
    v.atBound = !(1 - std::fabs(std::tanh(u)) > kAtBound);
    if (v.atBound) {
      v.determined = false;
      v.note = Filled(UserText("carrier", "範囲の端 (%1) に達しました: 測定データから決まりません"),
                      {std::tanh(u) > 0 ? RangeOf(i).high : RangeOf(i).low});
    } else if (!(variance > 0) || !std::isfinite(variance)) {
      v.determined = false;
      v.note = UserText("carrier", "測定データから決まりません (他のパラメータと区別できません)");
    } else if (!(std::fabs(slope) > 1e-12 * std::fabs(v.value) + 1e-300)) {
      v.determined = false;
      v.note = UserText("carrier", "範囲の端に張り付いています");
    } else {
      v.standardError = std::sqrt(variance * result.chi2Reduced) * std::fabs(slope);
    }
    result.parameters.push_back(v);
  }
  for (std::size_t a = 0; a < count; ++a) {
    for (std::size_t b = 0; b < count; ++b) {
      const double va = gsl_matrix_get(covar.get(), a, a), vb = gsl_matrix_get(covar.get(), b, b);
      if (va > 0 && vb > 0) result.correlation[a][b] = gsl_matrix_get(covar.get(), a, b) / std::sqrt(va * vb);
    }
  }
  result.converged = result.stoppedByTest;
  for (const FittedValue& v : result.parameters) result.converged &= !v.atBound;
  for (std::size_t a = 0; a < count; ++a) {
    for (std::size_t b = 0; b < count; ++b) {
      if (a == b || !(std::fabs(result.correlation[a][b]) > kLargestCorrelation)) continue;
      for (std::size_t k : {a, b}) {
        FittedValue& v = result.parameters[k];
        if (!v.determined) continue;
        v.determined = false;
        v.standardError = 0;
        v.note = Filled(UserText("carrier", "測定データから決まりません (%1 との相関が 0.999 を超えます)"),
                        {kNames[request.fitted[a == k ? b : a]]});
      }
    }
  }
  return result;
}

}  // namespace carrier
