#pragma once
// What both batch programs say on standard error, and how they end once their
// output is written.
#include <string>

namespace carrier {

constexpr int kExitUsage = 2;   // bad options or data
constexpr int kExitOutput = 3;  // standard output took not everything written to it

// "PROGRAM: line" on standard error; returns `status`.
int SayAndEnd(const char* program, const std::string& line, int status);

// The status to end with once everything is written: kExitOutput, said on
// standard error, where standard output took not all of it (a full disk, a
// closed pipe).
int FinishOutput(const char* program, int status);

}  // namespace carrier
