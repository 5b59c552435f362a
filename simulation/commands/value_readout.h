#pragma once
// The value read-out: eleven consecutive records as text.
#include <string>
#include <vector>

#include "simulation/state.h"

namespace carrier {

// The value read-out: the header and the lines of eleven records starting at the
// record for the temperature typed. Records outside the table are not listed.
extern const char* const kReadOutHeader;
std::vector<std::string> ReadOutLines(const SimulationState& s, const std::string& temperatureText,
                                      char decimalSeparator = '.');

}  // namespace carrier
