/*
 * Turns the stored result records into CSV text in memory and, on request, hands that text to the
 * atomic writer. ResultTableCsv decides once which optional column groups exist and passes the
 * same two pointers to the preamble and to the rows; a null pointer leaves a group out of both,
 * which keeps header and rows aligned. Both groups are built from the parameters and model choice
 * stored with the results.
 */
#include "resultfile/csv_export.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "resultfile/atomic_write.h"
#include "simulation/base/text_formats.h"

namespace carrier {

std::string CsvPreamble(const EnteredParameters& e, const ModelChoice& choice, const CsvOptions& options,
                        const DerivedColumns* derived, const RecordTransport* transport) {
  std::string text;
  if (options.withParameters) {
    auto value = [](double v) { return FormatGeneral(v, '.'); };
    text += "# carrier statistics against temperature\n";
    text += "# Ed1=" + value(e.Ed1) + " meV, Ed2=" + value(e.Ed2) + " meV, Ea1=" + value(e.Ea1) +
            " meV, Ea2=" + value(e.Ea2) + " meV\n";
    text += "# Nd1=" + value(e.Nd1) + " cm^-3, Nd2=" + value(e.Nd2) + " cm^-3, Na1=" + value(e.Na1) +
            " cm^-3, Na2=" + value(e.Na2) + " cm^-3\n";
    text += "# material=" + choice.material.name + ", statistics=" + StatisticsName(choice.statistics) +
            ", gD=" + value(choice.DonorDegeneracy()) + ", gA=" + value(choice.AcceptorDegeneracy()) +
            ", step=" + value(choice.stepK) + " K\n";
    text += std::string("# ionisation=") + IonisationModelName(choice.donorModel[0]) + "," +
            IonisationModelName(choice.donorModel[1]) + "," + IonisationModelName(choice.acceptorModel[0]) + "," +
            IonisationModelName(choice.acceptorModel[1]) + " (Nd1, Nd2, Na1, Na2)\n";
    // Only where chosen, so that the block reads as before otherwise.
    if (choice.gapNarrowing != GapNarrowing::kNone)
      text += std::string("# gap-narrowing=") + GapNarrowingName(choice.gapNarrowing) + "\n";
    // This line depends on the model choice, while the transport columns depend on the pointer, so
    // it can appear in a table without those columns.
    if (choice.TransportOn())
      text += std::string("# mobility=") + MobilityModelName(choice.mobility) + ", hall-factor=" +
              (choice.hallFactorByMechanism ? std::string("mechanism")
                                            : value(choice.hallFactorN) + "," + value(choice.hallFactorP)) +
              "\n";
  }
  // Column names are appended in the order AppendCsvRow writes the values: the four fixed ones,
  // derived, then transport. Changing one order means changing the other.
  text += kCsvHeader;
  if (derived != nullptr)
    for (const std::string& name : derived->Names()) text += "," + name;
  if (transport != nullptr)
    for (const std::string& name : RecordTransport::ColumnNames()) text += "," + name;
  return text + "\n";
}

std::string ResultTableCsv(const SimulationState& s, const CsvOptions& options) {
  // A count of -1 gives the header alone, and one above kTableCapacity stops at the end of the
  // table, so the loop below stays within it.
  const int rows = std::clamp(s.recordCount, 0, kTableCapacity);
  std::optional<DerivedColumns> derived;
  if (options.withDerived) derived.emplace(s.entered, s.resultsChoice);
  std::optional<RecordTransport> transport;
  // Asking for transport columns is not enough: with no mobility model chosen the group is left
  // out altogether, not written as empty fields.
  if (options.withTransport && s.resultsChoice.TransportOn()) transport.emplace(s.entered, s.resultsChoice);
  std::string text = CsvPreamble(s.entered, s.resultsChoice, options, derived ? &*derived : nullptr,
                                 transport ? &*transport : nullptr);
  // Reserves room for the rows beyond the preamble to spare repeated reallocation; the size need
  // not be exact, since the string still grows.
  text.reserve(text.size() + static_cast<std::size_t>(rows) *
                                 CsvRowSizeHint(derived ? &*derived : nullptr, transport ? &*transport : nullptr));
  for (int i = 0; i < rows; ++i)
    AppendCsvRow(text, s.resultTable[static_cast<std::size_t>(i)], derived ? &*derived : nullptr,
                 transport ? &*transport : nullptr);
  return text;
}

void AppendCsvRow(std::string& out, const ResultRecord& r, const DerivedColumns* derived,
                  const RecordTransport* transport) {
  bool first = true;
  for (double v : {r.T, r.EF, r.nT, r.pT}) {
    if (!first) out += ',';
    first = false;
    AppendSignificant(out, v, 15);
  }
  // From here on each value brings its own leading comma, so an absent group adds nothing to the
  // row.
  if (derived != nullptr) {
    std::vector<double> values;
    if (derived->Values(r, values)) {
      for (double v : values) {
        out += ',';
        AppendSignificant(out, v, 15);
      }
    } else {
      // One comma per name keeps the column count when the record has no derived values: three
      // names would give ",,,", three empty fields.
      out.append(derived->Names().size(), ',');
    }
  }
  if (transport != nullptr) {
    std::vector<double> values;
    if (transport->Columns(r, values)) {
      for (double v : values) {
        out += ',';
        // The comma is already written, so an infinite or NaN value becomes an empty field and
        // later columns keep their place.
        if (std::isfinite(v)) AppendSignificant(out, v, 15);
      }
    } else {
      out.append(RecordTransport::ColumnNames().size(), ',');
    }
  }
  out += '\n';
}

std::string CsvRow(const ResultRecord& r, const DerivedColumns* derived, const RecordTransport* transport) {
  std::string row;
  AppendCsvRow(row, r, derived, transport);
  return row;
}

std::size_t CsvRowSizeHint(const DerivedColumns* derived, const RecordTransport* transport) {
  // With both groups this is 72 + 88 + 96 = 256 bytes, so 1000 rows reserve 256,000 bytes.
  return 72 + (derived != nullptr ? 88 : 0) + (transport != nullptr ? 96 : 0);
}

bool WriteResultTableCsv(const SimulationState& s, const std::string& path, FileFault* fault,
                         const CsvOptions& options) {
  return WriteFileAtomically(path, ResultTableCsv(s, options), fault);
}

}  // namespace carrier
