#include "simulation/base/double_chars.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace carrier {

#if defined(__cpp_lib_to_chars)

std::to_chars_result DoubleToChars(char* first, char* last, double value, std::chars_format format) {
  return std::to_chars(first, last, value, format);
}

std::to_chars_result DoubleToChars(char* first, char* last, double value, std::chars_format format, int precision) {
  return std::to_chars(first, last, value, format, precision);
}

std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

#else

namespace {

const char* PrintfFormat(std::chars_format format) {
  switch (format) {
    case std::chars_format::scientific:
      return "%.*e";
    case std::chars_format::fixed:
      return "%.*f";
    default:
      return "%.*g";
  }
}

std::to_chars_result Copied(char* first, char* last, const char* text, int length) {
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result DoubleToChars(char* first, char* last, double value, std::chars_format format, int precision) {
  char text[400];  // any double in fixed notation with room for its digits
  const int length = std::snprintf(text, sizeof text, PrintfFormat(format), precision, value);
  return Copied(first, last, text, length);
}

// Fewest significant digits that read back: the correctly rounded text of each
// length in turn. Where a shorter text exists only off the nearest rounding (at
// a power of two) this gives one digit more than the standard's, still exact.
std::to_chars_result DoubleToChars(char* first, char* last, double value, std::chars_format format) {
  char text[400];
  int length = 0;
  for (int digits = 1; digits <= 17; ++digits) {
    const bool scientific = format == std::chars_format::scientific;
    length = std::snprintf(text, sizeof text, scientific ? "%.*e" : "%.*g", scientific ? digits - 1 : digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return Copied(first, last, text, length);
}

std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
  const std::string text(first, last);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  value = v;
  return {first + (end - text.c_str()), std::errc()};
}

#endif

}  // namespace carrier
