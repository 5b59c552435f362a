#include "simulation/views/copied_text.h"

#include "simulation/base/text_formats.h"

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

std::string ReadOutAsTabs(const std::string& text) {
  std::string out;
  std::string cell;
  bool lineHasCells = false;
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
  if (lineHasCells) out += '\n';
  return out;
}

}  // namespace carrier
