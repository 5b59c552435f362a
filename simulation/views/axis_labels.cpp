/*
 * Turns axis values into label text, either scientific or with grouped digits. Both forms let the
 * number conversion round first, then cut its text at the point, drop trailing zeros and join the
 * parts again with the caller's decimal point. Values that are not finite leave before that,
 * because the cutting relies on the shape of a finite number's text.
 */
#include "simulation/views/axis_labels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "simulation/base/double_chars.h"

namespace carrier {

namespace {

// std::to_chars, unlike printf, ignores the C locale that QApplication sets up.
std::string ToChars(double value, std::chars_format format, int precision) {
  // The largest double has 309 integer digits in fixed notation; a point and 15 decimals make that
  // 325 characters.
  char buffer[400];
  const auto result = DoubleToChars(buffer, buffer + sizeof buffer, value, format, precision);
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

void DropTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

std::string NonFinite(double value) {
  // NaN compares false with 0, so without this test first it would read "INF".
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatScientificLabel(double value, const std::string& decimalPoint) {
  if (!std::isfinite(value)) return NonFinite(value);
  const std::string text = ToChars(value, std::chars_format::scientific, 3);  // "-1.235e-05"
  // In "-1.235e-05" the e is at 6, the exponent's sign at 7, and "05" follows.
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const char exponentSign = text[e + 1];
  std::string exponent = text.substr(e + 2);

  const std::size_t point = mantissa.find('.');
  std::string decimals = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
  mantissa.resize(point == std::string::npos ? mantissa.size() : point);
  DropTrailingZeros(decimals);
  if (!decimals.empty()) mantissa += decimalPoint + decimals;

  // "05" becomes "5"; "00" has no other digit and must keep one, so 1 reads "1E+0".
  const std::size_t firstDigit = exponent.find_first_not_of('0');
  exponent = firstDigit == std::string::npos ? "0" : exponent.substr(firstDigit);
  return mantissa + "E" + exponentSign + exponent;
}

std::string FormatGroupedLabel(double value, const std::string& decimalPoint, const std::string& groupSeparator,
                               int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  // The sign stays out until the end, so that the grouping below counts digits only.
  std::string text = ToChars(std::fabs(value), std::chars_format::fixed, decimals);  // "1234.500"
  const std::size_t point = text.find('.');
  std::string fraction = text.substr(point + 1);
  const std::string integer = text.substr(0, point);
  DropTrailingZeros(fraction);

  std::string grouped;
  for (std::size_t i = 0; i < integer.size(); ++i) {
    // Counts the digits still to come: "1234567" gets separators at i = 1 (six left) and i = 4
    // (three left). The test on i keeps "123" from starting with one.
    if (i > 0 && (integer.size() - i) % 3 == 0) grouped += groupSeparator;
    grouped += integer[i];
  }
  if (!fraction.empty()) grouped += decimalPoint + fraction;
  // A value that rounds to zero is "0", never "-0".
  const bool negative = value < 0 && !(integer == "0" && fraction.empty());
  return negative ? "-" + grouped : grouped;
}

int LabelDecimals(double step) {
  step = std::fabs(step);
  // Written as a negation so that NaN takes this way out too.
  if (!(step > 0) || !std::isfinite(step)) return 3;
  // A step such as 0.0002 needs four decimals; 0.00025 five. Rounding noise in the
  // step (0.00019999999) must not ask for more.
  int decimals = 0;
  // The tolerance scales with the step. For 0.00025 four decimals give 2.5, which is 0.5 from a
  // whole number, so the loop goes on to 25; 0.00019999999 gives 1.9999999 at four, within 2e-6 of
  // 2, and stops.
  while (decimals < 15 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
                              1e-6 * step * std::pow(10.0, decimals))
    ++decimals;
  return std::max(3, decimals);
}

}  // namespace carrier
