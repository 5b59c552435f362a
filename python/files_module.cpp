// Result files from Python, through the window's own reader and Save: the same
// checks, the same messages, the same bytes.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <memory>

#include "python/python_arguments.h"
#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"

namespace carrier::python {

namespace {

// (parameters, model, T, EF_eV, n_cm3, p_cm3): every record the file holds at a
// temperature, those below the window's lowest drawn one too; the closing empty
// record (T = 0) is not one. To and Te are the first and last of them, as the
// file does not hold them.
py::tuple ReadResult(const std::string& path) {
  ResultFileContent file;
  {
    py::gil_scoped_release released;
    file = ReadResultFile(path);
  }
  std::vector<ResultRecord> records;
  const std::size_t end = std::min(file.records.size(), static_cast<std::size_t>(std::max(0, file.RecordCount() + 1)));
  for (std::size_t i = 0; i < end; ++i)
    if (file.records[i].T > 0) records.push_back(file.records[i]);
  EnteredParameters e;
  double* const stored[8] = {&e.Ed1, &e.Ed2, &e.Ea1, &e.Ea2, &e.Nd1, &e.Nd2, &e.Na1, &e.Na2};
  for (int k = 0; k < 8; ++k) *stored[k] = file.parameters[k];
  e.To = records.empty() ? 0 : records.front().T;
  e.Te = records.empty() ? 0 : records.back().T;
  return py::make_tuple(DictOf(e), file.choice, ArraysOf(records));
}

// As Save writes it right after a Run that stored these records.
void WriteResult(const std::string& path, const py::dict& parameters, const ModelChoice& choice, const Doubles& T,
                 const Doubles& EF, const Doubles& n, const Doubles& p) {
  const std::vector<ResultRecord> records = RecordsFrom(T, EF, n, p);
  if (records.size() > static_cast<std::size_t>(kMaxRecordCount))
    Refuse("write_result: a result file holds at most " + std::to_string(kMaxRecordCount) +
           " records, this result has " + std::to_string(records.size()));
  auto s = std::make_unique<SimulationState>();
  s->entered = EnteredFrom(parameters);
  s->choice = choice;
  s->resultsChoice = choice;
  std::copy(records.begin(), records.end(), s->resultTable.begin());
  s->recordCount = static_cast<int>(records.size());
  s->resultsPresent = 1;
  py::gil_scoped_release released;
  GivenFileToSave file(path);
  SaveCommand(*s, file);
}

}  // namespace

void AddFiles(py::module_& m) {
  m.def("read_result", &ReadResult, py::arg("path"));
  m.def("write_result", &WriteResult, py::arg("path"), py::arg("parameters"), py::arg("model"), py::arg("T"),
        py::arg("EF_eV"), py::arg("n_cm3"), py::arg("p_cm3"));
}

}  // namespace carrier::python
