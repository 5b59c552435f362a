#pragma once
// What the module's functions take from Python and hand back: parameters as a
// dict of the field names, the model as an opaque object, records as NumPy
// arrays. Every value is checked here, so that nothing the core cannot compute
// reaches it; what is wrong raises ValueError with the name and the value.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "simulation/base/series_points.h"
#include "simulation/model/model_choice.h"
#include "simulation/state.h"

namespace carrier::python {

namespace py = pybind11;

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

[[noreturn]] void Refuse(const std::string& text);

// Ed1 .. Na2 (meV, cm^-3), To and Te (K), as the window's fields order them.
inline constexpr const char* kParameterNames[10] = {"Ed1", "Ed2", "Ea1", "Ea2", "Nd1", "Nd2", "Na1", "Na2", "To", "Te"};

// From a dict holding every one of kParameterNames; energies and densities at
// least 0, temperatures at least 1 K with Te >= To, all finite.
EnteredParameters EnteredFrom(const py::dict& parameters);
py::dict DictOf(const EnteredParameters& e);

// material: a built-in name or a .json file; statistics "boltzmann" or
// "fermi-dirac"; gD, gA None or > 0; ionisation None, one name for all four
// species or four names; step > 0; mobility "none", "scattering" or "arora";
// hall_factor None (1), a number for both carriers, a pair (rn, rp) or "mechanism".
ModelChoice ModelFrom(const std::string& material, const std::string& statistics, const py::object& gD,
                      const py::object& gA, const py::object& ionisation, double stepK,
                      const std::string& gapNarrowing = "none", const std::string& mobility = "none",
                      const py::object& hallFactor = py::none(), const py::dict& transport = py::dict());

// A one-dimensional array of finite values, copied.
std::vector<double> FiniteValues(const char* name, const Doubles& values);
py::array_t<double> ArrayOf(const std::vector<double>& values);

// (T, EF_eV, n_cm3, p_cm3) and back; the four arrays must be as long as each other.
py::tuple ArraysOf(const std::vector<ResultRecord>& records);
std::vector<ResultRecord> RecordsFrom(const Doubles& T, const Doubles& EF, const Doubles& n, const Doubles& p);

// The x (T) or the y of each point, appended to `into`.
inline void AppendCoordinate(std::vector<double>& into, const std::vector<ChartPoint>& points, bool x) {
  for (const ChartPoint& p : points) into.push_back(x ? p.x : p.y);
}

}  // namespace carrier::python
