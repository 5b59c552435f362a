/*
 * Checks the conversions between doubles and text in both directions. Fixed tables pin the
 * layouts, the accepted grammar and the error raised for each kind of bad input, while printf,
 * strtod and std::to_chars serve as independent references. The formatters differ in digit count,
 * exponent style and treatment of negative zero, so an expectation for one does not carry over to
 * another. The tests share no state and can run in any order.
 */
#include "simulation/base/text_formats.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "simulation/base/errors.h"

namespace carrier {
namespace {

// Trailing zeros are dropped, and the exponent form takes over at 1E15 and below 0.0001:
// 123456789012345 stays plain, while 0.000025 becomes 2.5E-5. The choice follows the rounded
// value, and negative zero loses its sign.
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

// Unlike printf's %g, negative zero is written without its sign. The exponent keeps at least two
// digits, as in 1e-05.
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
  // 123456 shows how the digit count picks the layout: with 3 digits it becomes 1.23e+05, with 6
  // it stays plain. Negative zero keeps its sign here, because printf writes -0.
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

// The search starts at 15 digits, so the result is not the shortest text possible: 5e-324 would
// read back correctly but comes out with 15 digits. 1.0 / 3 needs 16, and 0.30000000000000004
// needs all 17.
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

// Spaces may stand on either side, digits may be absent before or after the point, and an exponent
// mark without digits counts as exponent 0, so "1e+" is 1. A number too small for a double becomes
// 0 without an error.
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
  // Negative zero compares equal to 0, so only the sign bit shows that the sign was kept.
  EXPECT_TRUE(std::signbit(ParseNumber("-0")));
  EXPECT_EQ(ParseNumber("4.9e-324"), std::numeric_limits<double>::denorm_min());
}

// Tabs are refused although spaces are accepted, and so is a full-width digit. The message quotes
// the text untrimmed, so " " appears with its space.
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

// 1E400 is above the double limit of about 1.8e308 but fits an 80-bit long double, so it counts as
// a number that overflows. 1E99999 exceeds even that range and is refused above as not being a
// number.
TEST(ParseNumber, BeyondDoubleButWithinExtendedIsAnOverflow) {
  EXPECT_THROW(ParseNumber("1E400"), FloatOverflowError);
  EXPECT_THROW(ParseNumber("-1E400"), FloatOverflowError);
  EXPECT_EQ(ParseNumber("1.7976931348623157E308"), DBL_MAX);
}

TEST(ParseNumber, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(ParseNumber("1,5", ','), 1.5);
  // The given separator replaces the point instead of joining it, so a point is now a foreign
  // character.
  EXPECT_THROW(ParseNumber("1.5", ','), ConversionError);
  EXPECT_EQ(ParseNumber("2,5e-5", ','), 2.5e-5);
}

// Too large throws, too small quietly becomes 0. The literals 1e309 and 1e-400 need a long double
// with a wider exponent range than double.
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

// A digit, minus sign, "e" or space as separator would make a number's text ambiguous, so these
// fall back to the point, as do empty and longer strings.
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

// The quick route through the shortest text gives the correctly rounded digits:
// against the exact conversion, for every digit count, on random doubles of every
// exponent and on the cases that sit on the quick route's edges (tails of 37, 38,
// 62, 63 after the cut, runs of nines, powers of ten, subnormals).
TEST(RoundedDigits, TheExactConversionsDigits) {
  // Scientific form with significant - 1 decimals holds exactly the wanted number of digits; the
  // sign and the point are then left out.
  auto exact = [](double v, int significant, int& exponent) {
    char buf[64];
    const char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1).ptr;
    std::string digits;
    const char* p = buf + (buf[0] == '-' ? 1 : 0);
    for (; p != end && *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    // from_chars reads a minus sign but not a plus, so the plus of "e+22" is stepped over first.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    return digits;
  };
  auto expectExact = [&](double v) {
    for (int significant = 1; significant <= 17; ++significant) {
      char digits[24];
      int exponent = 0, expectedExponent = 0;
      const std::size_t count = RoundedDigits(v, significant, digits, exponent);
      // Trailing zeros are cut from both sides, since only the value of the digits counts. At
      // least one digit stays, so that zero is still "0".
      std::string got(digits, count), want = exact(v, significant, expectedExponent);
      while (got.size() > 1 && got.back() == '0') got.pop_back();
      while (want.size() > 1 && want.back() == '0') want.pop_back();
      // A failed ASSERT leaves only this lambda; the loops that call it go on with the next value.
      ASSERT_EQ(got, want) << std::hexfloat << v << " at " << significant;
      ASSERT_EQ(exponent, expectedExponent) << std::hexfloat << v << " at " << significant;
    }
  };
  // A fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(20261218);
  for (int i = 0; i < 200000; ++i) {
    // Random bits, not random numbers in a range, spread the values evenly over the exponents.
    // Infinities, NaNs and zeros are skipped.
    std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v != 0) expectExact(v);
  }
  for (const char* text : {"1.23456789012345378", "1.23456789012345381", "1.23456789012345362", "1.23456789012345363",
                           "9.99999999999999963", "9.9999999999999996e22", "1e22", "0.1", "3.49098e12", "6.02214076e23",
                           "2.2250738585072014e-308", "4.9e-324", "-8.6335e12", "999999.99999999996"}) {
    const double v = std::strtod(text, nullptr);
    expectExact(v);
    for (int k = 1; k <= 64; ++k) {
      // Odd k starts from the neighbour above and even k from the one below, then the factor moves
      // it on by roughly k steps. Below 4.9e-324 lies 0, so zero is checked here too.
      expectExact(std::nextafter(v, k % 2 ? HUGE_VAL : -HUGE_VAL) * (1 + k * 0x1p-52));
    }
  }
}

}  // namespace carrier
