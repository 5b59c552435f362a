// A fit of three dopant parameters (Ed1, Nd1, Na1) to 40 measured points, from
// start values 20 % and a factor 3 away: the time the window and carrier-fit take.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

#include "simulation/base/units.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/model/material.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/sweep_records.h"
#include "simulation/transport/record_transport.h"
#include "tests/fixtures/synthetic_hall.h"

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

// The fit, once per iteration; the count of the fit's own iterations beside the time.
void TimeFits(benchmark::State& st, const carrier::MeasuredData& data, const carrier::FitRequest& request) {
  int iterations = 0;
  for (auto _ : st) {
    const carrier::FitResult fit = carrier::FitDopants(data, request);
    iterations = fit.iterations;
    benchmark::DoNotOptimize(fit);
  }
  st.counters["iterations"] = iterations;
}

void BM_FitThreeParameters(benchmark::State& st) {
  carrier::FitRequest request;
  request.start.Ed1 = 54;
  request.start.Nd1 = 3e16;
  request.start.Na1 = 1e14;
  request.fitted = {0, 4, 6};
  const carrier::MeasuredData data = Measurements(request.choice);
  TimeFits(st, data, request);
}
BENCHMARK(BM_FitThreeParameters)->Unit(benchmark::kMillisecond);

// A joint fit of RH and rho (at `temperatures` points each, across the sign change of a
// p-type germanium crystal's RH) with four parameters: Na1, muL_p, beta_p, muL_n.
carrier::FitRequest HallAndResistivityRequest(int temperatures, carrier::MeasuredData& data);

void FitHallAndResistivity(benchmark::State& st, int temperatures) {
  carrier::MeasuredData data;
  const carrier::FitRequest request = HallAndResistivityRequest(temperatures, data);
  TimeFits(st, data, request);
}

carrier::FitRequest HallAndResistivityRequest(int temperatures, carrier::MeasuredData& data) {
  const carrier::EnteredParameters truth = carrier::testing::PTypeGermaniumTruth();
  const carrier::ModelChoice choice = carrier::testing::PTypeGermaniumChoice();
  data = carrier::MeasuredData();
  data.electrons = false;
  for (const carrier::testing::HallPoint& h :
       carrier::testing::PTypeGermaniumHall(carrier::testing::EvenTemperatures(80, 400, temperatures))) {
    data.hall.push_back({h.T, h.hallCoefficient, 0});
    data.resistivity.push_back({h.T, h.rho, 0});
  }
  carrier::FitRequest request;
  request.choice = choice;
  request.start = truth;
  request.start.Na1 = 3e13;
  request.choice.material.holeTransport.latticeMobility300 = 1000;
  request.choice.material.holeTransport.latticeExponent = 2;
  request.choice.material.electronTransport.latticeMobility300 = 3000;
  request.quantities = {carrier::MeasuredQuantity::kHallCoefficient, carrier::MeasuredQuantity::kResistivity};
  request.fitted = {carrier::FitParameterIndex("Na1"), carrier::FitParameterIndex("muL_p"),
                    carrier::FitParameterIndex("beta_p"), carrier::FitParameterIndex("muL_n")};
  return request;
}
void BM_FitHallAndResistivity(benchmark::State& st) { FitHallAndResistivity(st, 50); }
BENCHMARK(BM_FitHallAndResistivity)->Unit(benchmark::kMillisecond);

// The same with 10 000 rows of each, the most a measured file may hold: the
// fit's cost grows with the rows alone.
void BM_FitHallAndResistivity10000Rows(benchmark::State& st) { FitHallAndResistivity(st, 10000); }
BENCHMARK(BM_FitHallAndResistivity10000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

// How long the 10 000-row fit takes to stop once its stop flag is set after
// its first step (the window's Cancel, Ctrl-C): the time from the flag to the
// fit's return, which the window needs well under 0.2 s.
void BM_FitStopsAfterItsFlag10000Rows(benchmark::State& st) {
  carrier::MeasuredData data;
  carrier::FitRequest request = HallAndResistivityRequest(10000, data);
  std::atomic<bool> stop{false};
  std::chrono::steady_clock::time_point raised;
  request.stop = &stop;
  request.progress = [&](int, double) {
    if (stop) return;
    raised = std::chrono::steady_clock::now();
    stop = true;
  };
  for (auto _ : st) {
    stop = false;
    try {
      benchmark::DoNotOptimize(carrier::FitDopants(data, request));
      st.SkipWithError("the fit did not stop");
    } catch (const carrier::FitCancelled&) {
      st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - raised).count());
    }
  }
}
BENCHMARK(BM_FitStopsAfterItsFlag10000Rows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
