/*
 * Walks the stored records in table order and joins neighbours whose EF is too near a band edge
 * into ranges. The flag `open` says whether the previous record belongs to the last range, so an
 * unusable record or one far from both edges closes it, and a change of the nearer edge starts a
 * new range.
 */
#include "simulation/analysis/boltzmann_validity.h"

#include "simulation/analysis/model_records.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"

namespace carrier {

using namespace analysis;

std::vector<TemperatureRange> BoltzmannInvalidRanges(const SimulationState& s, double kTMultiple) {
  std::vector<TemperatureRange> ranges;
  // Fermi-Dirac statistics hold at any distance from a band edge.
  if (s.resultsChoice.statistics == Statistics::kFermiDirac) return ranges;
  const MaterialConstants c = ChosenConstants(s.resultsChoice, s.entered);
  bool open = false;
  ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    bool near = false;
    NearBandEdge edge = NearBandEdge::kConduction;
    if (usable) {
      const Extended margin = kTMultiple * (Extended(c.k) * r.T);
      const Extended EF = RecordFermiLevelJ(c, r);
      const Extended toConduction = BandEdge(c, r.T) - EF;
      const Extended toValence = EF - c.Ev;
      // An EF beyond an edge gives a negative distance and so also counts as near. At 300 K a
      // multiple of 3 means about 78 meV.
      if (toConduction <= margin || toValence <= margin) {
        near = true;
        edge = toConduction <= toValence ? NearBandEdge::kConduction : NearBandEdge::kValence;
      }
    }
    if (open && near && ranges.back().edge == edge) {
      ranges.back().Tend = r.T;
      return;
    }
    open = near;
    if (near) ranges.push_back({r.T, r.T, edge});
  });
  return ranges;
}

}  // namespace carrier
