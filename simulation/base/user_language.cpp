/*
 * Chooses between Japanese and English from the locale variables and applies the choice through
 * the translator hook of UserText, with a table lookup for English and no translator at all for
 * Japanese, the source language.
 */
#include "simulation/base/user_language.h"

#include <atomic>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "simulation/base/user_text.h"

namespace carrier {

UserLanguage LanguageOfEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    // What follows "ja" must end the name or start a territory, codeset or modifier, so
    // "ja_JP.UTF-8" counts as Japanese but "jam" does not.
    const bool japanese = std::strncmp(value, "ja", 2) == 0 && (value[2] == '\0' || std::strchr("_.@", value[2]));
    return japanese ? UserLanguage::kJapanese : UserLanguage::kEnglish;
  }
  return UserLanguage::kEnglish;
}

std::string EnglishCoreText(const char* context, const char* source) {
  if (std::strcmp(context, "carrier") != 0) return source;
  const CatalogueEntry* begin = kEnglishCoreTexts;
  const CatalogueEntry* end = kEnglishCoreTexts + kEnglishCoreTextCount;
  // The binary search relies on the table being sorted by source in strcmp order; an entry out of
  // order could be missed, and its text would then appear untranslated.
  const CatalogueEntry* found = std::lower_bound(
      begin, end, source, [](const CatalogueEntry& e, const char* s) { return std::strcmp(e.source, s) < 0; });
  return found != end && std::strcmp(found->source, source) == 0 ? found->translation : source;
}

namespace {
std::atomic<UserLanguage> installed{UserLanguage::kJapanese};
}  // namespace

void UseLanguage(UserLanguage language) {
  SetUserTextTranslator(language == UserLanguage::kEnglish ? &EnglishCoreText : nullptr);
  installed = language;
}

UserLanguage CurrentUserLanguage() { return installed; }

}  // namespace carrier
