// carriersim._core: the engine for Python. The package's __init__.py gives it its
// keyword interface; everything here takes checked values and computes with the
// GIL released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>

#include "python/interruptible.h"
#include "python/python_arguments.h"
#include "resultfile/model_trailer.h"
#include "simulation/analysis/scan_figures.h"
#include "simulation/base/errors.h"
#include "simulation/base/user_language.h"
#include "simulation/model/model_parameters.h"
#include "simulation/model/mott_warning.h"
#include "simulation/solver/neutrality_warning.h"
#include "simulation/solver/sweep_records.h"
#include "simulation/transport/record_transport.h"

namespace carrier::python {

void AddAnalyses(py::module_& m);
void AddFit(py::module_& m);
void AddFiles(py::module_& m);

namespace {

// More than any memory holds comfortably: 32 bytes each, and NumPy copies them once.
constexpr long kMaxSweepLength = 10000000L;

std::vector<std::string> IonisationNames(const ModelChoice& c) {
  return {IonisationModelName(c.donorModel[0]), IonisationModelName(c.donorModel[1]),
          IonisationModelName(c.acceptorModel[0]), IonisationModelName(c.acceptorModel[1])};
}

// What the window shows in its status bar and carrier-sweep prints on standard
// error, for warnings.warn: English lines without the "warning: " prefix.
std::vector<std::string> Warnings(const EnteredParameters& e, const ModelChoice& choice, const UnmetBalance& unmet) {
  std::vector<std::string> lines;
  std::string text =
      MottWarningTextEnglish(MottExcesses(e, choice)) + UnmetBalanceTextEnglish(unmet, choice.IsDefault());
  const std::string prefix = "warning: ";
  for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
    std::string line = text.substr(0, end);
    if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
    lines.push_back(line);
  }
  return lines;
}

py::tuple Sweep(const py::dict& parameters, const ModelChoice& choice, int threads) {
  const EnteredParameters e = EnteredFrom(parameters);
  if (threads < 0) Refuse("threads=" + std::to_string(threads) + ": must be at least 1 (or None for every core)");
  // 0: every core (None in Python).
  if (SweepLength(e.To, e.Te, choice.stepK, kMaxSweepLength + 1) > kMaxSweepLength)
    Refuse("the sweep from To to Te in steps of step has more than 10000000 temperatures");
  UnmetBalance unmet;
  const auto length = static_cast<std::size_t>(SweepLength(e.To, e.Te, choice.stepK, kQuickWork + 1));
  const std::vector<ResultRecord> records = Interruptible(
      length, [&](const std::atomic<bool>& stop) { return SweepRecords(e, choice, threads, &unmet, &stop); });
  return py::make_tuple(ArraysOf(records), Warnings(e, choice, unmet));
}

py::tuple Solve(const Doubles& T, const py::dict& parameters, const ModelChoice& choice) {
  const EnteredParameters e = EnteredFrom(parameters);
  const std::vector<double> temperatures = FiniteValues("T", T);
  for (std::size_t i = 0; i < temperatures.size(); ++i)
    if (!(temperatures[i] > 0)) Refuse("T[" + std::to_string(i) + "]: a temperature must be above 0 K");
  UnmetBalance unmet;
  const std::vector<ResultRecord> records = Interruptible(temperatures.size(), [&](const std::atomic<bool>& stop) {
    return SolveAtTemperatures(e, choice, temperatures, &unmet, &stop);
  });
  return py::make_tuple(ArraysOf(records), Warnings(e, choice, unmet));
}

// mu_n, mu_p, rho, RH, mu_H per record; NaN where the model says nothing (below
// its lowest temperature, or RH without carriers). Without a mobility model the
// scattering one, as carrier-sweep --with-transport.
py::tuple Transport(const py::dict& parameters, ModelChoice choice, const Doubles& T, const Doubles& EF,
                    const Doubles& n, const Doubles& p) {
  const EnteredParameters e = EnteredFrom(parameters);
  const std::vector<ResultRecord> records = RecordsFrom(T, EF, n, p);
  if (!choice.TransportOn()) choice.mobility = MobilityModel::kScattering;
  const std::string problem = MobilityModelProblem(choice);
  if (!problem.empty()) Refuse("transport: " + problem);
  const auto count = static_cast<py::ssize_t>(records.size());
  py::array_t<double> arrays[5] = {py::array_t<double>(count), py::array_t<double>(count), py::array_t<double>(count),
                                   py::array_t<double>(count), py::array_t<double>(count)};
  double* out[5];
  for (int k = 0; k < 5; ++k) out[k] = arrays[k].mutable_data();
  {
    py::gil_scoped_release released;
    const RecordTransport transport(e, choice);
    std::vector<double> values;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const bool known = transport.Columns(records[i], values);
      for (std::size_t k = 0; k < 5; ++k)
        out[k][i] = known && std::isfinite(values[k]) ? values[k] : std::numeric_limits<double>::quiet_NaN();
    }
  }
  return py::make_tuple(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4]);
}

