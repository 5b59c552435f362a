// A fit of three dopant parameters (Ed1, Nd1, Na1) to 40 measured points, from
// start values 20 % and a factor 3 away: the time the window and carrier-fit take.
#include <benchmark/benchmark.h>

#include <cmath>

#include "simulation/fit/dopant_fit.h"
#include "simulation/model/material.h"
#include "simulation/model/units.h"
#include "simulation/solver/fermi_solver.h"

namespace {

carrier::MeasuredData Measurements(const carrier::ModelChoice& choice) {
  const carrier::MaterialConstants c = carrier::ChosenConstants(choice);
  carrier::SIParameters si;
  si.Ed1 = carrier::units::MilliElectronVoltToJoule(45);
  si.Nd1 = carrier::units::PerCm3ToPerM3(1e16);
  si.Na1 = carrier::units::PerCm3ToPerM3(3e14);
  carrier::MeasuredData data;
  carrier::SolverWorkingValues w;
  for (int i = 0; i < 40; ++i) {
    const double T = 30 + 10 * i;
    // A fixed +-2 % pattern in place of noise.
    const double n = carrier::SolveFermiLevel(si, c, w, T).nT * (1 + 0.02 * std::sin(i * 2.1));
    data.points.push_back({T, n, 0.02 * n});
  }
  return data;
}

void BM_FitThreeParameters(benchmark::State& st) {
  carrier::FitRequest request;
  request.start.Ed1 = 54;
  request.start.Nd1 = 3e16;
  request.start.Na1 = 1e14;
  request.fitted = {0, 4, 6};
  const carrier::MeasuredData data = Measurements(request.choice);
  int iterations = 0;
  for (auto _ : st) {
    const carrier::FitResult fit = carrier::FitDopants(data, request);
    iterations = fit.iterations;
    benchmark::DoNotOptimize(fit);
  }
  st.counters["iterations"] = iterations;
}
BENCHMARK(BM_FitThreeParameters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
