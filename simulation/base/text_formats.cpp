#include "simulation/base/text_formats.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "simulation/base/double_chars.h"
#include "simulation/base/errors.h"

namespace carrier {

std::string FormatGeneral(double value, char decimalSeparator) {
  return FormatSignificant(value, 15, decimalSeparator);
}

std::string FormatKelvin(double T, char decimalSeparator) {
  char text[400] = {};  // room for any double in fixed notation
  DoubleToChars(text, text + sizeof text - 1, T, std::chars_format::fixed, 1);
  std::string out = text;
  for (char& c : out)
    if (c == '.') c = decimalSeparator;
  return out;
}

std::string FormatSignificant(double value, int significant, char decimalSeparator) {
  std::string out;
  AppendSignificant(out, value, significant, decimalSeparator);
  return out;
}

namespace {

// The digits and decimal exponent of a scientific text such as "-1.25e-07".
std::size_t ScientificParts(const char* p, const char* end, char* digits, int& exponent) {
  if (*p == '-') ++p;
  std::size_t count = 0;
  for (; p != end && *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  return count;
}

}  // namespace

std::size_t RoundedDigits(double value, int significant, char* digits, int& exponent) {
  char buf[64];
  // The shortest text that reads back as the value lies within half an ulp of it,
  // 1.12e-16 relative; with at most 15 digits asked for that is under 0.112 of a
  // unit in the last digit kept. So rounding the shortest text gives the value's
  // own rounding unless its tail lies within 0.12 of half a unit: digits 38 to 62
  // after the cut. Shortest texts cost a fraction of exact ones. (A subnormal's
  // ulp is no such share of it.) Where shortest texts are not cheap, the exact
  // one is taken straight away.
  if (kShortestCharsAreFast && significant <= 15 && std::fabs(value) >= DBL_MIN) {
    const char* end = DoubleToChars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific).ptr;
    std::size_t count = ScientificParts(buf, end, digits, exponent);
    const std::size_t kept = static_cast<std::size_t>(significant);
    if (count <= kept) return count;
    const int tail = (digits[kept] - '0') * 10 + (count > kept + 1 ? digits[kept + 1] - '0' : 0);
    if (tail < 38 || tail > 62) {
      count = kept;
      if (tail > 62) {
        std::size_t i = kept;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
          digits[0] = '1';  // 9.99..e5 rounds up to 1.00..e6
          ++exponent;
        } else {
          ++digits[i - 1];
        }
      }
      return count;
    }
  }
  // Correctly rounded to the digits asked for, and free of the process locale.
  const char* const end =
      DoubleToChars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, significant - 1).ptr;
  return ScientificParts(buf, end, digits, exponent);
}

void AppendSignificant(std::string& out, double value, int significant, char decimalSeparator) {
  if (value == 0.0) {
    out += '0';
    return;
  }
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF";
    return;
  }
  significant = std::clamp(significant, 1, 17);
  // Built in a fixed buffer and appended once: a table formats hundreds of
  // thousands of these.
  char text[64];
  std::size_t used = 0;
  if (value < 0) text[used++] = '-';
  char digits[24];
  int exponent = 0;
  std::size_t count = RoundedDigits(value, significant, digits, exponent);
  while (count > 1 && digits[count - 1] == '0') --count;
  auto put = [&](char c) { text[used++] = c; };
  auto putDigits = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) text[used++] = digits[i];
  };
  if (exponent >= -4 && exponent < significant) {
    if (exponent >= 0) {
      const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
      if (count <= intDigits) {
        putDigits(0, count);
        for (std::size_t i = count; i < intDigits; ++i) put('0');
      } else {
        putDigits(0, intDigits);
        put(decimalSeparator);
        putDigits(intDigits, count);
      }
    } else {
      put('0');
      put(decimalSeparator);
      for (int i = 0; i < -exponent - 1; ++i) put('0');
      putDigits(0, count);
    }
  } else {
    put(digits[0]);
    if (count > 1) {
      put(decimalSeparator);
      putDigits(1, count);
    }
    put('E');
    if (exponent < 0) put('-');
    used = static_cast<std::size_t>(std::to_chars(text + used, text + sizeof text, std::abs(exponent)).ptr - text);
  }
  out.append(text, used);
}

std::string FormatInt(int value) { return std::to_string(value); }

std::string FormatFixed1(double value) {
  char buf[400];
  return std::string(buf, DoubleToChars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1).ptr);
}

std::string FormatPrintfG(double value, int digits, bool upper) {
  char buf[400];  // room for any double at 17 digits
  std::string out(buf, DoubleToChars(buf, buf + sizeof buf, value, std::chars_format::general, digits).ptr);
  if (upper)
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  return out;
}

std::string FormatRoundTrip(double value) {
  std::string text;
  for (int digits = 15; digits <= 17; ++digits) {
    text = FormatPrintfG(value, digits);
    double back = 0;
    DoubleFromChars(text.data(), text.data() + text.size(), back);
    if (back == value) break;
  }
  return text;
}

std::string FormatHeaderNumber(double value) { return value == 0.0 ? "0" : FormatPrintfG(value, 6); }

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
