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
#include "simulation/base/text_formats.h"
#include "simulation/base/units.h"
#include "simulation/base/user_language.h"
#include "simulation/base/user_text.h"
#include "simulation/fit/fit_judgement.h"
#include "simulation/fit/fit_problem.h"
#include "simulation/model/gap_narrowing.h"
#include "simulation/model/material.h"
#include "simulation/model/model_parameters.h"
#include "simulation/model/si_parameters.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/neutrality_warning.h"
#include "simulation/transport/record_transport.h"

namespace carrier {

namespace {

using namespace fit_problem;

constexpr double kLargestCorrelation = 0.999;
// tanh(u) this close to +-1: the value sits on an end of its range (for energies
// within 1e-3 meV of 0 or 1000 meV).
constexpr double kAtBound = 1e-6;

// The fit's parameters are the table's fittable ones, in its order.
const ModelParameter& Parameter(int index) { return *FittableParameters().at(static_cast<std::size_t>(index)); }

[[noreturn]] void Refuse(const std::string& sentence, const std::string& cause) {
  CommandError e(sentence);
  e.AddDetail(detail_labels::kCause, cause);
  throw e;
}

}  // namespace

int FitParameterCount() { return static_cast<int>(FittableParameters().size()); }

const char* FitParameterName(int index) {
  return index >= 0 && index < FitParameterCount() ? Parameter(index).name : "";
}

int FitParameterIndex(const std::string& name) {
  const ModelParameter* p = FindModelParameter(name);
  return p != nullptr ? p->fitIndex : -1;
}

const char* FitParameterUnit(int index) { return Parameter(index).unit; }

bool IsTransportParameter(int index) {
  return index >= 0 && index < FitParameterCount() && Parameter(index).kind != ParameterKind::kDopant;
}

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

double FitStartValue(int index) { return Parameter(index).rule == ValueKind::kEnergyMeV ? 39 : 1e16; }

namespace {

// The carriers' density against T, ascending: the density column, else the
// majority's RH as r/(q|RH|) with r = 1.
std::vector<MeasuredPoint> DensityAgainstT(const MeasuredData& data) {
  std::vector<MeasuredPoint> density;
  if (!data.points.empty() && !data.densityFromHall) {
    density = data.points;
  } else {
    for (const MeasuredPoint& h : data.hall)
      if (h.value != 0 && (h.value < 0) == data.electrons)
        density.push_back({h.T, 1 / (units::codata::kElementaryChargeC * std::fabs(h.value)), 0});
  }
  std::sort(density.begin(), density.end(), [](const MeasuredPoint& a, const MeasuredPoint& b) { return a.T < b.T; });
  return density;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

}  // namespace

DataStartValues StartValuesFromData(const MeasuredData& data) {
  const std::vector<MeasuredPoint> n = DensityAgainstT(data);
  DataStartValues start;
  if (n.size() < 3) return start;
  // Flat: within 20 % of the density a quarter higher in T (noise of a few per
  // cent between neighbours must not decide it).
  std::vector<double> flat;
  double flatFrom = 0;
  for (std::size_t i = 0, j = 0; i < n.size(); ++i) {
    while (j + 1 < n.size() && n[j].T < 1.25 * n[i].T) ++j;
    if (n[j].T < 1.2 * n[i].T || std::fabs(std::log(n[j].value / n[i].value)) > std::log(1.2)) continue;
    if (flat.empty()) flatFrom = n[i].T;
    flat.push_back(n[i].value);
  }
  if (flat.empty()) return start;
  start.densityCm3 = Median(flat);
  // Below the plateau, where the density has fallen to half of it: a straight
  // line of ln n against 1/T by least squares.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int count = 0;
  for (const MeasuredPoint& p : n) {
    if (p.T >= flatFrom || p.value > 0.5 * start.densityCm3) continue;
    const double x = 1 / p.T, y = std::log(p.value);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    ++count;
  }
  if (count < 3) return start;
  const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
  const double kMeVPerK = units::codata::kBoltzmannJPerK / units::codata::kElementaryChargeC * 1e3;
  if (slope < 0) start.levelMeV = -2 * kMeVPerK * slope;
  return start;
}

bool FitResult::AllDetermined() const {
  for (const FittedValue& v : parameters)
    if (!v.determined) return false;
  return true;
}

namespace {

// Each fitted parameter known, once, fittable with the data and the choice, and
// starting inside its range.
void CheckFittedParameters(const Problem& problem, const FitRequest& request) {
  const std::string kCannot = UserText("carrier", "フィットできません。");
  const Values start{request.start, problem.choice};
  for (std::size_t k = 0; k < request.fitted.size(); ++k) {
    const int i = request.fitted[k];
    if (i < 0 || i >= FitParameterCount()) Refuse(kCannot, UserText("carrier", "知らないパラメータです"));
    for (std::size_t j = 0; j < k; ++j)
      if (request.fitted[j] == i)
        Refuse(kCannot, Filled(UserText("carrier", "%1 が二度選ばれています"), {FitParameterName(i)}));
    if (IsTransportParameter(i)) {
      if (!problem.transport)
        Refuse(kCannot, Filled(UserText("carrier", "%1 のフィットには RH, rho か mu の測定値が要ります"),
                               {FitParameterName(i)}));
      if (Parameter(i).kind == ParameterKind::kTransport && problem.choice.mobility != MobilityModel::kScattering)
        Refuse(kCannot,
               Filled(UserText("carrier", "%1 は散乱の移動度モデルでだけフィットできます"), {FitParameterName(i)}));
      if (Parameter(i).kind == ParameterKind::kHallFactor && problem.choice.hallFactorByMechanism)
        Refuse(kCannot, Filled(UserText("carrier", "%1: ホール因子を散乱機構から決める設定ではフィットできません"),
                               {FitParameterName(i)}));
    }
    const Range r = RangeOf(i);
    if (!Inside(i, Get(start, i)))
      Refuse(kCannot, Filled(UserText("carrier", "%1 の初期値は %2 から %3 の間 (両端を除く) にしてください"),
                             {FitParameterName(i), r.low, r.high}));
  }
}

// The problem of the request, every choice in it checked; the number of residuals in `rows`.
Problem SetUpProblem(const MeasuredData& data, const FitRequest& request, std::size_t& rows) {
  const std::string kCannot = UserText("carrier", "フィットできません。");
  Problem problem;
  problem.data = &data;
  problem.request = &request;
  problem.quantities = request.quantities.empty() ? DefaultFitQuantities(data) : request.quantities;
  problem.choice = request.choice;
  rows = 0;
  for (std::size_t q = 0; q < problem.quantities.size(); ++q) {
    const MeasuredQuantity quantity = problem.quantities[q];
    for (std::size_t r = 0; r < q; ++r)
      if (problem.quantities[r] == quantity)
        Refuse(kCannot, Filled(UserText("carrier", "%1 が二度選ばれています"),
                               {MeasuredQuantityName(quantity, data.electrons)}));
    if (data.Series(quantity).empty())
      Refuse(kCannot, Filled(UserText("carrier", "測定データに %1 がありません"),
                             {MeasuredQuantityName(quantity, data.electrons)}));
    rows += data.Series(quantity).size();
    problem.transport |= quantity != MeasuredQuantity::kDensity;
  }
  const std::size_t count = request.fitted.size();
  if (count == 0) Refuse(kCannot, UserText("carrier", "フィットするパラメータが選ばれていません"));
  if (request.maxIterations < 1) Refuse(kCannot, UserText("carrier", "反復の上限は 1 以上にしてください"));
  if (rows <= count)
    Refuse(kCannot, UserText("carrier", "測定点の数がフィットするパラメータの数より多くなければなりません"));
  if (problem.transport && !problem.choice.TransportOn()) problem.choice.mobility = MobilityModel::kScattering;
  if (problem.transport) {
    const std::string wrong = MobilityModelProblem(problem.choice);
    if (!wrong.empty()) Refuse(kCannot, wrong);
  }
  CheckFittedParameters(problem, request);
  IndexTemperatures(problem);
  return problem;
}

using Workspace = std::unique_ptr<gsl_multifit_nlinear_workspace, decltype(&gsl_multifit_nlinear_free)>;

// GSL's trust-region steps with its convergence test after each, as its driver
// takes them, but ended at the first evaluation the stop flag fails (the driver
// would go on to its last iteration); the status is the driver's.
int Iterate(const Problem& problem, const FitRequest& request, gsl_multifit_nlinear_workspace* work) {
  int info = 0;
  for (int step = 1; step <= request.maxIterations; ++step) {
    const int stepped = gsl_multifit_nlinear_iterate(work);
    if (problem.stopped) throw FitCancelled();
    // Not one step lowers chi-square from the start: more iterations will not either.
    if (stepped == GSL_ENOPROG && step == 1) return GSL_EMAXITER;
    if (request.progress) {
      double chi2 = 0;
      gsl_blas_ddot(gsl_multifit_nlinear_residual(work), gsl_multifit_nlinear_residual(work), &chi2);
      request.progress(step, chi2);
    }
    const int test = gsl_multifit_nlinear_test(1e-10, 1e-10, 1e-12, &info, work);
    // Converged to within the machine's precision counts as converged.
    if (test == GSL_ETOLF || test == GSL_ETOLX || test == GSL_ETOLG) return GSL_SUCCESS;
    if (test != GSL_CONTINUE) return test;
  }
  return GSL_EMAXITER;
}

// GSL's trust-region driver from the start values; `status` is the driver's.
Workspace RunDriver(Problem& problem, const FitRequest& request, std::size_t rows, int& status) {
  const std::size_t count = request.fitted.size();
  const Values start{request.start, problem.choice};
  gsl_set_error_handler_off();
  gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
  settings.scale = gsl_multifit_nlinear_scale_more;
  Workspace work(gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, rows, count),
                 gsl_multifit_nlinear_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> x(gsl_vector_alloc(count), gsl_vector_free);
  for (std::size_t k = 0; k < count; ++k) {
    const int i = request.fitted[k];
    gsl_vector_set(x.get(), k, ToFree(i, Get(start, i)));
  }
  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = Residuals;
  fdf.df = Jacobian;
  fdf.fvv = nullptr;
  fdf.n = rows;
  fdf.p = count;
  fdf.params = &problem;
  gsl_multifit_nlinear_init(x.get(), &fdf, work.get());
  if (problem.stopped) throw FitCancelled();
  status = Iterate(problem, request, work.get());
  return work;
}

// chi-square, and with sigma for every point the probability of one this large.
void ReportGoodness(FitResult& result, const Problem& problem, double chi2, std::size_t freedom) {
  result.chi2Reduced = chi2 / static_cast<double>(freedom);
  result.uncertaintiesGiven = true;
  for (MeasuredQuantity q : problem.quantities)
    for (const MeasuredPoint& m : problem.data->Series(q)) result.uncertaintiesGiven &= m.sigma > 0;
  if (result.uncertaintiesGiven) {
    result.goodness = gsl_cdf_chisq_Q(chi2, static_cast<double>(freedom));
    if (result.PoorFit()) {
      result.goodnessCode = "poor_fit";
      SayInBoth(UserTextSource("carrier",
                               "当てはまりが悪い: 自由度 %1 でこの大きさ以上の χ² の確率は %2 です "
                               "(外れ値、不確かさの見積もり、足りない不純物を確かめてください)"),
                {std::to_string(freedom), FormatSignificant(result.goodness, 3)}, result.goodnessNote,
                result.goodnessNoteEnglish);
    }
  } else {
    result.goodness = std::numeric_limits<double>::quiet_NaN();
    result.goodnessCode = "no_absolute_scale";
    SayInBoth(UserTextSource("carrier",
                             "不確かさ (sigma) のない点があるため、換算 χ² に絶対的な尺度はありません "
                             "(標準誤差は散らばりから見積もっています)"),
              {}, result.goodnessNote, result.goodnessNoteEnglish);
  }
}

// The model at the fitted values: each quantity's points, residuals and the records' balance.
void ReportSeries(FitResult& result, Problem& problem, const Values& fitted, const gsl_vector* residual) {
  problem.cached = false;
  const std::vector<std::vector<double>> model = ModelValues(problem, fitted);
  for (std::size_t i = 0; i < problem.temperatures.size(); ++i)
    result.unmetBalance.Note(problem.temperatures[i], problem.solved[i].unmet);
  result.modelNote = UnmetBalanceText(result.unmetBalance, problem.request->choice.IsDefault());
  result.modelNoteEnglish = UnmetBalanceTextEnglish(result.unmetBalance, problem.request->choice.IsDefault());
  std::size_t row = 0;
  for (std::size_t q = 0; q < problem.quantities.size(); ++q) {
    FittedSeries series;
    series.quantity = problem.quantities[q];
    const std::vector<MeasuredPoint>& points = problem.data->Series(series.quantity);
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
}

// One fitted value with its standard error from the covariance, or why it has none.
FittedValue ValueWithError(int i, double u, double variance, double chi2Reduced) {
  FittedValue v;
  v.index = i;
  v.value = FromFree(i, u);
  const double slope = Slope(i, u);
  v.atBound = !(1 - std::fabs(std::tanh(u)) > kAtBound);
  if (v.atBound) {
    v.determined = false;
    v.noteCode = "at_bound";
    SayInBoth(UserTextSource("carrier", "範囲の端 (%1) に達しました: 測定データから決まりません"),
              {std::tanh(u) > 0 ? RangeOf(i).high : RangeOf(i).low}, v.note, v.noteEnglish);
  } else if (!(variance > 0) || !std::isfinite(variance)) {
    v.determined = false;
    v.noteCode = "not_distinguishable";
    SayInBoth(UserTextSource("carrier", "測定データから決まりません (他のパラメータと区別できません)"), {}, v.note,
              v.noteEnglish);
  } else if (!(std::fabs(slope) > 1e-12 * std::fabs(v.value) + 1e-300)) {
    v.determined = false;
    v.noteCode = "stuck_at_bound";
    SayInBoth(UserTextSource("carrier", "範囲の端に張り付いています"), {}, v.note, v.noteEnglish);
  } else {
    v.standardError = std::sqrt(variance * chi2Reduced) * std::fabs(slope);
  }
  return v;
}

// Covariance from the Jacobian at the optimum (columns that depend on the others
// come back zero), scaled by the reduced chi-square: the values, their errors and
// correlations.
void ReportParameters(FitResult& result, const FitRequest& request, gsl_multifit_nlinear_workspace* work) {
  const std::size_t count = request.fitted.size();
  const gsl_vector* best = gsl_multifit_nlinear_position(work);
  std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)> covar(gsl_matrix_alloc(count, count), gsl_matrix_free);
  gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(work), 1e-10, covar.get());
  for (std::size_t k = 0; k < count; ++k)
    result.parameters.push_back(ValueWithError(request.fitted[k], gsl_vector_get(best, k),
                                               gsl_matrix_get(covar.get(), k, k), result.chi2Reduced));
  result.correlation.assign(count, std::vector<double>(count, std::numeric_limits<double>::quiet_NaN()));
  for (std::size_t a = 0; a < count; ++a) {
    for (std::size_t b = 0; b < count; ++b) {
      const double va = gsl_matrix_get(covar.get(), a, a), vb = gsl_matrix_get(covar.get(), b, b);
      if (va > 0 && vb > 0) result.correlation[a][b] = gsl_matrix_get(covar.get(), a, b) / std::sqrt(va * vb);
    }
  }
}

// Two parameters the data cannot tell apart: neither is determined.
void MarkIndistinguishable(FitResult& result, const FitRequest& request) {
  const std::size_t count = request.fitted.size();
  for (std::size_t a = 0; a < count; ++a) {
    for (std::size_t b = 0; b < count; ++b) {
      if (a == b || !(std::fabs(result.correlation[a][b]) > kLargestCorrelation)) continue;
      for (std::size_t k : {a, b}) {
        FittedValue& v = result.parameters[k];
        if (!v.determined) continue;
        v.determined = false;
        v.standardError = 0;
        v.noteCode = "correlated";
        SayInBoth(UserTextSource("carrier", "測定データから決まりません (%1 との相関が 0.999 を超えます)"),
                  {FitParameterName(request.fitted[a == k ? b : a])}, v.note, v.noteEnglish);
      }
    }
  }
}

}  // namespace

void SayInBoth(const char* source, std::initializer_list<std::string> values, std::string& text, std::string& english) {
  text = Filled(UserText("carrier", source), values);
  english = Filled(EnglishCoreText("carrier", source), values);
}

FitResult FitDopants(const MeasuredData& data, const FitRequest& request) {
  std::size_t rows = 0;
  Problem problem = SetUpProblem(data, request, rows);
  int status = 0;
  const Workspace work = RunDriver(problem, request, rows, status);

  FitResult result;
  result.stoppedByTest = status == GSL_SUCCESS;
  result.iterations = static_cast<int>(gsl_multifit_nlinear_niter(work.get()));
  const gsl_vector* residual = gsl_multifit_nlinear_residual(work.get());
  double chi2 = 0;
  gsl_blas_ddot(residual, residual, &chi2);
  ReportGoodness(result, problem, chi2, rows - request.fitted.size());
  const Values fitted = ValuesAt(problem, gsl_multifit_nlinear_position(work.get()));
  result.values = fitted.entered;
  result.choice = fitted.choice;
  ReportSeries(result, problem, fitted, residual);
  ReportParameters(result, request, work.get());
  result.converged = result.stoppedByTest;
  for (const FittedValue& v : result.parameters) result.converged &= !v.atBound;
  MarkIndistinguishable(result, request);
  JudgeFit(result, data.electrons);
  return result;
}

}  // namespace carrier
