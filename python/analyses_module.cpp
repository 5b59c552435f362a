// The analyses of a result, and the fit of dopants to measured densities.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "python/python_arguments.h"
#include "simulation/analysis/arrhenius_fit.h"
#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "simulation/base/value_rules.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/model/material.h"

namespace carrier::python {

namespace {

// The analyses read the state's table, which holds kTableCapacity records: a
// longer result goes through it in parts, each record being analysed on its own.
template <typename Analyse>
void ForEachTableful(const EnteredParameters& e, const ModelChoice& choice, const std::vector<ResultRecord>& records,
                     Analyse analyse) {
  auto s = std::make_unique<SimulationState>();
  s->entered = e;
  s->choice = choice;
  s->resultsChoice = choice;
  s->resultsPresent = 1;
  for (std::size_t first = 0; first < records.size() || first == 0; first += kTableCapacity) {
    const std::size_t count = std::min<std::size_t>(kTableCapacity, records.size() - first);
    std::copy_n(records.begin() + static_cast<std::ptrdiff_t>(first), count, s->resultTable.begin());
    s->recordCount = static_cast<int>(count);
    analyse(*s);
  }
}

void Append(std::vector<double>& into, const std::vector<ChartPoint>& points, bool x) {
  for (const ChartPoint& p : points) into.push_back(x ? p.x : p.y);
}

py::dict IonisedFractions(const py::dict& parameters, const ModelChoice& choice, const Doubles& T, const Doubles& EF,
                          const Doubles& n, const Doubles& p) {
  const EnteredParameters e = EnteredFrom(parameters);
  const std::vector<ResultRecord> records = RecordsFrom(T, EF, n, p);
  std::vector<double> temperatures;
  std::vector<std::string> labels;
  std::vector<std::vector<double>> fractions;
  {
    py::gil_scoped_release released;
    ForEachTableful(e, choice, records, [&](const SimulationState& s) {
      const std::vector<LabelledCurve> curves = IonisedFractionCurves(s);
      if (labels.empty()) {
        for (const LabelledCurve& c : curves) labels.push_back(c.label);
        fractions.resize(curves.size());
      }
      if (!curves.empty()) Append(temperatures, curves.front().points, true);
      for (std::size_t i = 0; i < curves.size(); ++i) Append(fractions[i], curves[i].points, false);
    });
  }
  py::dict out;
  out["T"] = ArrayOf(temperatures);
  for (std::size_t i = 0; i < labels.size(); ++i) out[labels[i].c_str()] = ArrayOf(fractions[i]);
  return out;
}

py::dict EnergyLevels(const py::dict& parameters, const ModelChoice& choice, const Doubles& T, const Doubles& EF,
                      const Doubles& n, const Doubles& p) {
  const EnteredParameters e = EnteredFrom(parameters);
  const std::vector<ResultRecord> records = RecordsFrom(T, EF, n, p);
  std::vector<double> temperatures, Ec, Ev, EFeV, Ei;
  std::vector<std::string> labels;
  std::vector<std::vector<double>> levels;
  {
    py::gil_scoped_release released;
    ForEachTableful(e, choice, records, [&](const SimulationState& s) {
      const EnergyLevelCurves c = ComputeEnergyLevelCurves(s);
      Append(temperatures, c.Ec, true);
      Append(Ec, c.Ec, false);
      Append(Ev, c.Ev, false);
      Append(EFeV, c.EF, false);
      Append(Ei, c.Ei, false);
      if (labels.empty()) {
        for (const LabelledCurve& l : c.dopantLevels) labels.push_back(l.label);
        levels.resize(labels.size());
      }
      for (std::size_t i = 0; i < c.dopantLevels.size(); ++i) Append(levels[i], c.dopantLevels[i].points, false);
    });
  }
  py::dict out;
  out["T"] = ArrayOf(temperatures);
  out["Ec"] = ArrayOf(Ec);
  out["Ev"] = ArrayOf(Ev);
  out["EF"] = ArrayOf(EFeV);
  out["Ei"] = ArrayOf(Ei);
  for (std::size_t i = 0; i < labels.size(); ++i) out[labels[i].c_str()] = ArrayOf(levels[i]);
  return out;
}

py::dict Arrhenius(const Doubles& T, const Doubles& density, double T1, double T2, const ModelChoice& choice,
                   double power) {
  if (T.ndim() != 1 || density.ndim() != 1 || T.size() != density.size())
    Refuse("T and the densities must be arrays of one length");
  std::vector<ChartPoint> points(static_cast<std::size_t>(T.size()));
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {T.data()[i], density.data()[i]};
  const ArrheniusFit fit = FitArrhenius(points, T1, T2, ChosenConstants(choice), power);
  if (fit.status == ArrheniusFitStatus::kTooFewPoints)
    Refuse("arrhenius: fewer than two points with a positive density between T1 and T2");
  if (fit.status == ArrheniusFitStatus::kNoTemperatureSpread)
    Refuse("arrhenius: every point between T1 and T2 is at the same temperature");
  py::dict out;
  out["slope_K"] = fit.slope;
  out["intercept"] = fit.intercept;
  out["activation_energy_meV"] = fit.activationEnergyMeV;
  out["standard_error_meV"] = fit.activationEnergyStandardErrorMeV;
  out["temperature_power"] = fit.temperaturePower;
  out["points"] = fit.pointCount;
  out["lowest_T"] = fit.lowestT;
  out["highest_T"] = fit.highestT;
  return out;
}

// measured: name ("n", "p", "RH", "rho", "mu") -> (values, sigma or None), each as
// long as T; NaN marks a value not measured at that temperature.
py::dict Fit(const Doubles& T, const py::dict& measured, bool electrons, const std::vector<std::string>& use,
             const std::vector<std::string>& fitted, const py::dict& start, const py::dict& transportStart,
             ModelChoice choice, int maxIterations) {
  const std::vector<double> temperatures = FiniteValues("T", T);
  for (std::size_t i = 0; i < temperatures.size(); ++i)
    if (!(temperatures[i] >= 1 && temperatures[i] <= 2000))
      Refuse("T[" + std::to_string(i) + "]: must lie between 1 and 2000 K");
  MeasuredData data;
  data.electrons = electrons;
  data.source = "(arrays)";
  for (auto item : measured) {
    const std::string name = item.first.cast<std::string>();
    const py::tuple pair = item.second.cast<py::tuple>();
    MeasuredQuantity quantity;
    if (!ParseMeasuredQuantity(name, quantity)) Refuse("fit: '" + Excerpt(name) + "' is not one of n, p, RH, rho, mu");
    const Doubles values = pair[0].cast<Doubles>();
    if (values.ndim() != 1 || static_cast<std::size_t>(values.size()) != temperatures.size())
      Refuse("T and " + name + " must be of one length");
    std::vector<double> sigmas(temperatures.size(), 0.0);
    if (!pair[1].is_none()) {
      sigmas = FiniteValues(("sigma for " + name).c_str(), pair[1].cast<Doubles>());
      if (sigmas.size() != temperatures.size()) Refuse("T and the sigma of " + name + " must be of one length");
    }
    std::vector<MeasuredPoint>& into = quantity == MeasuredQuantity::kDensity           ? data.points
                                       : quantity == MeasuredQuantity::kHallCoefficient ? data.hall
                                       : quantity == MeasuredQuantity::kResistivity     ? data.resistivity
                                                                                        : data.hallMobility;
    for (std::size_t i = 0; i < temperatures.size(); ++i) {
      const double v = values.data()[i];
      const std::string at = name + "[" + std::to_string(i) + "]";
      if (std::isnan(v)) continue;  // not measured there
      if (!std::isfinite(v)) Refuse(at + " is not finite");
      if (quantity != MeasuredQuantity::kHallCoefficient && !(v > 0))
        Refuse(at + (quantity == MeasuredQuantity::kDensity ? ": a measured density must be above 0"
                                                            : ": a measured value must be above 0"));
      if (sigmas[i] < 0) Refuse("the sigma of " + at + ": must be at least 0 (0: not known)");
      into.push_back({temperatures[i], v, sigmas[i]});
    }
  }
  for (auto item : transportStart) {
    const int index = FitParameterIndex(item.first.cast<std::string>());
    const double v = item.second.cast<double>();
    if (index < kFitParameterCount || index >= 12 || !(v >= 0) || !std::isfinite(v))
      Refuse(item.first.cast<std::string>() + "=" + py::repr(item.second).cast<std::string>() +
             ": a lattice mobility or exponent of at least 0");
    CarrierTransportParameters& t = index % 2 == 0 ? choice.material.electronTransport : choice.material.holeTransport;
    (index < 10 ? t.latticeMobility300 : t.latticeExponent) = v;
  }
  FitRequest request;
  request.start = EnteredFrom(start);
  request.choice = choice;
  const std::string wrongIterations = ValueProblem(ValueKind::kIterations, maxIterations);
  if (!wrongIterations.empty()) Refuse("max_iterations=" + std::to_string(maxIterations) + ": " + wrongIterations);
  request.maxIterations = maxIterations;
  for (const std::string& u : use) {
    MeasuredQuantity q;
    if (!ParseMeasuredQuantity(u, q)) Refuse("use: '" + Excerpt(u) + "' is not one of n, p, RH, rho, mu");
    request.quantities.push_back(q);
  }
  for (const std::string& f : fitted) {
    const int index = FitParameterIndex(f);
    if (index < 0)
      Refuse("fit: '" + Excerpt(f) +
             "' is not one of Ed1, Ed2, Ea1, Ea2, Nd1, Nd2, Na1, Na2, muL_n, muL_p, beta_n, beta_p, "
             "r_n, r_p");
    request.fitted.push_back(index);
  }
  FitResult r;
  {
    py::gil_scoped_release released;
    r = FitDopants(data, request);
  }
  py::dict parameters;
  for (const FittedValue& v : r.parameters) {
    py::dict one;
    one["value"] = v.value;
    one["standard_error"] = v.standardError;
    one["determined"] = v.determined;
    one["at_bound"] = v.atBound;
    one["note"] = v.note;
    parameters[FitParameterName(v.index)] = one;
  }
  py::array_t<double> correlation({r.correlation.size(), r.correlation.size()});
  for (std::size_t i = 0; i < r.correlation.size(); ++i)
    for (std::size_t j = 0; j < r.correlation.size(); ++j) correlation.mutable_at(i, j) = r.correlation[i][j];
  std::vector<double> modelT, modelDensity;
  Append(modelT, r.curve, true);
  Append(modelDensity, r.curve, false);
  py::dict out;
  out["converged"] = r.converged;
  out["iterations"] = r.iterations;
  out["chi2_reduced"] = r.chi2Reduced;
  out["goodness_of_fit"] = r.goodness;  // NaN without sigma for every point
  out["goodness_note"] = r.goodnessNote;
  out["model_note"] = r.modelNote;
  out["parameters"] = parameters;
  py::dict fixed;
  const py::dict all = DictOf(r.values);
  for (int i = 0; i < kFitParameterCount; ++i)
    if (std::find(request.fitted.begin(), request.fitted.end(), i) == request.fitted.end())
      fixed[FitParameterName(i)] = all[FitParameterName(i)];
  const double transportValues[6] = {r.choice.material.electronTransport.latticeMobility300,
                                     r.choice.material.holeTransport.latticeMobility300,
                                     r.choice.material.electronTransport.latticeExponent,
                                     r.choice.material.holeTransport.latticeExponent,
                                     r.choice.hallFactorN,
                                     r.choice.hallFactorP};
  py::dict values = DictOf(r.values);
  if (r.choice.TransportOn()) {
    for (int i = kFitParameterCount; i < kAllFitParameterCount; ++i) {
      values[FitParameterName(i)] = transportValues[i - kFitParameterCount];
      if (std::find(request.fitted.begin(), request.fitted.end(), i) == request.fitted.end())
        fixed[FitParameterName(i)] = transportValues[i - kFitParameterCount];
    }
  }
  out["fixed"] = fixed;
  py::dict series;
  py::list quantities;
  for (const FittedSeries& f : r.series) {
    std::vector<double> at, measuredValues, modelValues;
    Append(at, f.measured, true);
    Append(measuredValues, f.measured, false);
    Append(modelValues, f.model, false);
    py::dict one;
    one["T"] = ArrayOf(at);
    one["measured"] = ArrayOf(measuredValues);
    one["model"] = ArrayOf(modelValues);
    one["residuals"] = ArrayOf(f.residuals);
    const char* name = MeasuredQuantityName(f.quantity, data.electrons);
    series[name] = one;
    quantities.append(name);
  }
  out["quantities"] = quantities;
  out["series"] = series;
  py::dict model;
  model["material"] = choice.material.name;
  model["statistics"] = StatisticsName(choice.statistics);
  model["gD"] = choice.DonorDegeneracy();
  model["gA"] = choice.AcceptorDegeneracy();
  model["mobility"] = MobilityModelName(r.choice.mobility);
  out["model"] = model;
  out["correlation"] = correlation;
  out["values"] = values;
  out["T"] = ArrayOf(modelT);
  out["model_cm3"] = ArrayOf(modelDensity);
  out["residuals"] = ArrayOf(r.residuals);
  return out;
}

}  // namespace

void AddAnalyses(py::module_& m) {
  m.def("ionised_fractions", &IonisedFractions);
  m.def("energy_levels", &EnergyLevels);
  m.def("arrhenius", &Arrhenius);
  m.def("fit", &Fit);
  m.def("default_fit_parameters", [](bool electrons, const std::vector<std::string>& use) {
    std::vector<MeasuredQuantity> quantities;
    for (const std::string& u : use) {
      MeasuredQuantity q;
      if (ParseMeasuredQuantity(u, q)) quantities.push_back(q);
    }
    std::vector<std::string> names;
    for (int i : DefaultFitParameters(electrons, quantities)) names.emplace_back(FitParameterName(i));
    return names;
  });
  m.def("fit_start_value", [](const std::string& name) {
    const int index = FitParameterIndex(name);
    if (index < 0 || index >= kFitParameterCount) return std::numeric_limits<double>::quiet_NaN();
    return FitStartValue(index);
  });
}

}  // namespace carrier::python
