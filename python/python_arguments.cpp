/*
 * Converts Python arguments into the program's own values and turns results back into dicts and
 * arrays. Bad input goes through Refuse, whose exception ends the call, so the code after a check
 * relies on it having passed. ModelFrom builds one ModelChoice step by step, handing it to helpers
 * that each fill a part of it. Entered parameters and result records have a conversion in each
 * direction, and both directions must keep the same order of fields. Code here that reads or
 * builds Python objects needs the interpreter lock held.
 */
#include "python/python_arguments.h"

#include <pybind11/stl.h>

#include <cmath>

#include "resultfile/material_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/value_rules.h"
#include "simulation/model/model_parameters.h"

namespace carrier::python {

namespace {

// As Python writes the number, so that the message quotes what the caller typed.
std::string Number(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

// Returns 0 for None, which stands for the material's own degeneracy; a given value must pass the
// degeneracy rule.
double PositiveOrNone(const char* name, const py::object& value) {
  if (value.is_none()) return 0;  // the material's
  double v = 0;
  try {
    v = value.cast<double>();
  } catch (const py::cast_error&) {
    Refuse(std::string(name) + "=" + py::repr(value).cast<std::string>() + ": not a number");
  }
  const std::string wrong = ValueProblem(ValueKind::kDegeneracy, v);
  if (!wrong.empty()) Refuse(std::string(name) + "=" + Number(v) + ": " + wrong);
  return v;
}

}  // namespace

// Reaches the Python caller as a ValueError. It never returns, which lets callers go on without an
// else branch.
void Refuse(const std::string& text) { throw py::value_error(text); }

// All ten names must be present; further keys in the dict are ignored.
EnteredParameters EnteredFrom(const py::dict& parameters) {
  double v[10];
  for (int i = 0; i < 10; ++i) {
    const char* name = kParameterNames[i];
    if (!parameters.contains(name)) Refuse(std::string(name) + " is missing");
    try {
      v[i] = parameters[name].cast<double>();
    } catch (const py::cast_error&) {
      Refuse(std::string(name) + "=" + py::repr(parameters[name]).cast<std::string>() + ": not a number");
    }
    // The lookup and the rule are used without a test, so each name in kParameterNames must be a
    // known model parameter with a rule.
    const std::string wrong = ValueProblem(*FindModelParameter(name)->rule, v[i]);
    if (!wrong.empty()) Refuse(std::string(name) + "=" + Number(v[i]) + ": " + wrong);
  }
  // Positions 8 and 9 are To and Te. Equal values pass, so 300 and 300 is accepted while 300 and
  // 299 is refused.
  if (v[9] < v[8]) Refuse("Te=" + Number(v[9]) + ": is below To=" + Number(v[8]));
  EnteredParameters e;
  // The order must match kParameterNames, here and in DictOf; a change in one place alone would
  // put values under the wrong names.
  double* slots[10] = {&e.Ed1, &e.Ed2, &e.Ea1, &e.Ea2, &e.Nd1, &e.Nd2, &e.Na1, &e.Na2, &e.To, &e.Te};
  for (int i = 0; i < 10; ++i) *slots[i] = v[i];
  return e;
}

// Does no checking, so ReadResult can pass the zeros it sets for To and Te when a file has no
// records.
py::dict DictOf(const EnteredParameters& e) {
  const double v[10] = {e.Ed1, e.Ed2, e.Ea1, e.Ea2, e.Nd1, e.Nd2, e.Na1, e.Na2, e.To, e.Te};
  py::dict d;
  for (int i = 0; i < 10; ++i) d[kParameterNames[i]] = v[i];
  return d;
}

namespace {

MaterialDefinition MaterialFrom(const std::string& material) {
  // Built-in names come first, so a file is read only if no built-in material matches.
  if (const MaterialDefinition* m = FindBuiltInMaterial(material)) return *m;
  // The size test keeps the subtraction from wrapping below zero and asks for at least one
  // character before the ending: a.json passes, .json alone does not. The ending is matched in
  // lower case only.
  if (material.size() > 5 && material.compare(material.size() - 5, 5, ".json") == 0)
    return ReadMaterialFile(material);  // its CommandError names the file, line and field
  Refuse("material='" + Excerpt(material) + "': not one of " + JoinedNames(BuiltInMaterialNames()) +
         ", nor a .json file");
}

void ReadIonisation(const py::object& ionisation, ModelChoice& c) {
  // None leaves the models that the choice already has.
  if (ionisation.is_none()) return;
  std::vector<std::string> names;
  if (py::isinstance<py::str>(ionisation)) {
    // A single name applies to all four dopant levels.
    names.assign(4, ionisation.cast<std::string>());
  } else {
    try {
      names = ionisation.cast<std::vector<std::string>>();
    } catch (const py::cast_error&) {
      Refuse("ionisation=" + py::repr(ionisation).cast<std::string>() + ": a model name or a list of four");
    }
  }
  if (names.size() != 4) Refuse("ionisation: one model, or four (for Nd1, Nd2, Na1, Na2)");
  // The slots follow the order the message gives: Nd1, Nd2, Na1, Na2.
  IonisationModel* slots[4] = {&c.donorModel[0], &c.donorModel[1], &c.acceptorModel[0], &c.acceptorModel[1]};
  for (int i = 0; i < 4; ++i) {
    if (!ParseIonisationModel(names[static_cast<std::size_t>(i)], *slots[i]))
      Refuse("ionisation '" + Excerpt(names[static_cast<std::size_t>(i)]) + "': not one of " +
             JoinedNames(IonisationModelNames()));
  }
  // The combination is judged only after all four models are set.
  const std::string wrong = IonisationModelProblem(c);
  if (!wrong.empty()) Refuse("ionisation: " + wrong);
}

void ReadHallFactor(const py::object& hallFactor, ModelChoice& c) {
  // Text is handled before the numbers, as a Python string is a sequence too.
  if (py::isinstance<py::str>(hallFactor)) {
    if (hallFactor.cast<std::string>() != "mechanism")
      Refuse("hall_factor=" + py::repr(hallFactor).cast<std::string>() + ": a number, a pair or \"mechanism\"");
    c.hallFactorByMechanism = true;
    return;
  }
  // None keeps the factors already in the choice.
  if (hallFactor.is_none()) return;
  std::vector<double> r;
  try {
    r = py::isinstance<py::sequence>(hallFactor) ? hallFactor.cast<std::vector<double>>()
                                                 : std::vector<double>{hallFactor.cast<double>()};
  } catch (const py::cast_error&) {
    Refuse("hall_factor=" + py::repr(hallFactor).cast<std::string>() + ": a number, a pair or \"mechanism\"");
  }
  // One number serves both carriers: 1.2 becomes rn = 1.2 and rp = 1.2.
  if (r.size() == 1) r.push_back(r[0]);
  // The size is tested first, so that an empty list is refused before its elements are read. The
  // negated comparisons also refuse NaN.
  if (r.size() != 2 || !(r[0] > 0) || !(r[1] > 0) || !std::isfinite(r[0]) || !std::isfinite(r[1]))
    Refuse("hall_factor=" + py::repr(hallFactor).cast<std::string>() + ": positive, one or two (rn, rp)");
  c.hallFactorN = r[0];
  c.hallFactorP = r[1];
}

// "name=value: why", for a keyword's value refused.
[[noreturn]] void RefuseValue(const std::string& name, const std::string& value, const std::string& why) {
  Refuse(name + "=" + value + ": " + why);
}

// The lattice mobilities given by name (muL_n ...), as a fit returns them.
void ReadTransportValues(const py::dict& transport, ModelChoice& c) {
  for (auto item : transport) {
    const std::string name = item.first.cast<std::string>();
    double v = 0;
    try {
      v = item.second.cast<double>();
    } catch (const py::cast_error&) {
      RefuseValue(name, py::repr(item.second).cast<std::string>(), "not a number");
    }
    // Quoted as Python writes the number, as every other keyword's message is.
    const ModelParameter* parameter = FindModelParameter(name);
    // An unknown name, or one without a rule, goes on to SetTransportValue, whose answer decides
    // whether it is refused.
    if (parameter != nullptr && parameter->rule) {
      const std::string wrong = ValueProblem(*parameter->rule, v);
      if (!wrong.empty()) RefuseValue(name, Number(v), wrong);
    }
    const std::string problem = SetTransportValue(c, name, v);
    if (!problem.empty()) Refuse(problem);
  }
}

}  // namespace

// The order matters: the problem checks receive the choice as filled so far, so the parts they
// judge must be read before them.
ModelChoice ModelFrom(const std::string& material, const std::string& statistics, const py::object& gD,
                      const py::object& gA, const py::object& ionisation, double stepK, const std::string& gapNarrowing,
                      const std::string& mobility, const py::object& hallFactor, const py::dict& transport) {
  ModelChoice c;
  c.material = MaterialFrom(material);
  if (!ParseStatistics(statistics, c.statistics))
    Refuse("statistics='" + Excerpt(statistics) + "': not one of " + JoinedNames(StatisticsNames()));
  c.gD = PositiveOrNone("gD", gD);
  c.gA = PositiveOrNone("gA", gA);
  const std::string wrongStep = ValueProblem(ValueKind::kStepK, stepK);
  if (!wrongStep.empty()) Refuse("step=" + Number(stepK) + ": " + wrongStep);
  c.stepK = stepK;
  ReadIonisation(ionisation, c);
  if (!ParseGapNarrowing(gapNarrowing, c.gapNarrowing))
    Refuse("gap_narrowing='" + Excerpt(gapNarrowing) + "': not one of " + JoinedNames(GapNarrowingNames()));
  const std::string wrong = GapNarrowingProblem(c);
  if (!wrong.empty()) Refuse("gap_narrowing: " + wrong);
  if (!ParseMobilityModel(mobility, c.mobility))
    Refuse("mobility='" + Excerpt(mobility) + "': not one of " + JoinedNames(MobilityModelNames()));
  ReadHallFactor(hallFactor, c);
  ReadTransportValues(transport, c);
  // Checked last, when mobility model, Hall factor and transport values are all in place. With
  // transport off this check is skipped, though a malformed Hall factor has still been refused.
  if (c.TransportOn()) {
    const std::string problem = MobilityModelProblem(c);
    if (!problem.empty()) Refuse("mobility: " + problem);
  }
  return c;
}

// Returns a copy, so the values no longer depend on the Python array. An empty array gives an
// empty vector; the name serves only the messages.
std::vector<double> FiniteValues(const char* name, const Doubles& values) {
  if (values.ndim() != 1) Refuse(std::string(name) + ": a one-dimensional array is needed");
  std::vector<double> out(values.data(), values.data() + values.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    if (!std::isfinite(out[i])) Refuse(std::string(name) + "[" + std::to_string(i) + "] is not finite");
  return out;
}

// Copies into memory the array owns, so the vector may be destroyed afterwards.
py::array_t<double> ArrayOf(const std::vector<double>& values) {
  py::array_t<double> a(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), a.mutable_data());
  return a;
}

// Gives four arrays of equal length in the order T, EF, n, p; no records give four empty arrays.
py::tuple ArraysOf(const std::vector<ResultRecord>& records) {
  const auto n = static_cast<py::ssize_t>(records.size());
  py::array_t<double> T(n), EF(n), nT(n), pT(n);
  double *t = T.mutable_data(), *ef = EF.mutable_data(), *nn = nT.mutable_data(), *pp = pT.mutable_data();
  for (std::size_t i = 0; i < records.size(); ++i) {
    t[i] = records[i].T;
    ef[i] = records[i].EF;
    nn[i] = records[i].nT;
    pp[i] = records[i].pT;
  }
  return py::make_tuple(T, EF, nT, pT);
}

std::vector<ResultRecord> RecordsFrom(const Doubles& T, const Doubles& EF, const Doubles& n, const Doubles& p) {
  const Doubles* all[4] = {&T, &EF, &n, &p};
  // T is in the list as well, for the sake of its dimension test; its length is what the others
  // are compared with.
  for (const Doubles* a : all) {
    if (a->ndim() != 1 || a->size() != T.size()) Refuse("T, EF_eV, n_cm3 and p_cm3 must be arrays of one length");
  }
  std::vector<ResultRecord> records(static_cast<std::size_t>(T.size()));
  // The braces fill the fields by position, so this depends on the order T, EF, nT, pT in
  // ResultRecord. The numbers are taken as they come, without a test for finite values.
  for (std::size_t i = 0; i < records.size(); ++i) records[i] = {T.data()[i], EF.data()[i], n.data()[i], p.data()[i]};
  return records;
}

}  // namespace carrier::python
