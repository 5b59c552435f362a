#include "simulation/commands/value_readout.h"

#include <cmath>

#include "simulation/base/text_formats.h"
#include "simulation/base/units.h"
#include "simulation/commands/run_command.h"

namespace carrier {

// The densities are per cm^3 (m^-3 times 1e-6), so the header says so; each title
// starts in the same column as the read-out has always had it.
const char* const kReadOutHeader = "T[K]            EF[eV]                 nT[cm^-3]                  pT[cm^-3]";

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
    lines.push_back(" " + FormatFixed1(r.T) + "   " + FormatGeneral(r.EF, sep) + "   " + FormatGeneral(r.nT, sep) +
                    "   " + FormatGeneral(r.pT, sep));
  }
  return lines;
}

}  // namespace carrier
