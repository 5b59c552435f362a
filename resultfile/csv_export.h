#pragma once
// The result table as CSV for spreadsheets, gnuplot and Python: a header row with
// the units, then one row per stored record, comma-separated, full stop as the
// decimal point, LF line ends, UTF-8 (the text is plain ASCII).
//
// Two options, both off by default so that the plain table stays as it was: a
// block of "#" comment lines before the header with the parameters and the
// choice they were computed with, and the derived columns (ionised fraction per
// species, Ei, Ec) after pT, empty for a record below the model's lowest T.
#include <optional>
#include <string>

#include "resultfile/file_faults.h"
#include "simulation/analysis/derived_columns.h"
#include "simulation/state.h"
#include "simulation/transport/record_transport.h"

namespace carrier {

inline constexpr const char* kCsvHeader = "T[K],EF[eV],nT[cm^-3],pT[cm^-3]";

struct CsvOptions {
  bool withParameters = false;
  bool withDerived = false;
  // mu_n, mu_p, rho, RH, muH after the others, by the results' mobility model.
  bool withTransport = false;
};

// Everything before the first row: the comment block (with the option) and the
// header row, with its line end.
std::string CsvPreamble(const EnteredParameters& e, const ModelChoice& choice, const CsvOptions& options,
                        const DerivedColumns* derived, const RecordTransport* transport = nullptr);

// Records 0 .. recordCount - 1, each value in the general format (15 significant
// digits). A record count outside the table gives only the rows that exist.
std::string ResultTableCsv(const SimulationState& s, const CsvOptions& options = CsvOptions());

// One row, with its line end; the derived and transport columns when given (a
// value without meaning, such as the resistivity without carriers, left empty).
std::string CsvRow(const ResultRecord& r, const DerivedColumns* derived = nullptr,
                   const RecordTransport* transport = nullptr);
// The same appended to `out`, for tables; and about how many bytes a row takes.
void AppendCsvRow(std::string& out, const ResultRecord& r, const DerivedColumns* derived = nullptr,
                  const RecordTransport* transport = nullptr);
std::size_t CsvRowSizeHint(const DerivedColumns* derived, const RecordTransport* transport);

// Writes ResultTableCsv to the path, replacing it only once the whole file is on
// disk. Returns false with errno (and the fault, when given) set when it fails.
bool WriteResultTableCsv(const SimulationState& s, const std::string& path, FileFault* fault = nullptr,
                         const CsvOptions& options = CsvOptions());

}  // namespace carrier
