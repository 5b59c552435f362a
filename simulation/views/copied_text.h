#pragma once
// What Copy puts on the clipboard: tab-separated text that a spreadsheet splits
// into columns.
#include <string>
#include <vector>

#include "simulation/analysis/energy_levels.h"
#include "simulation/base/series_points.h"
#include "simulation/state.h"

namespace carrier {

// A chart's points under a header of its two axis titles, one per line.
std::string PointsAsTabs(const std::string& xTitle, const std::string& yTitle, const std::vector<ChartPoint>& points,
                         char decimalSeparator = '.');

// Curves against one x as columns under their titles: a row per x, ascending,
// a cell left empty where a curve has no point at that x. A curve with the same
// x more than once (repeated measurements) fills as many rows.
struct CopiedColumn {
  std::string title;
  std::vector<ChartPoint> points;
};
std::string ColumnsAsTabs(const std::string& xTitle, const std::vector<CopiedColumn>& columns,
                          char decimalSeparator = '.');

// What each physics tab shows, as a table; empty when the tab shows nothing.
// The ionised fractions (or the neutral shares) per species present.
std::string IonisationAsTabs(const SimulationState& s, bool neutral, char decimalSeparator = '.');
// Ec, every dopant level, EF, Ei and Ev in eV.
std::string EnergyLevelsAsTabs(const SimulationState& s, char decimalSeparator = '.');
// The band diagram's levels at its temperature: one row under T and the levels' names.
std::string BandDiagramAsTabs(const BandDiagram& diagram, char decimalSeparator = '.');
// The mobilities, the resistivity, the Hall coefficient with its sign and the Hall
// mobility at every record; empty without a mobility model.
std::string TransportAsTabs(const SimulationState& s, char decimalSeparator = '.');

// The read-out's lines with their space-aligned columns split by tabs.
std::string ReadOutAsTabs(const std::string& text);

}  // namespace carrier
