#pragma once
// Errors that end a command. Each carries the text the user sees (UTF-8); the
// window shows it through its single error display.
#include <stdexcept>
#include <string>

namespace carrier {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a number in the accepted form.
class ConversionError : public CommandError {
 public:
  explicit ConversionError(const std::string& text);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class FloatInvalidError : public CommandError {
 public:
  FloatInvalidError();
};

class FloatDivideByZeroError : public CommandError {
 public:
  FloatDivideByZeroError();
};

class FloatOverflowError : public CommandError {
 public:
  FloatOverflowError();
};

// Rounds an extended value to the double it is stored in. A NaN is an invalid
// operation and an infinity an overflow: neither is ever stored.
double StoreDouble(long double value);

}  // namespace carrier
