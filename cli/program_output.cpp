#include "cli/program_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace carrier {

int SayAndEnd(const char* program, const std::string& line, int status) {
  std::fprintf(stderr, "%s: %s\n", program, line.c_str());
  return status;
}

int FinishOutput(const char* program, int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(errno));
  return kExitOutput;
}

}  // namespace carrier
