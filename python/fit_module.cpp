// The fit of dopants and mobilities to measured data given as arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "python/interruptible.h"
#include "python/python_arguments.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/value_rules.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/model/model_parameters.h"

namespace carrier::python {

namespace {

// Returns a reference into data, so points pushed through it land in data itself. A quantity other
// than the three tested goes to hallMobility.
std::vector<MeasuredPoint>& SeriesOf(MeasuredData& data, MeasuredQuantity quantity) {
  return quantity == MeasuredQuantity::kDensity           ? data.points
         : quantity == MeasuredQuantity::kHallCoefficient ? data.hall
         : quantity == MeasuredQuantity::kResistivity     ? data.resistivity
                                                          : data.hallMobility;
}

// Zero counts as inside: a Hall coefficient may be 0, and a sigma of 0 means not known. The range
// test is negated so that NaN would count as outside. For example, -5e-3 is inside by its
// magnitude and 1e-120 is outside.
bool OutsideMeasuredMagnitudes(double v) { return v != 0 && !(std::fabs(v) >= 1e-100 && std::fabs(v) <= 1e100); }

// One quantity's values (NaN: not measured there) and sigmas into its series.
void AddMeasured(MeasuredData& data, const std::vector<double>& temperatures, const std::string& name,
                 const py::tuple& pair) {
  MeasuredQuantity quantity;
  if (!ParseMeasuredQuantity(name, quantity)) Refuse("fit: '" + Excerpt(name) + "' is not one of n, p, RH, rho, mu");
  // These are not read through FiniteValues, which would refuse the NaN that marks a temperature
  // without a measurement.
  const Doubles values = pair[0].cast<Doubles>();
  // The dimension is tested as well as the size, because size() counts all elements: a 2 by 3
  // array would otherwise pass for six temperatures.
  if (values.ndim() != 1 || static_cast<std::size_t>(values.size()) != temperatures.size())
    Refuse("T and " + name + " must be of one length");
  // Sigma None leaves zeros, the same value a caller gives for a sigma that is not known.
  std::vector<double> sigmas(temperatures.size(), 0.0);
  if (!pair[1].is_none()) {
    // A given sigma must be finite at every temperature, even where the value itself is NaN.
    sigmas = FiniteValues(("sigma for " + name).c_str(), pair[1].cast<Doubles>());
    if (sigmas.size() != temperatures.size()) Refuse("T and the sigma of " + name + " must be of one length");
  }
  std::vector<MeasuredPoint>& into = SeriesOf(data, quantity);
  for (std::size_t i = 0; i < temperatures.size(); ++i) {
    const double v = values.data()[i];
    const std::string at = name + "[" + std::to_string(i) + "]";
    // Skipping comes before the other checks, so the sigma's sign and magnitude do not matter
    // here. With T = 100, 200, 300 and values 1e15, NaN, 3e15 the series gets two points, at 100
    // and 300 K.
    if (std::isnan(v)) continue;  // not measured there
    if (!std::isfinite(v)) Refuse(at + " is not finite");
    // Only the Hall coefficient may be negative or zero, since its sign carries the type of
    // conduction.
    if (quantity != MeasuredQuantity::kHallCoefficient && !(v > 0))
      Refuse(at + (quantity == MeasuredQuantity::kDensity ? ": a measured density must be above 0"
                                                          : ": a measured value must be above 0"));
    if (sigmas[i] < 0) Refuse("the sigma of " + at + ": must be at least 0 (0: not known)");
    // Beyond these the fit's weights and logarithms leave double's range.
    if (OutsideMeasuredMagnitudes(v))
      Refuse(at + " = " + FormatGeneral(v, '.') + ": its magnitude must lie between 1E-100 and 1E100");
    if (sigmas[i] != 0 && OutsideMeasuredMagnitudes(sigmas[i]))
      Refuse("the sigma of " + at + " = " + FormatGeneral(sigmas[i], '.') +
             ": must be 0 (not known) or between 1E-100 and 1E100");
    // Each point carries its own temperature, so the series may differ in length from T and from
    // each other. Points keep the order of T; nothing is sorted or merged here.
    into.push_back({temperatures[i], v, sigmas[i]});
  }
}

// measured: name ("n", "p", "RH", "rho", "mu") -> (values, sigma or None), each as long as T.
MeasuredData MeasuredFromArrays(const Doubles& T, const py::dict& measured, bool electrons) {
  // Every temperature is checked once here, before any quantity is read, so a bad one is refused
  // even if nothing was measured there.
  const std::vector<double> temperatures = FiniteValues("T", T);
  for (std::size_t i = 0; i < temperatures.size(); ++i)
    if (!(temperatures[i] >= 1 && temperatures[i] <= 2000))
      Refuse("T[" + std::to_string(i) + "]: must lie between 1 and 2000 K");
  MeasuredData data;
  data.electrons = electrons;
  data.source = "(arrays)";
  for (auto item : measured)
    AddMeasured(data, temperatures, item.first.cast<std::string>(), item.second.cast<py::tuple>());
  return data;
}

// The lattice mobilities and exponents given, into the choice's material.
void ApplyTransportStart(const py::dict& transportStart, ModelChoice& choice) {
  // Changes the choice it is given. Fit holds its choice by value, so these start values do not
  // reach the caller's object.
  for (auto item : transportStart) {
    const ModelParameter* p = FindModelParameter(item.first.cast<std::string>());
    const double v = item.second.cast<double>();
    // The null test must come first, as an unknown name gives no parameter to ask for its kind.
    // Known names of another kind are refused too, so a dopant value cannot enter by this way.
    if (p == nullptr || p->kind != ParameterKind::kTransport || !(v >= 0) || !std::isfinite(v))
      Refuse(item.first.cast<std::string>() + "=" + py::repr(item.second).cast<std::string>() +
             ": a lattice mobility or exponent of at least 0");
    // Set takes both places a parameter may live in; only the choice is kept here.
    EnteredParameters unused;
    p->Set(unused, choice, v);
  }
}

// Gathers and checks what the fit needs except the stop flag, which exists only while
// Interruptible runs and is added in Fit.
FitRequest RequestFrom(const std::vector<std::string>& use, const std::vector<std::string>& fitted,
                       const py::dict& start, const ModelChoice& choice, int maxIterations) {
  FitRequest request;
  // start must hold all ten entered parameters, To and Te included, because EnteredFrom refuses a
  // missing one.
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
    // The request carries indices, not names. ValuesAndFixed and ParametersDict use the same
    // numbering to get back to the parameter; a negative index means the name is unknown.
    const int index = FitParameterIndex(f);
    if (index < 0)
      Refuse("fit: '" + Excerpt(f) +
             "' is not one of Ed1, Ed2, Ea1, Ea2, Nd1, Nd2, Na1, Na2, muL_n, muL_p, beta_n, beta_p, "
             "r_n, r_p");
    request.fitted.push_back(index);
  }
  return request;
}

py::dict ParametersDict(const FitResult& r) {
  py::dict parameters;
  for (const FittedValue& v : r.parameters) {
    py::dict one;
    one["value"] = v.value;
    one["standard_error"] = v.standardError;
    one["determined"] = v.determined;
    one["at_bound"] = v.atBound;
    one["note"] = v.note;
    // Both range keys are left out when the upper limit is not above the lower one, as with 0 and
    // 0, so a reader of the dict must test for them.
    if (v.physicalHighest > v.physicalLowest) {
      one["physical_range"] = py::make_tuple(v.physicalLowest, v.physicalHighest);
      one["outside_physical_range"] = v.outsidePhysicalRange;
    }
    parameters[FitParameterName(v.index)] = one;
  }
  return parameters;
}

// Every value the fit ended with, and those it kept fixed.
void ValuesAndFixed(const FitResult& r, const FitRequest& request, py::dict& values, py::dict& fixed) {
  const auto isFixed = [&](int i) {
    return std::find(request.fitted.begin(), request.fitted.end(), i) == request.fitted.end();
  };
  // Assigning rebinds the caller's dict to a new one that already holds the dopants, To and Te;
  // the loop adds only the other parameters.
  values = DictOf(r.values);
  for (int i = 0; i < FitParameterCount(); ++i) {
    const ModelParameter& p = *FittableParameters()[static_cast<std::size_t>(i)];
    const bool dopant = p.kind == ParameterKind::kDopant;
    // With transport off, the parameters that are not dopants appear in neither dict.
    if (!dopant && !r.choice.TransportOn()) continue;
    const double value = p.Get(r.values, r.choice);
    if (!dopant) values[p.name] = value;
    // A fitted parameter stands in values only, a fixed one in both dicts: with Nd1 alone fitted,
    // Nd1 is missing from fixed.
    if (isFixed(i)) fixed[p.name] = value;
  }
}

// Each quantity's measured points, the model there and the residuals; and their names in order.
py::dict SeriesDict(const FitResult& r, bool electrons, py::list& quantities) {
  py::dict series;
  for (const FittedSeries& f : r.series) {
    std::vector<double> at, measuredValues, modelValues;
    // The last argument selects the coordinate: true takes the temperatures, false the values.
    AppendCoordinate(at, f.measured, true);
    AppendCoordinate(measuredValues, f.measured, false);
    AppendCoordinate(modelValues, f.model, false);
    py::dict one;
    one["T"] = ArrayOf(at);
    one["measured"] = ArrayOf(measuredValues);
    one["model"] = ArrayOf(modelValues);
    one["residuals"] = ArrayOf(f.residuals);
    // The density series is named after the carrier, so the name needs electrons as well as the
    // quantity. The same name is the key in series and the entry in quantities.
    const char* name = MeasuredQuantityName(f.quantity, electrons);
    series[name] = one;
    quantities.append(name);
  }
  return series;
}

py::dict FitDict(const FitResult& r, const FitRequest& request, const ModelChoice& choice, bool electrons) {
  // Square, with one row and column for each row of the fit's matrix; an empty matrix gives a 0 by
  // 0 array.
  py::array_t<double> correlation({r.correlation.size(), r.correlation.size()});
  for (std::size_t i = 0; i < r.correlation.size(); ++i)
    for (std::size_t j = 0; j < r.correlation.size(); ++j) correlation.mutable_at(i, j) = r.correlation[i][j];
  std::vector<double> modelT, modelDensity;
  AppendCoordinate(modelT, r.curve, true);
  AppendCoordinate(modelDensity, r.curve, false);
  py::dict out;
  out["converged"] = r.converged;
  out["iterations"] = r.iterations;
  out["chi2_reduced"] = r.chi2Reduced;
  out["goodness_of_fit"] = r.goodness;  // NaN without sigma for every point
  out["goodness_note"] = r.goodnessNote;
  out["model_note"] = r.modelNote;
  out["warnings"] = r.warnings;
  out["parameters"] = ParametersDict(r);
  py::dict values, fixed;
  // Must run before out takes either dict: values is rebound inside, so a dict stored earlier
  // would stay empty.
  ValuesAndFixed(r, request, values, fixed);
  out["fixed"] = fixed;
  py::list quantities;
  const py::dict series = SeriesDict(r, electrons, quantities);
  out["quantities"] = quantities;
  out["series"] = series;
  py::dict model;
  model["material"] = choice.material.name;
  model["statistics"] = StatisticsName(choice.statistics);
  model["gD"] = choice.DonorDegeneracy();
  model["gA"] = choice.AcceptorDegeneracy();
  // Taken from the choice the fit returned, whereas the entries above come from the choice it was
  // asked to use.
  model["mobility"] = MobilityModelName(r.choice.mobility);
  out["model"] = model;
  out["correlation"] = correlation;
  out["values"] = values;
  out["T"] = ArrayOf(modelT);
  out["model_cm3"] = ArrayOf(modelDensity);
  out["residuals"] = ArrayOf(r.residuals);
  return out;
}

// Arguments are read into plain C++ values first, then the fit runs without the interpreter lock,
// and the Python results are built once the lock is held again.
py::dict Fit(const Doubles& T, const py::dict& measured, bool electrons, const std::vector<std::string>& use,
             const std::vector<std::string>& fitted, const py::dict& start, const py::dict& transportStart,
             ModelChoice choice, int maxIterations) {
  const MeasuredData data = MeasuredFromArrays(T, measured, electrons);
  // Must precede RequestFrom, which copies choice into the request; start values set later would
  // not reach the fit.
  ApplyTransportStart(transportStart, choice);
  const FitRequest request = RequestFrom(use, fitted, start, choice, maxIterations);
  // A fit evaluates the model over every point many times: always off the
  // interpreter's thread, where Ctrl-C stops it.
  const FitResult r = Interruptible(kQuickWork + 1, [&](const std::atomic<bool>& stop) {
    // The flag lives inside Interruptible, so its address goes into a copy that ends with this
    // call. The request used afterwards for the results keeps no pointer to it.
    FitRequest stoppable = request;
    stoppable.stop = &stop;
    return FitDopants(data, stoppable);
  });
  return FitDict(r, request, choice, data.electrons);
}

}  // namespace

void AddFit(py::module_& m) {
  // Registered without argument names, so the nine arguments are passed by position, in the order
  // of Fit.
  m.def("fit", &Fit);
  m.def("default_fit_parameters", [](bool electrons, const std::vector<std::string>& use) {
    std::vector<MeasuredQuantity> quantities;
    for (const std::string& u : use) {
      MeasuredQuantity q;
      // Names that do not parse are passed over here, whereas fit refuses them.
      if (ParseMeasuredQuantity(u, q)) quantities.push_back(q);
    }
    std::vector<std::string> names;
    for (int i : DefaultFitParameters(electrons, quantities)) names.emplace_back(FitParameterName(i));
    return names;
  });
  m.def("fit_start_value", [](const std::string& name) {
    const int index = FitParameterIndex(name);
    // NaN is the answer both for an unknown name and for a transport parameter, so the caller gets
    // a number in either case and no exception.
    if (index < 0 || IsTransportParameter(index)) return std::numeric_limits<double>::quiet_NaN();
    return FitStartValue(index);
  });
}

}  // namespace carrier::python
