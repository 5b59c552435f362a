#include "simulation/base/text_formats.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "simulation/base/errors.h"

namespace carrier {
namespace {

TEST(FormatGeneral, WritesFifteenSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {39, "39"},
      {1e16, "1E16"},
      {1e15, "1E15"},
      {1.5e-5, "1.5E-5"},
      {0.0001, "0.0001"},
      {0.000025, "2.5E-5"},
      {2.0 / 3.0, "0.666666666666667"},
      {0.875, "0.875"},
      {10.1, "10.1"},
      {123456789012345, "123456789012345"},
      {999999999999999.9, "1E15"},  // rounds up into the exponent form
      {-2.5e20, "-2.5E20"},
      {0, "0"},
      {-0.0, "0"},
      {15.999999999999979, "16"},
      {700.0000000000906, "700.000000000091"},
      {4.9406564584124654e-324, "4.94065645841247E-324"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      // Never stored, but the formatter must not read past its digits for them.
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
  EXPECT_EQ(FormatGeneral(0.875, ','), "0,875");
  EXPECT_EQ(FormatGeneral(1.5e-5, ','), "1,5E-5");
}

TEST(FormatHeaderNumber, SixSignificantDigitsLikePercentG) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {39, "39"},
      {45.5, "45.5"},
      {1e16, "1e+16"},
      {2e15, "2e+15"},
      {0.00001, "1e-05"},
      {1234567, "1.23457e+06"},
      {39.1234567, "39.1235"},
      {0, "0"},
      {-0.0, "0"},
      {-1.23456e-100, "-1.23456e-100"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatHeaderNumber(c.value), c.text) << c.value;
}

// The C library's printf is the independent yardstick: the messages and the
// trailer wrote their numbers through it before.
TEST(FormatPrintfG, WritesWhatPrintfWritesInTheCLocale) {
  const double values[] = {39,   45.5,         1e16,    2e15,  0.00001, 1234567,           39.1234567, 0.1,  1.0 / 3,
                           -0.0, 1.23456e-100, 7000.25, 1e300, 5e-324,  299.9999999999997, -2.5,       1e-5, 123456};
  for (const double v : values) {
    for (const int digits : {3, 6, 15, 16, 17}) {
      char lower[64], upper[64];
      std::snprintf(lower, sizeof lower, "%.*g", digits, v);
      std::snprintf(upper, sizeof upper, "%.*G", digits, v);
      EXPECT_EQ(FormatPrintfG(v, digits), lower) << v << " at " << digits;
      EXPECT_EQ(FormatPrintfG(v, digits, true), upper) << v << " at " << digits;
    }
  }
}

TEST(FormatRoundTrip, ShortestOfFifteenToSeventeenDigitsThatReadsBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.1, "0.1"},    {299.9999999999997, "299.9999999999997"}, {1.0 / 3, "0.3333333333333333"},
               {1e16, "1e+16"}, {5e-324, "4.94065645841247e-324"},        {0.30000000000000004, "0.30000000000000004"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatRoundTrip(c.value), c.text);
    EXPECT_EQ(std::strtod(FormatRoundTrip(c.value).c_str(), nullptr), c.value);
  }
}

TEST(ParseNumber, AcceptsTheGrammar) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"39", 39},         {"1E16", 1e16},
      {"1e16", 1e16},     {" 39 ", 39},
      {"+5", 5},          {"-5", -5},
      {"1.5", 1.5},       {".5", 0.5},
      {"5.", 5},          {".", 0},
      {"1E", 1},          {"1e+", 1},
      {"2.5E-5", 2.5e-5}, {"  -1.25e+2  ", -125},
      {"1E-400", 0},      {"0e99999", 0},
      {"10.1", 10.1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
  EXPECT_TRUE(std::signbit(ParseNumber("-0")));
  EXPECT_EQ(ParseNumber("4.9e-324"), std::numeric_limits<double>::denorm_min());
}

TEST(ParseNumber, RefusesEverythingElseWithTheWholeText) {
  const char* refused[] = {"",    " ",  "abc",  "-",   "+",     "E5",  "1 000", "1,5",  "\t1",
                           "1\t", "１", "1e5x", "--1", "1.2.3", "nan", "inf",   "0x10", "1E99999"};
  for (const char* text : refused) {
    try {
      ParseNumber(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' は浮動小数点数ではありません");
    }
  }
}

TEST(ParseNumber, BeyondDoubleButWithinExtendedIsAnOverflow) {
  EXPECT_THROW(ParseNumber("1E400"), FloatOverflowError);
  EXPECT_THROW(ParseNumber("-1E400"), FloatOverflowError);
  EXPECT_EQ(ParseNumber("1.7976931348623157E308"), DBL_MAX);
}

TEST(ParseNumber, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(ParseNumber("1,5", ','), 1.5);
  EXPECT_THROW(ParseNumber("1.5", ','), ConversionError);
  EXPECT_EQ(ParseNumber("2,5e-5", ','), 2.5e-5);
}

TEST(StoreDouble, NeverStoresInfinityOrNaN) {
  EXPECT_THROW(StoreDouble(std::numeric_limits<long double>::quiet_NaN()), FloatInvalidError);
  EXPECT_THROW(StoreDouble(LDBL_MAX), FloatOverflowError);
  EXPECT_THROW(StoreDouble(-1e309L), FloatOverflowError);
  EXPECT_EQ(StoreDouble(1e-400L), 0.0);
}

}  // namespace
}  // namespace carrier

namespace carrier {
namespace {

TEST(UsableDecimalSeparator, OneAsciiCharacterThatNoNumberUses) {
  const struct {
    const char* localePoint;
    char separator;
  } cases[] = {
      {".", '.'}, {",", ','}, {"'", '\''}, {"\xd9\xab", '.'},  // Arabic: not ASCII
      {"", '.'},  {"5", '.'}, {"-", '.'},  {"e", '.'},        {" ", '.'}, {",,", '.'},
  };
  for (const auto& c : cases) EXPECT_EQ(UsableDecimalSeparator(c.localePoint), c.separator) << c.localePoint;
}

}  // namespace
}  // namespace carrier
