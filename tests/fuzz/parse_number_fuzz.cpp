// The text-to-number conversion: accepts exactly its grammar, and what it accepts
// has the value strtold gives for the same text.
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <regex>
#include <string>

#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::regex Grammar(const std::string& sep) {
  // Digits may be missing after the mark and after the exponent letter, so "." and "1e+" both
  // match; sep is pasted in as regex source, so a point must arrive escaped.
  return std::regex("^ *[+-]?([0-9]+(" + sep + "[0-9]*)?|" + sep + "[0-9]*)([eE][+-]?[0-9]*)? *$");
}

bool MatchesGrammar(const std::string& text, char sep) {
  static const std::regex withPoint = Grammar("\\."), withComma = Grammar(",");
  return std::regex_match(text, sep == '.' ? withPoint : withComma);
}

// strtold ignores a tail it cannot use, so "1e+" gives 1 and "." gives 0.
long double Oracle(std::string text, char sep) {
  for (char& c : text)
    if (c == sep) c = '.';
  // Pins the decimal mark to a point whatever the process locale; made once, reused for later
  // inputs.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtold_l(text.c_str(), nullptr, cLocale);
}

void Check(const std::string& text, char sep) {
  const bool grammatical = MatchesGrammar(text, sep);
  try {
    const long double v = carrier::ParseNumberExtended(text, sep);
    FUZZ_CHECK(grammatical);
    const long double expected = Oracle(text, sep);
    FUZZ_CHECK(v == expected || (std::isnan(v) && std::isnan(expected)));
    FUZZ_CHECK(std::isfinite(v));
    try {
      const double d = carrier::ParseNumber(text, sep);
      FUZZ_CHECK(d == static_cast<double>(v));
    } catch (const carrier::FloatOverflowError&) {
      // Overflow is right only when the finite extended value, such as 1e400, exceeds double.
      FUZZ_CHECK(std::isinf(static_cast<double>(v)));
    }
  } catch (const carrier::ConversionError& e) {
    FUZZ_CHECK(e.text() == text);
    // A ConversionError from ParseNumber above also lands here and aborts, since v was finite.
    if (grammatical) FUZZ_CHECK(std::isinf(Oracle(text, sep)));  // only out of the extended range
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // the regex oracle is slow on long inputs
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(text, '.');
  // The same bytes serve both marks: "1,5" must be refused above and read as 1.5 here.
  Check(text, ',');
  return 0;
}
