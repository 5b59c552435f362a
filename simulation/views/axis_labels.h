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
std::string FormatGroupedLabel(double value, const std::string& decimalPoint, const std::string& groupSeparator);

}  // namespace carrier
