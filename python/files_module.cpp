// Result files from Python, through the window's own Open and Save: the same
// checks, the same messages, the same bytes.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <map>
#include <memory>

#include "python/python_arguments.h"
#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/commands/errors.h"
#include "simulation/commands/series_points.h"

namespace carrier::python {

namespace {

class IgnoredFields : public ParameterFields {
 public:
  std::string FieldText(ParameterField) const override { return ""; }
  void SetFieldText(ParameterField, const std::string&) override {}
};

// What the window would draw: the records of the file it shows.
class CollectedPoints : public ChartSeries {
 public:
  void ClearPoints() override { points.clear(); }
  int AppendPoint(double x, double y) override {
    points.push_back({x, y});
    return static_cast<int>(points.size()) - 1;
  }
  std::vector<ChartPoint> points;
};

class CollectedCharts : public ChartSet {
 public:
  ChartSeries& FirstSeries(int chartNumber) override { return series[chartNumber]; }
  std::map<int, CollectedPoints> series;
};

// (parameters, model, T, EF_eV, n_cm3, p_cm3) of the records Open draws; To and
// Te are the first and last of them, as the file does not hold them.
py::tuple ReadResult(const std::string& path) {
  auto s = std::make_unique<SimulationState>();
  CollectedCharts charts;
  {
    py::gil_scoped_release released;
    HeadlessPrompt prompt;
    IgnoredFields fields;
    GivenFileToOpen file(path);
    OpenCommand(*s, prompt, file, fields, charts, '.');
  }
  const std::vector<ChartPoint>& ef = charts.series[1].points;
  const std::vector<ChartPoint>& n = charts.series[2].points;
  const std::vector<ChartPoint>& p = charts.series[3].points;
  std::vector<ResultRecord> records(ef.size());
  for (std::size_t i = 0; i < ef.size(); ++i) records[i] = {ef[i].x, ef[i].y, n[i].y, p[i].y};
  s->entered.To = records.empty() ? 0 : records.front().T;
  s->entered.Te = records.empty() ? 0 : records.back().T;
  return py::make_tuple(DictOf(s->entered), s->resultsChoice, ArraysOf(records));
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
  try {
    py::gil_scoped_release released;
    GivenFileToSave file(path);
    SaveCommand(*s, file);
  } catch (const NoticeError& e) {
    PyErr_SetString(PyExc_OSError, e.what());
    throw py::error_already_set();
  }
}

}  // namespace

void AddFiles(py::module_& m) {
  m.def("read_result", &ReadResult, py::arg("path"));
  m.def("write_result", &WriteResult, py::arg("path"), py::arg("parameters"), py::arg("model"), py::arg("T"),
        py::arg("EF_eV"), py::arg("n_cm3"), py::arg("p_cm3"));
}

}  // namespace carrier::python
