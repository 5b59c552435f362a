#pragma once
// The texts of the chart axis labels, free of Qt so they can be checked as tables.
#include <string>

namespace carrier {

// "0.###E+": one integer digit, up to three decimals without trailing zeros, "E",
// the exponent's sign always written, its digits without leading zeros:
// 1e16 -> "1E+16", 2.5e16 -> "2.5E+16", 1.23456e-5 -> "1.235E-5".
std::string FormatScientificLabel(double value, const std::string& decimalPoint);

// "#,##0.###": integer digits grouped by three, up to three decimals without
// trailing zeros: 1234567.891 -> "1,234,567.891", 0.25 -> "0.25", 700 -> "700".
// With `decimals` more than three where the ticks need them (LabelDecimals).
std::string FormatGroupedLabel(double value, const std::string& decimalPoint, const std::string& groupSeparator,
                               int decimals = 3);

// The decimals a linear axis needs so that ticks `step` apart read apart: three
// (the axis's own format) unless the step is finer, at most 15.
int LabelDecimals(double step);

}  // namespace carrier
