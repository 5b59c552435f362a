#pragma once
// The language of the texts the user reads. Japanese is the source and the
// default; a front end that offers another language installs a translator (the
// window its Qt catalogue, the batch programs and the module the same catalogue's
// table, by the locale: user_language.h).
#include <initializer_list>
#include <string>

namespace carrier {

// (context, source) -> the text in the user's language, UTF-8.
using UserTextTranslator = std::string (*)(const char* context, const char* source);

// Once at start-up, before any command runs; nullptr goes back to the source texts.
void SetUserTextTranslator(UserTextTranslator translator);

// `source` in the user's language. Call it with string literals: the translation
// tools collect them from here. Every core text uses the context "carrier".
std::string UserText(const char* context, const char* source);

// Marks a source text kept in a constant; UserText(context, constant) translates it.
constexpr const char* UserTextSource(const char* /*context*/, const char* source) { return source; }

// `text` with "%1".."%9" replaced by `values` in order (a translation may reorder them).
std::string Filled(const std::string& text, std::initializer_list<std::string> values);

}  // namespace carrier
