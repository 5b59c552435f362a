// The number-to-text conversions read back as the value rounded to 15 (general)
// or 6 (file header) significant digits.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The value rounded to `digits` significant digits as every number the program
// reads is stored: nearest extended value first, then the double (so a decimal
// halfway case may land one unit away from the nearest double, as it always has).
double RoundedTo(double v, int digits) {
  char buf[64];
  *std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, digits - 1).ptr = '\0';
  return static_cast<double>(std::strtold(buf, nullptr));
}

// Reads text back; an overflow reads as infinity.
double ReadBack(const std::string& text, char sep = '.') {
  try {
    return carrier::ParseNumber(text, sep);
  } catch (const carrier::FloatOverflowError&) {
    return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return 0;
  double v;
  std::memcpy(&v, data, sizeof v);
  if (!std::isfinite(v)) return 0;
  const std::string general = carrier::FormatGeneral(v);
  FUZZ_CHECK(ReadBack(general) == RoundedTo(v, 15) || (v == 0 && general == "0"));
  const std::string comma = carrier::FormatGeneral(v, ',');
  FUZZ_CHECK(ReadBack(comma, ',') == ReadBack(general));
  const std::string header = carrier::FormatHeaderNumber(v);
  FUZZ_CHECK(ReadBack(header) == RoundedTo(v, 6) || (v == 0 && header == "0"));
  return 0;
}
