#pragma once
// The figures a parameter scan wants of a sweep, without the sweep: the records
// at the sweep's temperatures nearest some asked ones, and where the majority
// density first reaches some levels, from a few solutions at the sweep's own
// temperatures. Each figure is the one computed from the full sweep's records.
#include <vector>

#include "simulation/model/model_choice.h"
#include "simulation/state.h"

namespace carrier {

struct ScanFigures {
  // Per asked temperature, the record of the sweep's temperature nearest it (the
  // lower one on a tie); T is NaN where the asked one lies outside the sweep.
  std::vector<ResultRecord> nearest;
  // Per level, the first temperature where the majority density reaches it,
  // interpolated in ln(density) between the sweep's records; NaN where it never
  // does, where the sweep starts at or above it, or where the level is not above 0.
  std::vector<double> firstReaching;
  long solves = 0;  // how many temperatures were solved
  // The solved temperatures where neutrality could not be met, each a span of its own.
  UnmetBalance unmet;
};

// The sweep's temperatures are sampled every kScanStride, then bisected: the
// majority density is taken to rise monotonically across each stride (25.6 K in
// the default 0.1 K steps), as it does where one carrier dominates.
constexpr long kScanStride = 256;

ScanFigures DirectScanFigures(const EnteredParameters& e, const ModelChoice& choice,
                              const std::vector<double>& temperatures, const std::vector<double>& levels,
                              bool electrons);

}  // namespace carrier
