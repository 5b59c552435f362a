// The texts of the chart axis labels, as tables.
#include "simulation/views/axis_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace carrier {
namespace {

// Checks the axis label texts in two tables. One gives a value, its separators and the expected
// text, and the other gives a tick step and the number of decimals it calls for. The second test
// then passes the result of LabelDecimals on to FormatGroupedLabel, so that the two are also held
// together on a row of close ticks.
TEST(AxisLabels, ScientificAndGroupedFormsInTheUsersSeparators) {
  const struct {
    const char* what;
    bool scientific;
    double value;
    const char* decimalPoint;
    const char* groupSeparator;
    const char* label;
  } cases[] = {
      {"1e16", true, 1e16, ".", ",", "1E+16"},
      {"2.5e16", true, 2.5e16, ".", ",", "2.5E+16"},
      {"1.23456e-5", true, 1.23456e-5, ".", ",", "1.235E-5"},
      {"rounds up a digit", true, 9.99996e3, ".", ",", "1E+4"},
      {"1e-100", true, 1e-100, ".", ",", "1E-100"},
      {"one", true, 1.0, ".", ",", "1E+0"},
      {"decimal comma", true, 2.5e16, ",", ".", "2,5E+16"},
      {"700", false, 700.0, ".", ",", "700"},
      {"grouped", false, 1234567.891, ".", ",", "1,234,567.891"},
      {"three decimals at most", false, 0.12345, ".", ",", "0.123"},
      {"trailing zeros dropped", false, 1000.5, ".", ",", "1,000.5"},
      {"negative", false, -0.25, ".", ",", "-0.25"},
      {"rounds to zero, no sign", false, -1e-17, ".", ",", "0"},
      {"non-ASCII group separator", false, 12345.0, ",", "\u00a0", "12\u00a0345"},
      {"German separators", false, 1234.5, ",", ".", "1.234,5"},
  };
  for (const auto& c : cases) {
    // Scientific rows leave groupSeparator unused. Their mantissa keeps at most three decimals,
    // and a round-up carries into the exponent: 9.99996E+3 rounds to 10.000E+3 and so reads 1E+4.
    const std::string text = c.scientific ? FormatScientificLabel(c.value, c.decimalPoint)
                                          : FormatGroupedLabel(c.value, c.decimalPoint, c.groupSeparator);
    EXPECT_EQ(text, c.label) << c.what;
  }
}

// A zoomed EF axis with ticks 0.0001 eV apart must not read "1.132" five times.
TEST(AxisLabels, DecimalsFollowAFineTickStep) {
  const struct {
    double step;
    int decimals;
  } cases[] = {{0.2, 3},  {100, 3},    {0.001, 3}, {0.0001, 4},      {0.00025, 5}, {0.00019999999999, 4},
               {2e-7, 7}, {1e-20, 15}, {0, 3},     {std::nan(""), 3}};
  // Three decimals are the floor and 15 the ceiling. A step of 0.00025 needs five, and
  // 0.00019999999999 counts as 0.0002 and gets four. Zero and NaN fall back to three.
  for (const auto& c : cases) EXPECT_EQ(LabelDecimals(c.step), c.decimals) << c.step;
  std::vector<std::string> labels;
  // Four decimals are allowed here, yet tick 0 still reads "1.132" because trailing zeros are
  // dropped. With three decimals, ticks 0 to 4 would read alike.
  for (int i = 0; i <= 5; ++i)
    labels.push_back(FormatGroupedLabel(1.132 + i * 0.0001, ".", ",", LabelDecimals(0.0001)));
  EXPECT_EQ(labels, (std::vector<std::string>{"1.132", "1.1321", "1.1322", "1.1323", "1.1324", "1.1325"}));
}

}  // namespace
}  // namespace carrier
