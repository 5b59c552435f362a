/*
 * Takes the number separators from a locale: one plain ASCII char for code that handles single
 * characters, and the full UTF-8 text where longer or non-ASCII separators must survive.
 */
#include "window/number_locale.h"
#include <QString>

namespace carrier {

char DecimalSeparator(const QLocale& locale) {
  const QString point = QString(locale.decimalPoint());
  // A separator such as U+066B passes this length test but fails the ASCII range below, so '.'
  // results.
  if (point.size() != 1) return '.';
  const char16_t c = point.at(0).unicode();
  // Digits, signs, the exponent letters and blanks would make numbers ambiguous.
  const bool usable = c > 0x20 && c < 0x7F && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' &&
                      c != 'E';
  return usable ? static_cast<char>(c) : '.';
}

std::string DecimalPointText(const QLocale& locale) { return QString(locale.decimalPoint()).toStdString(); }

std::string GroupSeparatorText(const QLocale& locale) { return QString(locale.groupSeparator()).toStdString(); }

}  // namespace carrier
