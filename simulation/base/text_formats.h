#pragma once
// How numbers become text and text becomes numbers, everywhere in the program.
#include <cstddef>
#include <string>

namespace carrier {

// General format: 15 significant digits, trailing zeros dropped, fixed notation
// for 1e-4 <= |v| < 1e15, otherwise "1.5E-5" / "1E16" (no "+", no leading zeros).
std::string FormatGeneral(double value, char decimalSeparator = '.');
// The same with `digits` significant digits (1 to 17): plain notation for
// exponents from -4 to digits - 1, else "8.6335E12". For reading, never for files.
std::string FormatSignificant(double value, int digits, char decimalSeparator = '.');
// The same appended to `out`, for tables.
void AppendSignificant(std::string& out, double value, int digits, char decimalSeparator = '.');
// The finite, non-zero value correctly rounded to `significant` (1 to 17) digits:
// into `digits` (room for 24, no sign, no point, trailing zeros possible), their
// count returned, and the decimal exponent of the first.
std::size_t RoundedDigits(double value, int significant, char* digits, int& exponent);
// A temperature for reading: to 0.1 K ("315.2"), free of the process locale.
std::string FormatKelvin(double T, char decimalSeparator = '.');

// Whole numbers, as printf's "%i".
std::string FormatInt(int value);

// One decimal, always with the full stop, as printf's "%.1f" in the C locale.
std::string FormatFixed1(double value);

// printf's "%.{digits}g" ("39", "1e+16", "1e-05"), or "%.{digits}G" with
// `upper`, always with the full stop whatever the process locale: for numbers in
// messages and notes.
std::string FormatPrintfG(double value, int digits = 6, bool upper = false);

// The shortest of 15, 16 or 17 significant digits ("%.*g") that reads back as the
// same double, always with the full stop: for numbers kept in files.
std::string FormatRoundTrip(double value);

// Six significant digits as printf's "%g" ("39", "1e+16", "1e-05"), always with
// the full stop; zero (of either sign) is "0".
std::string FormatHeaderNumber(double value);

// The one accepted grammar: spaces, optional sign, digits, optional separator and
// digits (at least one digit or the separator), optional e/E with optional sign and
// optional digits, spaces. Throws ConversionError for any other text and for values
// beyond the extended range, FloatOverflowError for values that fit extended
// precision but not a double. Values too small for a double read as zero.
double ParseNumber(const std::string& text, char decimalSeparator = '.');

// The same grammar and range rules, but the extended value before it is stored.
long double ParseNumberExtended(const std::string& text, char decimalSeparator = '.');

// The decimal separator the conversions take, from a locale's (UTF-8): the locale's
// own when it is one ASCII character that cannot be part of a number or a blank,
// otherwise the full stop.
char UsableDecimalSeparator(const std::string& localeDecimalPoint);

}  // namespace carrier
