#pragma once
// The one route from the stored results to the charts: what the three charts
// show is computed from the state alone, after every command that changes it.
#include "simulation/commands/interfaces.h"
#include "simulation/state.h"

namespace carrier {

// The model's lowest temperature: records below it are stored, never drawn.
constexpr double kLowestDrawnTemperatureK = 10;
constexpr double kLowestChosenDrawnTemperatureK = 1;

// Empties the three series and draws the stored records in table order: (T, EF)
// on Chart1, (T, nT) on Chart2, (T, pT) on Chart3. Those of a Run are records
// 0 .. recordCount - 1, every one it computed (also of a Run that failed
// part-way); those of a file are records 0 .. recordCount whose T is 10 K or
// more, as Open has always drawn them. Never past the table.
void ShowResults(const SimulationState& s, ChartSet& charts);

}  // namespace carrier
