#include "simulation/commands/value_readout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "simulation/base/text_formats.h"
#include "simulation/base/units.h"
#include "simulation/commands/run_command.h"

namespace carrier {

// The densities are per cm^3 (m^-3 times 1e-6), so the header says so. Each
// title starts where its values do; the columns are as narrow as a temperature,
// an EF below Ev and a density in 15 digits let them be, so that a line fits the
// read-out's width at the window's default size.
const char* const kReadOutHeader = "T[K]     EF[eV]              nT[cm^-3]            pT[cm^-3]";
constexpr std::size_t kReadOutColumns[3] = {9, 29, 50};  // EF, nT, pT

std::vector<std::string> ReadOutLines(const SimulationState& s, const std::string& temperatureText, char sep) {
  double Tr = 0;
  WithFieldNamed(ParameterField::kReadOutTemperature, [&] { Tr = ParseNumber(temperatureText, sep); });
  std::vector<std::string> lines{kReadOutHeader};
  // 10 Tr - 100 is exact in extended precision for every sensible Tr; cut toward zero.
  const Extended start = std::trunc(Extended(Tr) * 10 - 100);
  for (int offset = 0; offset <= 10; ++offset) {
    const Extended index = start + offset;
    if (!(index >= 0 && index < kTableCapacity)) continue;
    const ResultRecord& r = s.resultTable[static_cast<std::size_t>(index)];
    std::string line = " " + FormatFixed1(r.T);
    // Each value starts under its title, at least two spaces after the one before.
    const std::string values[3] = {FormatGeneral(r.EF, sep), FormatGeneral(r.nT, sep), FormatGeneral(r.pT, sep)};
    for (int k = 0; k < 3; ++k) {
      line.append(std::max<std::size_t>(2, kReadOutColumns[k] > line.size() ? kReadOutColumns[k] - line.size() : 0),
                  ' ');
      line += values[k];
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace carrier
