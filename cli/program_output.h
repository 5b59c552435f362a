#pragma once
// What both batch programs say on standard error, and how they end once their
// output is written.
#include <string>
#include <vector>

#include "simulation/model/mott_warning.h"
#include "simulation/state.h"

namespace carrier {

constexpr int kExitUsage = 2;   // bad options or data
constexpr int kExitOutput = 3;  // standard output took not everything written to it

// "PROGRAM: line" on standard error; returns `status`.
int SayAndEnd(const char* program, const std::string& line, int status);

// The status to end with once everything is written: kExitOutput, said on
// standard error, where standard output took not all of it (a full disk, a
// closed pipe).
int FinishOutput(const char* program, int status);

// What starts a warning line in the user's language: "warning: " or "注意: ".
std::string WarningLabel();

// The model's warnings, a line each ending in "\n", in the user's language: the
// densities above the Mott density, and the records where neutrality is not met.
std::string MottWarningLines(const std::vector<MottExcess>& excesses);
std::string UnmetBalanceLines(const UnmetBalance& unmet, bool modelInterval);

}  // namespace carrier
