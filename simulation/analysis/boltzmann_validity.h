#pragma once
// Where EF comes so near a band edge that Boltzmann statistics fail.
#include <vector>

#include "simulation/state.h"

namespace carrier {

// Runs of consecutive records where EF lies within kTMultiple kT of a band edge
// (or beyond it), so that the Boltzmann densities of the model are no longer
// accurate. Tstart and Tend are the temperatures of the first and last record of
// the run; a run of a single record has Tstart == Tend.
enum class NearBandEdge { kConduction, kValence };

struct TemperatureRange {
  double Tstart = 0;
  double Tend = 0;
  NearBandEdge edge = NearBandEdge::kConduction;
};

constexpr double kBoltzmannValidityMargin = 3;  // in kT
std::vector<TemperatureRange> BoltzmannInvalidRanges(const SimulationState& s,
                                                     double kTMultiple = kBoltzmannValidityMargin);

}  // namespace carrier