// What sweep() would refuse of these parameters, checked without computing.
void Check(const py::dict& parameters, const ModelChoice& choice) {
  const EnteredParameters e = EnteredFrom(parameters);
  if (SweepLength(e.To, e.Te, choice.stepK, kMaxSweepLength + 1) > kMaxSweepLength)
    Refuse("the sweep from To to Te in steps of step has more than 10000000 temperatures");
}

// (records nearest `temperatures` as (T, EF_eV, n_cm3, p_cm3), the first
// temperatures where the majority density reaches `levels`, the count of solves).
py::tuple ScanFiguresOf(const py::dict& parameters, const ModelChoice& choice, const std::vector<double>& temperatures,
                        const std::vector<double>& levels, bool electrons) {
  const EnteredParameters e = EnteredFrom(parameters);
  ScanFigures figures;
  {
    py::gil_scoped_release released;
    figures = DirectScanFigures(e, choice, temperatures, levels, electrons);
  }
  return py::make_tuple(ArraysOf(figures.nearest), figures.firstReaching, figures.solves,
                        Warnings(e, choice, figures.unmet));
}

// What holds of the model before anything is solved: the Mott density's warning.
std::vector<std::string> ModelWarnings(const py::dict& parameters, const ModelChoice& choice) {
  return Warnings(EnteredFrom(parameters), choice, UnmetBalance());
}

// The model's parameters as the core declares them: (name, unit, kind, fittable),
// kind one of "dopant", "range", "transport", "hall_factor", "choice".
py::list ParameterTable() {
  py::list out;
  for (const ModelParameter& p : ModelParameters()) {
    const char* kind = p.kind == ParameterKind::kDopant       ? "dopant"
                       : p.kind == ParameterKind::kRange      ? "range"
                       : p.kind == ParameterKind::kTransport  ? "transport"
                       : p.kind == ParameterKind::kHallFactor ? "hall_factor"
                                                              : "choice";
    out.append(py::make_tuple(p.name, p.unit, kind, p.Fittable()));
  }
  return out;
}

// The temperatures the sweep visits, without solving any.
py::array_t<double> GridOf(const py::dict& parameters, const ModelChoice& choice) {
  const EnteredParameters e = EnteredFrom(parameters);
  return ArrayOf(SweepTemperatureList(e.To, e.Te, choice.stepK, kMaxSweepLength));
}

}  // namespace

}  // namespace carrier::python

