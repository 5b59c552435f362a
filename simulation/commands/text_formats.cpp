#include "simulation/commands/text_formats.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "simulation/commands/errors.h"

namespace carrier {

std::string FormatGeneral(double value, char decimalSeparator) {
  return FormatSignificant(value, 15, decimalSeparator);
}

std::string FormatKelvin(double T, char decimalSeparator) {
  char text[400] = {};  // room for any double in fixed notation
  std::to_chars(text, text + sizeof text - 1, T, std::chars_format::fixed, 1);
  std::string out = text;
  for (char& c : out)
    if (c == '.') c = decimalSeparator;
  return out;
}

std::string FormatSignificant(double value, int significant, char decimalSeparator) {
  if (value == 0.0) return "0";
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF";
  significant = std::clamp(significant, 1, 17);
  char buf[64];
  // Correctly rounded to the digits asked for, and free of the process locale.
  *std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, significant - 1).ptr = '\0';
  const char* p = buf;
  std::string out;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  std::string digits;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  if (exponent >= -4 && exponent < significant) {
    if (exponent >= 0) {
      const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits + std::string(intDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, intDigits);
        out += decimalSeparator;
        out += digits.substr(intDigits);
      }
    } else {
      out += '0';
      out += decimalSeparator;
      out += std::string(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += decimalSeparator;
      out += digits.substr(1);
    }
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(std::abs(exponent));
  }
  return out;
}

std::string FormatInt(int value) { return std::to_string(value); }

std::string FormatFixed1(double value) {
  char buf[400];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1).ptr);
}

std::string FormatHeaderNumber(double value) {
  if (value == 0.0) return "0";
  char buf[64];
  *std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::general, 6).ptr = '\0';
  return buf;
}

namespace {

// strtold that ignores whatever locale the process runs under.
long double StrToLongDoubleC(const char* text, bool* outOfRange) {
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  errno = 0;
  const long double v = strtold_l(text, nullptr, cLocale);
  *outOfRange = (errno == ERANGE) && std::isinf(v);
  return v;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

long double ParseNumberExtended(const std::string& text, char decimalSeparator) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;

  std::string normalized;
  if (i < n && (text[i] == '+' || text[i] == '-')) normalized += text[i++];

  std::size_t start = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::string intDigits = text.substr(start, i - start);

  bool hasSeparator = false;
  std::string fracDigits;
  if (i < n && text[i] == decimalSeparator) {
    hasSeparator = true;
    ++i;
    start = i;
    while (i < n && IsDigit(text[i])) ++i;
    fracDigits = text.substr(start, i - start);
  }
  if (intDigits.empty() && fracDigits.empty() && !hasSeparator) throw ConversionError(text);

  std::string expPart;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    std::string expSign;
    if (i < n && (text[i] == '+' || text[i] == '-')) expSign = text[i++];
    start = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i > start) expPart = "e" + expSign + text.substr(start, i - start);  // "1E" reads as 1
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) throw ConversionError(text);

  normalized += intDigits.empty() ? "0" : intDigits;
  if (!fracDigits.empty()) normalized += "." + fracDigits;
  normalized += expPart;

  bool outOfRange = false;
  const long double value = StrToLongDoubleC(normalized.c_str(), &outOfRange);
  if (outOfRange) throw ConversionError(text);
  return value;
}

double ParseNumber(const std::string& text, char decimalSeparator) {
  const long double value = ParseNumberExtended(text, decimalSeparator);
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) throw FloatOverflowError();
  return stored;
}

char UsableDecimalSeparator(const std::string& point) {
  if (point.size() != 1) return '.';
  const char c = point[0];
  // Digits, signs, the exponent letters and blanks would make numbers ambiguous.
  const bool usable = c > 0x20 && c < 0x7F && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' && c != 'E';
  return usable ? c : '.';
}

}  // namespace carrier
