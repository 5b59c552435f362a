/*
 * Words the batch programs' messages and settles their exit status. The warning functions only
 * return text, in Japanese or English by the current user language, and leave the printing to the
 * caller.
 */
#include "cli/program_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "simulation/base/user_language.h"
#include "simulation/solver/neutrality_warning.h"

namespace carrier {

int SayAndEnd(const char* program, const std::string& line, int status) {
  std::fprintf(stderr, "%s: %s\n", program, line.c_str());
  return status;
}

int FinishOutput(const char* program, int status) {
  // fflush reports a failure of this last flush; ferror also catches a write that failed earlier.
  // Either one replaces `status` with kExitOutput.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(errno));
  return kExitOutput;
}

std::string WarningLabel() { return CurrentUserLanguage() == UserLanguage::kJapanese ? "注意: " : "warning: "; }

std::string MottWarningLines(const std::vector<MottExcess>& excesses) {
  if (CurrentUserLanguage() != UserLanguage::kJapanese) return MottWarningTextEnglish(excesses);
  const std::string text = MottWarningText(excesses);
  // The newline is added only to a text that says something, so no warning means no blank line.
  return text.empty() ? text : text + "\n";
}

std::string UnmetBalanceLines(const UnmetBalance& unmet, bool modelInterval) {
  if (CurrentUserLanguage() != UserLanguage::kJapanese) return UnmetBalanceTextEnglish(unmet, modelInterval);
  const std::string text = UnmetBalanceText(unmet, modelInterval);
  return text.empty() ? text : text + "\n";
}

}  // namespace carrier
