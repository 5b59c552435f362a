#include "resultfile/csv_export.h"

#include <algorithm>

#include "resultfile/atomic_write.h"
#include "simulation/text_formats.h"

namespace carrier {

std::string ResultTableCsv(const SimulationState& s) {
  const int rows = std::clamp(s.recordCount, 0, kTableCapacity);
  std::string text = std::string(kCsvHeader) + "\n";
  text.reserve(text.size() + static_cast<std::size_t>(rows) * 72);
  for (int i = 0; i < rows; ++i) {
    const ResultRecord& r = s.resultTable[static_cast<std::size_t>(i)];
    text += FormatGeneral(r.T, '.');
    text += ',';
    text += FormatGeneral(r.EF, '.');
    text += ',';
    text += FormatGeneral(r.nT, '.');
    text += ',';
    text += FormatGeneral(r.pT, '.');
    text += '\n';
  }
  return text;
}

bool WriteResultTableCsv(const SimulationState& s, const std::string& path, FileFault* fault) {
  return WriteFileAtomically(path, ResultTableCsv(s), fault);
}

}  // namespace carrier
