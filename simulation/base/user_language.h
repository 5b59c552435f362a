#pragma once
// The language of the programs that have no window (the batch programs, the
// Python module): the user's locale decides, and the English texts come from the
// window's own catalogue, compiled into a table at build time.
#include <cstddef>
#include <string>

namespace carrier {

enum class UserLanguage { kJapanese, kEnglish };

// From the environment as setlocale reads it for messages: LC_ALL, else
// LC_MESSAGES, else LANG, the first that is set and not empty. Japanese where
// that names ja ("ja_JP.UTF-8", "ja"), English otherwise (C, POSIX, unset, ...).
UserLanguage LanguageOfEnvironment();

// Installs the catalogue's English or the Japanese sources for every UserText.
void UseLanguage(UserLanguage language);
// The one UseLanguage installed last (Japanese before any).
UserLanguage CurrentUserLanguage();

// The catalogue's English for a core text; the source itself where it has none.
std::string EnglishCoreText(const char* context, const char* source);

struct CatalogueEntry {
  const char* source;
  const char* translation;
};
extern const CatalogueEntry kEnglishCoreTexts[];
extern const std::size_t kEnglishCoreTextCount;

}  // namespace carrier
