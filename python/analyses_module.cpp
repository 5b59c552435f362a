// The analyses of a result.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "python/python_arguments.h"
#include "simulation/analysis/arrhenius_fit.h"
#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "simulation/model/material.h"

namespace carrier::python {

namespace {

// The analyses read the state's table, which holds kTableCapacity records: a
// longer result goes through it in parts, each record being analysed on its own.
template <typename Analyse>
void ForEachTableful(const EnteredParameters& e, const ModelChoice& choice, const std::vector<ResultRecord>& records,
                     Analyse analyse) {
  // One state on the heap serves all the parts, as its table of kTableCapacity records is large
  // for a stack.
  auto s = std::make_unique<SimulationState>();
  s->entered = e;
  s->choice = choice;
  s->resultsChoice = choice;
  s->resultsPresent = 1;
  // With a capacity of 1000, 2500 records would go through as 1000, 1000 and 500. The `first == 0`
  // test runs one pass even without records, so the analysis can still give its labels and the
  // caller its empty arrays.
  for (std::size_t first = 0; first < records.size() || first == 0; first += kTableCapacity) {
    const std::size_t count = std::min<std::size_t>(kTableCapacity, records.size() - first);
    std::copy_n(records.begin() + static_cast<std::ptrdiff_t>(first), count, s->resultTable.begin());
    // Records of an earlier, fuller part stay in the table behind a shorter last one; this count
    // is what marks where the current part ends.
    s->recordCount = static_cast<int>(count);
    analyse(*s);
  }
}

// Gives "T" and one array per curve label, all in the order of the records. The Python arguments
// are copied into C++ values first and the dict is built last, so the work between needs no Python
// object.
py::dict IonisedFractions(const py::dict& parameters, const ModelChoice& choice, const Doubles& T, const Doubles& EF,
                          const Doubles& n, const Doubles& p) {
  const EnteredParameters e = EnteredFrom(parameters);
  const std::vector<ResultRecord> records = RecordsFrom(T, EF, n, p);
  std::vector<double> temperatures;
  std::vector<std::string> labels;
  std::vector<std::vector<double>> fractions;
  {
    // Nothing in this block may touch a Python object; the GIL comes back at its closing brace,
    // before the dict is made.
    py::gil_scoped_release released;
    ForEachTableful(e, choice, records, [&](const SimulationState& s) {
      const std::vector<LabelledCurve> curves = IonisedFractionCurves(s);
      // The first part with curves fixes the labels and the number of arrays. Later parts are
      // appended by index, so every part must give the same curves in the same order.
      if (labels.empty()) {
        for (const LabelledCurve& c : curves) labels.push_back(c.label);
        fractions.resize(curves.size());
      }
      // The temperatures are taken from the first curve alone and serve for all of them; the flag
      // picks the temperature (true) or the value (false) of each point.
      if (!curves.empty()) AppendCoordinate(temperatures, curves.front().points, true);
      for (std::size_t i = 0; i < curves.size(); ++i) AppendCoordinate(fractions[i], curves[i].points, false);
    });
  }
  py::dict out;
  out["T"] = ArrayOf(temperatures);
  // The label is the key, so two curves with the same label would leave only the later one.
  for (std::size_t i = 0; i < labels.size(); ++i) out[labels[i].c_str()] = ArrayOf(fractions[i]);
  return out;
}

// Walks the records in parts as IonisedFractions does, but with four curves under fixed keys
// besides the labelled dopant levels, whose number is known only once the first part is analysed.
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
      AppendCoordinate(temperatures, c.Ec, true);
      AppendCoordinate(Ec, c.Ec, false);
      AppendCoordinate(Ev, c.Ev, false);
      AppendCoordinate(EFeV, c.EF, false);
      AppendCoordinate(Ei, c.Ei, false);
      if (labels.empty()) {
        for (const LabelledCurve& l : c.dopantLevels) labels.push_back(l.label);
        levels.resize(labels.size());
      }
      for (std::size_t i = 0; i < c.dopantLevels.size(); ++i)
        AppendCoordinate(levels[i], c.dopantLevels[i].points, false);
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

// Fits all the points in one call, without the state's table, and holds the GIL throughout, so it
// may read the arrays directly.
py::dict Arrhenius(const Doubles& T, const Doubles& density, double T1, double T2, const ModelChoice& choice,
                   double power) {
  // The loop below reads both arrays with one index up to T.size(); a shorter density array would
  // be read past its end.
  if (T.ndim() != 1 || density.ndim() != 1 || T.size() != density.size())
    Refuse("T and the densities must be arrays of one length");
  std::vector<ChartPoint> points(static_cast<std::size_t>(T.size()));
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {T.data()[i], density.data()[i]};
  const ArrheniusFit fit = FitArrhenius(points, T1, T2, ChosenConstants(choice), power);
  // Both refusals come before the fit's figures are read, and count on Refuse not returning.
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

}  // namespace

// The functions are registered without argument names, so Python passes the arguments by position
// and the order in the C++ signatures is part of the interface.
void AddAnalyses(py::module_& m) {
  m.def("ionised_fractions", &IonisedFractions);
  m.def("energy_levels", &EnergyLevels);
  m.def("arrhenius", &Arrhenius);
}

}  // namespace carrier::python
