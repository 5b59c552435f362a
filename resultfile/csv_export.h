#pragma once
// The result table as CSV for spreadsheets, gnuplot and Python: a header row with
// the units, then one row per stored record, comma-separated, full stop as the
// decimal point, LF line ends, UTF-8 (the text is plain ASCII).
#include <string>

#include "resultfile/file_faults.h"
#include "simulation/state.h"

namespace carrier {

inline constexpr const char* kCsvHeader = "T[K],EF[eV],nT[cm^-3],pT[cm^-3]";

// Records 0 .. recordCount - 1, each value in the general format (15 significant
// digits). A record count outside the table gives only the rows that exist.
std::string ResultTableCsv(const SimulationState& s);

// One row, with its line end.
std::string CsvRow(const ResultRecord& r);

// Writes ResultTableCsv to the path, replacing it only once the whole file is on
// disk. Returns false with errno (and the fault, when given) set when it fails.
bool WriteResultTableCsv(const SimulationState& s, const std::string& path, FileFault* fault = nullptr);

}  // namespace carrier
