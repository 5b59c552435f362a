/*
 * Holds the one process-wide translator that UserText consults on each call, and fills numbered
 * placeholders into the resulting text.
 */
#include "simulation/base/user_text.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace carrier {

namespace {
std::atomic<UserTextTranslator> installedTranslator{nullptr};
}  // namespace

void SetUserTextTranslator(UserTextTranslator translator) { installedTranslator.store(translator); }

std::string UserText(const char* context, const char* source) {
  const UserTextTranslator translator = installedTranslator.load();
  return translator != nullptr ? translator(context, source) : std::string(source);
}

// Works in a single pass, so a "%1" inside an inserted value is not expanded again. A placeholder
// without a matching value stays as written, and "%12" is read as "%1" followed by "2".
std::string Filled(const std::string& text, std::initializer_list<std::string> values) {
  const std::vector<std::string> args(values);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < args.size()) {
        out += args[index];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace carrier
