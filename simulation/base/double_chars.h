#pragma once
// std::to_chars and std::from_chars for double where the standard library has
// them. The web build's library (libc++ 13) has only the integer ones; there
// these go through the C library, whose conversions are exact and whose only
// locale is "C".
#include <charconv>

namespace carrier {

// Whether the shortest text comes from the standard library (fast) or from a
// search over the C library's correctly rounded texts (many times slower).
#if defined(__cpp_lib_to_chars)
constexpr bool kShortestCharsAreFast = true;
#else
constexpr bool kShortestCharsAreFast = false;
#endif

// The shortest text that reads back as the value.
std::to_chars_result DoubleToChars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result DoubleToChars(char* first, char* last, double value, std::chars_format format, int precision);
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value);

}  // namespace carrier
