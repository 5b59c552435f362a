// The Python module's costs, measured from an embedded interpreter that imports
// the module from the build folder:
// - a sweep from Python against the same sweep called in C++ (the call's
//   overhead: the arguments' checks and the copy into NumPy arrays);
// - two sweeps on two Python threads against one on one thread: with the GIL
//   released while the engine computes, they take about the same time on two
//   cores;
// - a scan of 200 parameter sets on a Dask LocalCluster of 1 and of 2 worker
//   processes (the cluster's start is not timed);
// - the sets per second of a default scan on one core: the scan as it is (a
//   few solutions per set), as it was (a full sweep per set, reduced from its
//   records), and the default model written in NumPy as a user would (every
//   temperature at once, bisection in float64: bench/numpy_baseline.py);
// - one sweep on one thread against that NumPy sweep.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pybind11/embed.h>

#include <cstdint>
#include <cstdio>
#include <exception>

#include "simulation/solver/sweep_records.h"

namespace py = pybind11;

namespace {

py::module_& Module() {
  static py::module_ module = py::module_::import("carriersim");
  return module;
}

void BM_SweepInCpp(benchmark::State& st) {
  carrier::EnteredParameters e;
  e.Ed1 = 39, e.Nd1 = 1e16, e.To = 10, e.Te = 700;
  const int threads = static_cast<int>(st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(carrier::SweepRecords(e, carrier::ModelChoice(), threads));
}
// 0: every core, 1: one.
BENCHMARK(BM_SweepInCpp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SweepFromPython(benchmark::State& st) {
  const py::object sweep = Module().attr("sweep");
  const py::object threads = st.range(0) == 0 ? py::object(py::none()) : py::int_(st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(sweep(py::arg("threads") = threads));
}
BENCHMARK(BM_SweepFromPython)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The call's fixed cost, on a sweep of a single temperature on one thread.
void BM_OneTemperatureInCpp(benchmark::State& st) {
  carrier::EnteredParameters e;
  e.Ed1 = 39, e.Nd1 = 1e16, e.To = 10, e.Te = 10;
  for (auto _ : st) benchmark::DoNotOptimize(carrier::SweepRecords(e, carrier::ModelChoice(), 1));
}
BENCHMARK(BM_OneTemperatureInCpp)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OneTemperatureFromPython(benchmark::State& st) {
  const py::object sweep = Module().attr("sweep");
  for (auto _ : st) benchmark::DoNotOptimize(sweep(py::arg("Te") = 10, py::arg("threads") = 1));
}
BENCHMARK(BM_OneTemperatureFromPython)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Sweeps on one core each, from `threads` Python threads at once.
void BM_SweepsOnPythonThreads(benchmark::State& st) {
  py::dict scope;
  scope["threads"] = st.range(0);
  py::exec(R"(
import threading, carriersim
def run():
    workers = [threading.Thread(target=carriersim.sweep, kwargs={"threads": 1}) for _ in range(threads)]
    for w in workers: w.start()
    for w in workers: w.join()
)",
           scope);
  const py::object run = scope["run"];
  for (auto _ : st) run();
}
BENCHMARK(BM_SweepsOnPythonThreads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 sets: 8 donor energies x 25 densities.
void BM_ScanOnLocalCluster(benchmark::State& st) {
  py::dict scope;
  scope["workers"] = st.range(0);
  py::exec(R"(
import numpy as np, carriersim
from dask.distributed import Client, LocalCluster
cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None)
client = Client(cluster)
grid = {"Ed1": np.linspace(30, 100, 8), "Nd1": np.logspace(14, 18, 25)}
def run():
    table = carriersim.scan(grid, client=client)
    assert len(table) == 200
def close():
    client.close()
    cluster.close()
)",
           scope);
  const py::object run = scope["run"];
  run();  // the workers import the module once
  for (auto _ : st) run();
  scope["close"]();
}
BENCHMARK(BM_ScanOnLocalCluster)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 16 sets on one core; items are sets. 0: the scan, 1: a full sweep per set
// (the scan before it computed its figures directly), 2: the NumPy model.
void BM_DefaultScanSets(benchmark::State& st) {
  py::dict scope;
  scope["way"] = st.range(0);
  py::exec(R"(
import itertools, pandas as pd, carriersim, numpy_baseline
grid = {"Ed1": [30.0, 45.0, 60.0, 100.0], "Nd1": [1e14, 1e15, 1e16, 1e17]}
sets = [dict(zip(grid, values)) for values in itertools.product(*grid.values())]
def full_sweeps():
    rows = []
    for one in sets:
        row = dict(one)
        row.update(carriersim.default_summary(carriersim.sweep(**one, threads=1)))
        rows.append(row)
    return pd.DataFrame(rows)
def numpy_model():
    return pd.DataFrame([dict(one, **numpy_baseline.default_summary(**one)) for one in sets])
run = [lambda: carriersim.scan(grid, workers=1), full_sweeps, numpy_model][way]
assert len(run()) == len(sets)
)",
           scope);
  const py::object run = scope["run"];
  const auto sets = py::len(scope["sets"]);
  for (auto _ : st) run();
  st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * sets));
}
BENCHMARK(BM_DefaultScanSets)->ArgName("way")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default sweep, 6901 temperatures, in NumPy on one core: against BM_SweepFromPython/1.
void BM_SweepInNumPy(benchmark::State& st) {
  const py::object sweep = py::module_::import("numpy_baseline").attr("sweep");
  for (auto _ : st) benchmark::DoNotOptimize(sweep());
}
BENCHMARK(BM_SweepInNumPy)->Unit(benchmark::kMillisecond)->UseRealTime();

int RunBenchmarks(int argc, char** argv) {
  // The same allocator behaviour for both sides: without it a C++ loop returns the
  // sweep's buffers to the system and faults them in again on every call, which
  // the interpreter's heap happens to prevent, and the comparison would flatter Python.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  py::scoped_interpreter interpreter;
  // Worker processes are started with the interpreter the module was built for,
  // not with this program; and they find the module where this program does.
  py::module_ sys = py::module_::import("sys");
  sys.attr("path").attr("insert")(0, CARRIER_PYTHON_PACKAGE_PARENT);
  sys.attr("path").attr("insert")(1, CARRIER_BENCH_SOURCE_DIR);  // numpy_baseline
  sys.attr("executable") = CARRIER_PYTHON;
  sys.attr("argv") = py::make_tuple("python_bench");
  py::module_::import("multiprocessing").attr("set_executable")(CARRIER_PYTHON);
  py::module_::import("os").attr("environ")["PYTHONPATH"] = CARRIER_PYTHON_PACKAGE_PARENT;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return RunBenchmarks(argc, argv);
  } catch (const std::exception& e) {  // a Python error included: the module missing, Dask failing
    std::fprintf(stderr, "python_bench: %s\n", e.what());
    return 1;
  }
}
