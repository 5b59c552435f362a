#include "resultfile/csv_export.h"

#include <algorithm>

#include "resultfile/atomic_write.h"
#include "simulation/text_formats.h"

namespace carrier {

std::string ResultTableCsv(const SimulationState& s) {
  const int rows = std::clamp(s.recordCount, 0, kTableCapacity);
  std::string text = std::string(kCsvHeader) + "\n";
  text.reserve(text.size() + static_cast<std::size_t>(rows) * 72);
  for (int i = 0; i < rows; ++i) text += CsvRow(s.resultTable[static_cast<std::size_t>(i)]);
  return text;
}

std::string CsvRow(const ResultRecord& r) {
  return FormatGeneral(r.T, '.') + ',' + FormatGeneral(r.EF, '.') + ',' + FormatGeneral(r.nT, '.') + ',' +
         FormatGeneral(r.pT, '.') + '\n';
}

bool WriteResultTableCsv(const SimulationState& s, const std::string& path, FileFault* fault) {
  return WriteFileAtomically(path, ResultTableCsv(s), fault);
}

}  // namespace carrier
