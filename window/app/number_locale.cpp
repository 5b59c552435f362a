/*
 * Turns a QLocale's separators into UTF-8 text; the single-character decimal separator starts from
 * that same text, which UsableDecimalSeparator then reduces to one char.
 */
#include "window/app/number_locale.h"

#include <QString>

#include "simulation/base/text_formats.h"

namespace carrier {

char DecimalSeparator(const QLocale& locale) { return UsableDecimalSeparator(DecimalPointText(locale)); }

std::string DecimalPointText(const QLocale& locale) { return QString(locale.decimalPoint()).toStdString(); }

std::string GroupSeparatorText(const QLocale& locale) { return QString(locale.groupSeparator()).toStdString(); }

}  // namespace carrier
