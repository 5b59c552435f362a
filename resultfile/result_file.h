#pragma once
// The ".dat" result file: a count line, eight parameter lines, then records 0..N,
// each record line followed by an empty line, every line ended by CR LF. The
// decimal point is always the full stop, so a file reads back on any machine.
#include <cstdint>
#include <string>
#include <vector>

#include "resultfile/file_reading.h"
#include "simulation/base/errors.h"
#include "simulation/state.h"

namespace carrier {

// Records are numbered 0..N, so N must leave room for record N in the table.
constexpr int kMaxRecordCount = kTableCapacity - 1;

// "T  EF  nT  pT  ": each value in the general format, followed by two spaces.
std::string FormatRecordLine(const ResultRecord& r);

// The whole file as Save writes it for this state: N = recordCount (never more
// than kMaxRecordCount), the stored parameters, records 0..N of the table.
std::string ResultFileText(const SimulationState& s);

struct ResultFileContent {
  double count = 0;  // line 1, as read
  // Lines 2..9 in file order: Ed1, Ed2, Ea1, Ea2, Nd1, Nd2, Na1, Na2.
  double parameters[8] = {};
  // Records 0 .. whole part of count; none for a negative count.
  std::vector<ResultRecord> records;
  // The material, statistics and options the trailer after the records names;
  // the defaults where there is none.
  ModelChoice choice;

  // The whole part of the count, the recordCount the file stands for.
  int RecordCount() const;
};

// Reads and checks the whole file. CR bytes are dropped and a byte 26 ends the
// input; header lines are read whole with the text-to-number conversion; the
// record section is white-space-separated numbers, read up to record N and no
// further. Throws ConversionError or FloatOverflowError for a bad header line and
// ResultFileError for anything else (naming the file, and the line or record
// where one is at fault), including a header line or record value longer than
// any number (4096 characters).
ResultFileContent ReadResultFile(const std::string& path);

// The same for a file's bytes already in memory; `name` stands for the file in
// the messages.
ResultFileContent ReadResultText(const std::string& bytes, const std::string& name);

}  // namespace carrier
