#pragma once
// The sweep over temperature: every step solved by the Fermi solver, several
// ahead on the other cores, handed to the caller in order.
#include <functional>
#include <vector>

#include "simulation/state.h"

namespace carrier {

constexpr double kTemperatureStepK = 0.1;

// The number of temperatures the sweep of s visits (To, Te and the choice's step),
// counting no further than `limit`.
long SweepLength(const SimulationState& s, long limit);
long SweepLength(double To, double Te, double stepK, long limit);

// The temperatures that sweep visits, by the same running sum, at most `limit`.
std::vector<double> SweepTemperatureList(double To, double Te, double stepK, long limit);

// Throws a CommandError when the sweep would not fit the result table.
void RefuseSweepBeyondTable(const SimulationState& s);

// From To upward in steps of the choice's step (0.1 K) while T <= Te (within a
// thousandth of a step, the running sum's drift). Temperatures ahead of the
// current one are solved on the other cores, but everything the caller sees is as if
// they were solved one after the other: the step action runs on the calling thread,
// gets the records in ascending order, each before any later one, and finds the
// state's working values as that step left them; it returns false to end the sweep.
// An error at a step leaves the records before it delivered, the working values as
// the failing step left them, and propagates. The parameters, constants and Te are
// taken as they are when the sweep starts, and T follows the sweep's own running sum.
// `threads` counts the calling thread: 1 solves everything on it, as a scan that
// runs many sweeps side by side wants; kAllCores one thread per core. The records
// are the same whatever the number.
constexpr int kAllCores = 0;
void SweepTemperatures(SimulationState& s, const std::function<bool(const ResultRecord&)>& stepAction,
                       int threads = kAllCores);

}  // namespace carrier
