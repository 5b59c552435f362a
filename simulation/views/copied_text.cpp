/*
 * Builds the tab-separated tables for copying. The ionisation and energy-level tables gather their
 * curves into titled columns and leave the merging by x to ColumnsAsTabs; the band diagram and
 * transport tables write their rows directly, since their values already belong to one
 * temperature. These physics tables come back as an empty string, without a header, when there is
 * nothing to show.
 */
#include "simulation/views/copied_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "simulation/analysis/ionisation.h"
#include "simulation/base/text_formats.h"
#include "simulation/transport/record_transport.h"

namespace carrier {

std::string PointsAsTabs(const std::string& xTitle, const std::string& yTitle, const std::vector<ChartPoint>& points,
                         char decimalSeparator) {
  std::string out = xTitle + '\t' + yTitle + '\n';
  for (const ChartPoint& p : points) {
    out += FormatGeneral(p.x, decimalSeparator);
    out += '\t';
    out += FormatGeneral(p.y, decimalSeparator);
    out += '\n';
  }
  return out;
}

std::string ColumnsAsTabs(const std::string& xTitle, const std::vector<CopiedColumn>& columns, char decimalSeparator) {
  struct Cell {
    double x, y;
    std::size_t column;
  };
  std::vector<Cell> cells;
  for (std::size_t c = 0; c < columns.size(); ++c)
    for (const ChartPoint& p : columns[c].points) cells.push_back({p.x, p.y, c});
  // Stability keeps a column's repeated points in their stored order, so its first measurement at
  // an x lands in the first row for that x.
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.x < b.x; });

  std::string out = xTitle;
  for (const CopiedColumn& column : columns) out += '\t' + column.title;
  out += '\n';
  // Each run of one x becomes as many rows as its most repeated column needs.
  std::vector<std::vector<const Cell*>> row;
  // The stacks in row point into cells, so cells must not change from here on.
  for (std::size_t first = 0; first < cells.size();) {
    std::size_t end = first;
    row.assign(columns.size(), {});
    while (end < cells.size() && cells[end].x == cells[first].x) {
      row[cells[end].column].push_back(&cells[end]);
      ++end;
    }
    std::size_t depth = 0;
    for (const auto& stack : row) depth = std::max(depth, stack.size());
    // If one column has 1 and 2 at x = 300 and the next has only 5, the depth is 2 and the rows
    // are 300, 1, 5 and 300, 2, empty. The tab is written even for an empty cell, which keeps
    // later columns under their titles.
    for (std::size_t k = 0; k < depth; ++k) {
      out += FormatGeneral(cells[first].x, decimalSeparator);
      for (const auto& stack : row) {
        out += '\t';
        if (k < stack.size()) out += FormatGeneral(stack[k]->y, decimalSeparator);
      }
      out += '\n';
    }
    first = end;
  }
  return out;
}

std::string IonisationAsTabs(const SimulationState& s, bool neutral, char decimalSeparator) {
  std::vector<CopiedColumn> columns;
  // A curve without points would only add a title over an empty column.
  for (LabelledCurve& curve : IonisedFractionCurves(s, neutral))
    if (!curve.points.empty()) columns.push_back({curve.label, std::move(curve.points)});
  return columns.empty() ? std::string() : ColumnsAsTabs("T[K]", columns, decimalSeparator);
}

std::string EnergyLevelsAsTabs(const SimulationState& s, char decimalSeparator) {
  EnergyLevelCurves levels = ComputeEnergyLevelCurves(s);
  // The Fermi level's curve stands for the whole set: if it is empty, the other curves are not
  // looked at.
  if (levels.EF.empty()) return std::string();
  std::vector<CopiedColumn> columns{{"Ec[eV]", std::move(levels.Ec)}};
  for (LabelledCurve& level : levels.dopantLevels) columns.push_back({level.label + "[eV]", std::move(level.points)});
  columns.push_back({"EF[eV]", std::move(levels.EF)});
  columns.push_back({"Ei[eV]", std::move(levels.Ei)});
  columns.push_back({"Ev[eV]", std::move(levels.Ev)});
  return ColumnsAsTabs("T[K]", columns, decimalSeparator);
}

std::string BandDiagramAsTabs(const BandDiagram& diagram, char decimalSeparator) {
  if (!diagram.found) return std::string();
  std::string header = "T[K]";
  std::string row = FormatGeneral(diagram.T, decimalSeparator);
  // Names and values grow in the same loop, so each value stays under its own name.
  for (const NamedLevel& level : diagram.levels) {
    header += '\t' + level.name + "[eV]";
    row += '\t' + FormatGeneral(level.eV, decimalSeparator);
  }
  return header + '\n' + row + '\n';
}

std::string TransportAsTabs(const SimulationState& s, char decimalSeparator) {
  if (!s.resultsChoice.TransportOn()) return std::string();
  const RecordTransport transport(s.entered, s.resultsChoice);
  std::string out = "T[K]";
  for (const std::string& name : RecordTransport::ColumnNames()) out += '\t' + name;
  out += '\n';
  // The header is already in the output by now; this flag lets it be dropped if no record gives a
  // row.
  bool any = false;
  std::vector<double> values;
  analysis::ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    // Columns is asked only for usable records, and its refusal skips the record too.
    if (!usable || !transport.Columns(r, values)) return;
    any = true;
    out += FormatGeneral(r.T, decimalSeparator);
    for (const double value : values) {
      out += '\t';
      // A value without meaning (no carriers to conduct) stays an empty cell.
      if (std::isfinite(value)) out += FormatGeneral(value, decimalSeparator);
    }
    out += '\n';
  });
  return any ? out : std::string();
}

std::string ReadOutAsTabs(const std::string& text) {
  std::string out;
  std::string cell;
  bool lineHasCells = false;
  // The tab goes before a cell that has one ahead of it on its line, so runs of spaces, indents
  // and trailing blanks make no empty cells. A single space splits as well: "T = 300 K" becomes
  // four cells.
  auto endCell = [&] {
    if (cell.empty()) return;
    if (lineHasCells) out += '\t';
    out += cell;
    cell.clear();
    lineHasCells = true;
  };
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r') {
      endCell();
    } else if (c == '\n') {
      endCell();
      out += '\n';
      lineHasCells = false;
    } else {
      cell += c;
    }
  }
  endCell();
  // Closes a last line that had no line break; after a final line break the flag is false and no
  // second one is added.
  if (lineHasCells) out += '\n';
  return out;
}

}  // namespace carrier