PYBIND11_MODULE(_core, m) {
  using namespace carrier;
  using namespace carrier::python;
  m.doc() = "The carrier-statistics engine: sweeps, solutions, analyses and result files.";
  // Messages in the language of the user's locale, as the batch programs speak.
  UseLanguage(LanguageOfEnvironment());

  // The window's messages, whole: sentence, then file, line and cause.
  // pybind11 takes a translator by value.
  py::register_exception_translator([](std::exception_ptr p) {  // NOLINT(performance-unnecessary-value-param)
    try {
      if (p) std::rethrow_exception(p);
    } catch (const CommandError& e) {
      if (e.systemError() == 0) {
        // A write that failed for a reason of its own is still the system's refusal.
        PyErr_SetString(dynamic_cast<const NoticeError*>(&e) != nullptr ? PyExc_OSError : PyExc_ValueError,
                        PlainMessage(e).c_str());
        return;
      }
      // OSError(errno, text) is the matching subclass: FileNotFoundError, PermissionError, ...
      // The file is set after, as the text names it already.
      const py::object error = py::reinterpret_borrow<py::object>(PyExc_OSError)(e.systemError(), PlainMessage(e));
      error.attr("filename") = e.systemErrorFile();
      PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    }
  });

  py::class_<ModelChoice> model(m, "Model", "The material, statistics and options a result was computed with.");
  model.def_property_readonly("material", [](const ModelChoice& c) { return c.material.name; })
      .def_property_readonly("statistics", [](const ModelChoice& c) { return StatisticsName(c.statistics); })
      .def_property_readonly("gD", &ModelChoice::DonorDegeneracy)
      .def_property_readonly("gA", &ModelChoice::AcceptorDegeneracy)
      .def_property_readonly("step", [](const ModelChoice& c) { return c.stepK; })
      .def_property_readonly("ionisation", &IonisationNames)
      .def_property_readonly("gap_narrowing", [](const ModelChoice& c) { return GapNarrowingName(c.gapNarrowing); })
      .def_property_readonly("mobility", [](const ModelChoice& c) { return MobilityModelName(c.mobility); })
      .def_property_readonly("hall_factor",
                             [](const ModelChoice& c) -> py::object {
                               if (c.hallFactorByMechanism) return py::str("mechanism");
                               return py::make_tuple(c.hallFactorN, c.hallFactorP);
                             })
      .def_property_readonly("is_default", &ModelChoice::IsDefault)
      .def_property_readonly("summary", &ModelChoice::Summary)
      .def("__repr__",
           [](const ModelChoice& c) {
             return "<carriersim.Model " + (c.IsDefault() ? std::string("Si (the model's own)") : c.Summary()) + ">";
           })
      // As a result file records it, so that a model travels to other processes.
      .def(py::pickle(
          [](const ModelChoice& c) { return py::bytes(ModelTrailerText(c)); },
          [](const py::bytes& state) {
            std::string text = state;
            text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());  // as a file's reader does
            return text.empty() ? ModelChoice() : ReadModelTrailer(text, 1, "(pickled model)");
          }));  // The lattice mobilities the transport took (the material's unless given), by the table's names.
  for (const ModelParameter& p : ModelParameters())
    if (p.kind == ParameterKind::kTransport)
      model.def_property_readonly(p.name, [&p](const ModelChoice& c) {
        EnteredParameters unused;
        return p.Get(unused, c);
      });

  m.def("make_model", &ModelFrom, py::arg("material"), py::arg("statistics"), py::arg("gD"), py::arg("gA"),
        py::arg("ionisation"), py::arg("step"), py::arg("gap_narrowing") = "none", py::arg("mobility") = "none",
        py::arg("hall_factor") = py::none(), py::arg("transport") = py::dict());
  m.def("transport", &Transport, py::arg("parameters"), py::arg("model"), py::arg("T"), py::arg("EF"), py::arg("n"),
        py::arg("p"));
  m.def("sweep", &Sweep, py::arg("parameters"), py::arg("model"), py::arg("threads"));
  m.def("solve", &Solve, py::arg("T"), py::arg("parameters"), py::arg("model"));
  m.def("check", &Check, py::arg("parameters"), py::arg("model"));
  m.def("scan_figures", &ScanFiguresOf, py::arg("parameters"), py::arg("model"), py::arg("temperatures"),
        py::arg("levels"), py::arg("electrons"));
  m.def("sweep_temperatures", &GridOf, py::arg("parameters"), py::arg("model"));
  m.def("model_warnings", &ModelWarnings, py::arg("parameters"), py::arg("model"));
  m.def("model_parameters", &ParameterTable);
  // The names each choice takes, for the module's spelling of them.
  m.attr("statistics_names") = StatisticsNames();
  m.attr("ionisation_names") = IonisationModelNames();
  m.attr("gap_narrowing_names") = GapNarrowingNames();
  m.attr("mobility_names") = MobilityModelNames();
  m.attr("material_names") = BuiltInMaterialNames();
  m.attr("__version__") = CARRIERSIM_VERSION;
  AddAnalyses(m);
  AddFit(m);
  AddFiles(m);
}
