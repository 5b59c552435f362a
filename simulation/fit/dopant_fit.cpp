#include "simulation/fit/dopant_fit.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <cmath>
#include <limits>
#include <memory>

#include "simulation/commands/errors.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/text_formats.h"
#include "simulation/commands/user_text.h"
#include "simulation/model/gap_narrowing.h"
#include "simulation/model/material.h"
#include "simulation/model/units.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/neutrality_warning.h"

namespace carrier {

namespace {

constexpr double kEnergyHalfRangeMeV = 500;                         // E in (0, 1000) meV
constexpr double kLogDensityCentre = 15, kLogDensityHalfRange = 7;  // N in (1e8, 1e22) cm^-3
constexpr double kSmallestModelDensity = 1e-300;
constexpr double kJacobianStep = 1e-5;  // in the transformed variables
constexpr double kLargestCorrelation = 0.999;
// tanh(u) this close to +-1: the value sits on an end of its range (for energies
// within 1e-3 meV of 0 or 1000 meV).
constexpr double kAtBound = 1e-6;

const char* const kNames[kFitParameterCount] = {"Ed1", "Ed2", "Ea1", "Ea2", "Nd1", "Nd2", "Na1", "Na2"};

double EnteredValue(const EnteredParameters& e, int i) {
  const double v[] = {e.Ed1, e.Ed2, e.Ea1, e.Ea2, e.Nd1, e.Nd2, e.Na1, e.Na2};
  return v[i];
}
void SetEntered(EnteredParameters& e, int i, double v) {
  double* const slots[] = {&e.Ed1, &e.Ed2, &e.Ea1, &e.Ea2, &e.Nd1, &e.Nd2, &e.Na1, &e.Na2};
  *slots[i] = v;
}
bool IsEnergy(int i) { return i < 4; }

double FromFree(int i, double u) {
  return IsEnergy(i) ? kEnergyHalfRangeMeV * (1 + std::tanh(u))
                     : std::pow(10.0, kLogDensityCentre + kLogDensityHalfRange * std::tanh(u));
}
double ToFree(int i, double v) {
  return IsEnergy(i) ? std::atanh(v / kEnergyHalfRangeMeV - 1)
                     : std::atanh((std::log10(v) - kLogDensityCentre) / kLogDensityHalfRange);
}
// d(value)/du, for the standard errors.
double Slope(int i, double u) {
  const double sech2 = 1 - std::tanh(u) * std::tanh(u);
  return IsEnergy(i) ? kEnergyHalfRangeMeV * sech2 : FromFree(i, u) * std::log(10.0) * kLogDensityHalfRange * sech2;
}

struct Problem {
  const MeasuredData* data;
  const FitRequest* request;
  MaterialConstants constants;
};

EnteredParameters ValuesAt(const Problem& p, const gsl_vector* x) {
  EnteredParameters e = p.request->start;
  for (std::size_t k = 0; k < p.request->fitted.size(); ++k) {
    const int i = p.request->fitted[k];
    SetEntered(e, i, FromFree(i, gsl_vector_get(x, k)));
  }
  return e;
}

// The model's density (cm^-3) at each measured temperature; `unmet`, where given,
// learns where the model could not meet the balance.
std::vector<double> ModelDensities(const Problem& p, const EnteredParameters& e, UnmetBalance* unmet = nullptr) {
  const SIParameters si = ToSIParameters(e, p.request->choice);
  // The gap narrowing follows the densities being fitted.
  MaterialConstants constants = p.constants;
  ApplyGapNarrowing(constants, p.request->choice, e);
  SolverWorkingValues w;
  std::vector<double> out;
  double guess = std::numeric_limits<double>::quiet_NaN();
  for (const MeasuredPoint& m : p.data->points) {
    double density = kSmallestModelDensity;
    try {
      const ResultRecord r = SolveFermiLevel(si, constants, w, m.T, guess);
      if (unmet != nullptr) unmet->Note(m.T, w.balanceUnmet);
      guess = w.EF;
      density = p.data->electrons ? r.nT : r.pT;
    } catch (const CommandError&) {
      // A trial step beyond what the model can compute: a poor fit, not an end.
    }
    out.push_back(std::max(density, kSmallestModelDensity));
  }
  return out;
}

double Weight(const MeasuredPoint& m) { return m.sigma > 0 ? m.value / m.sigma : 1; }

int Residuals(const gsl_vector* x, void* params, gsl_vector* f) {
  const Problem& p = *static_cast<const Problem*>(params);
  const std::vector<double> model = ModelDensities(p, ValuesAt(p, x));
  for (std::size_t i = 0; i < model.size(); ++i) {
    const MeasuredPoint& m = p.data->points[i];
    gsl_vector_set(f, i, Weight(m) * std::log(model[i] / m.value));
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

const char* FitParameterName(int index) { return index >= 0 && index < kFitParameterCount ? kNames[index] : ""; }

int FitParameterIndex(const std::string& name) {
  for (int i = 0; i < kFitParameterCount; ++i)
    if (name == kNames[i]) return i;
  return -1;
}

std::vector<int> DefaultFitParameters(bool electrons) {
  return electrons ? std::vector<int>{FitParameterIndex("Ed1"), FitParameterIndex("Nd1")}
                   : std::vector<int>{FitParameterIndex("Ea1"), FitParameterIndex("Na1")};
}

double FitStartValue(int index) { return IsEnergy(index) ? 39 : 1e16; }

bool FitResult::AllDetermined() const {
  for (const FittedValue& v : parameters)
    if (!v.determined) return false;
  return true;
}

FitResult FitDopants(const MeasuredData& data, const FitRequest& request) {
  const std::size_t count = request.fitted.size(), n = data.points.size();
  const std::string kCannot = UserText("carrier", "フィットできません。");
  if (count == 0) Refuse(kCannot, UserText("carrier", "フィットするパラメータが選ばれていません"));
  if (n <= count)
    Refuse(kCannot, UserText("carrier", "測定点の数がフィットするパラメータの数より多くなければなりません"));
  for (std::size_t k = 0; k < count; ++k) {
    const int i = request.fitted[k];
    if (i < 0 || i >= kFitParameterCount) Refuse(kCannot, UserText("carrier", "知らないパラメータです"));
    for (std::size_t j = 0; j < k; ++j)
      if (request.fitted[j] == i) Refuse(kCannot, Filled(UserText("carrier", "%1 が二度選ばれています"), {kNames[i]}));
    const double v = EnteredValue(request.start, i);
    const bool inside = IsEnergy(i) ? v > 0 && v < 2 * kEnergyHalfRangeMeV : v > 1e8 && v < 1e22;
    if (!inside)
      Refuse(kCannot,
             Filled(IsEnergy(i)
                        ? UserText("carrier", "%1 の初期値は 0 から 1000 meV の間 (両端を除く) にしてください")
                        : UserText("carrier", "%1 の初期値は 1E8 から 1E22 cm^-3 の間 (両端を除く) にしてください"),
                    {kNames[i]}));
  }
  Problem problem{&data, &request, ChosenConstants(request.choice)};

  gsl_set_error_handler_off();
  gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
  settings.scale = gsl_multifit_nlinear_scale_more;
  std::unique_ptr<gsl_multifit_nlinear_workspace, decltype(&gsl_multifit_nlinear_free)> work(
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, n, count), gsl_multifit_nlinear_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> x(gsl_vector_alloc(count), gsl_vector_free);
  for (std::size_t k = 0; k < count; ++k) {
    const int i = request.fitted[k];
    gsl_vector_set(x.get(), k, ToFree(i, EnteredValue(request.start, i)));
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
  for (const MeasuredPoint& m : data.points) result.uncertaintiesGiven &= m.sigma > 0;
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
  result.values = ValuesAt(problem, best);
  const std::vector<double> model = ModelDensities(problem, result.values, &result.unmetBalance);
  result.modelNote = UnmetBalanceText(result.unmetBalance, request.choice.IsDefault());
  for (std::size_t i = 0; i < n; ++i) {
    result.curve.push_back({data.points[i].T, model[i]});
    result.residuals.push_back(gsl_vector_get(residual, i));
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
      v.note = Filled(
          UserText("carrier", "範囲の端 (%1) に達しました: 測定データから決まりません"),
          {IsEnergy(i) ? (std::tanh(u) > 0 ? "1000 meV" : "0 meV") : (std::tanh(u) > 0 ? "1E22 cm^-3" : "1E8 cm^-3")});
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
