#pragma once
// The user's number separators, as the edit fields, the read-out and the axis
// labels use them.
#include <string>

#include <QLocale>

namespace carrier {

// The decimal separator as the core's conversions take it: one ASCII character;
// a locale whose separator is not one falls back to the full stop.
char DecimalSeparator(const QLocale& locale);

// For the axis labels, which are drawn as text and take any separator (UTF-8).
std::string DecimalPointText(const QLocale& locale);
std::string GroupSeparatorText(const QLocale& locale);

}  // namespace carrier
