#pragma once
// Errors that end a command. Each carries the text the user sees (UTF-8); the
// window shows it through its single error display.
#include <cmath>
#include <stdexcept>
#include <string>

#include <utility>
#include <vector>
#include "simulation/base/parameter_field.h"

#include "simulation/base/user_text.h"

namespace carrier {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  // Lines shown under the sentence, each "label: value": which file, which line,
  // which field, and why. what() stays the sentence alone. `label` is one of
  // detail_labels, shown in the user's language.
  const std::vector<std::string>& details() const { return details_; }
  void AddDetail(const char* label, const std::string& value) {
    details_.push_back(UserText("carrier", label) + ": " + value);
  }

  // The parameter field the error is about; kNone when none.
  ParameterField field() const { return field_; }
  void SetField(ParameterField field) { field_ = field; }

  // Where the system refused a file (its errno, and the file): 0 when the content
  // is at fault. Lets the module raise the matching OSError.
  int systemError() const { return systemError_; }
  const std::string& systemErrorFile() const { return systemErrorFile_; }
  void SetSystemError(int errnum, const std::string& file) {
    systemError_ = errnum;
    systemErrorFile_ = file;
  }

 private:
  std::vector<std::string> details_;
  ParameterField field_ = ParameterField::kNone;
  int systemError_ = 0;
  std::string systemErrorFile_;
};

// The labels of the detail lines.
namespace detail_labels {
inline constexpr const char* kFile = UserTextSource("carrier", "ファイル");
inline constexpr const char* kLine = UserTextSource("carrier", "行");
inline constexpr const char* kCause = UserTextSource("carrier", "原因");
inline constexpr const char* kField = UserTextSource("carrier", "入力欄");
// Where in a JSON file: "comparisons[1].records[5]".
inline constexpr const char* kKey = UserTextSource("carrier", "項目");
}  // namespace detail_labels

// Ends a command with `sentence` and the detail lines of a place in a file: which
// file, which line, and why.
template <typename Error = CommandError>
[[noreturn]] void ThrowAt(const std::string& sentence, const std::string& file, int line, const std::string& cause) {
  Error error(sentence);
  error.AddDetail(detail_labels::kFile, file);
  error.AddDetail(detail_labels::kLine, std::to_string(line));
  error.AddDetail(detail_labels::kCause, cause);
  throw error;
}

// An error shown as a plain message box with its own caption and no icon, its text
// as it stands: Save's failure ("いや～ん") and the exports' ("メッセージ").
class NoticeError : public CommandError {
 public:
  NoticeError(const std::string& text, std::string caption) : CommandError(text), caption_(std::move(caption)) {}
  const std::string& caption() const { return caption_; }

 private:
  std::string caption_;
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
// Inline: the solver stores every midpoint through it.
inline double StoreDouble(long double value) {
  if (std::isnan(value)) throw FloatInvalidError();
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) throw FloatOverflowError();
  return stored;
}

// Input quoted in a message: at most 40 characters (UTF-8 aware) then "…", and
// control bytes shown as "?", so that no text can make a message unreadable.
std::string Excerpt(const std::string& text);

// The error display's rule: a message whose last byte is above "." gets a final ".",
// but for one ended already by the Japanese full stop.
std::string WithFinalDot(const std::string& message);

// The sentence with its final dot, then each detail line on a line of its own.
std::string FullMessage(const std::exception& error);

// A sentence ended once: a final "." unless it already ends with a full stop of
// either script ("." or "。") or a question or exclamation mark.
std::string WithSentenceEnd(const std::string& message);

// For the batch programs and the module, whose sentences end once: on one line
// for a terminal, "sentence. (detail; detail)"; or with the details on lines of
// their own.
std::string OneLineMessage(const std::exception& error);
std::string PlainMessage(const std::exception& error);

// Runs one field's conversion; an error that ends it names the field (a detail
// line, and field()).
template <typename Step>
void WithFieldNamed(ParameterField field, Step step) {
  try {
    step();
  } catch (CommandError& e) {
    e.AddDetail(detail_labels::kField, UserText("carrier", FieldName(field)));
    e.SetField(field);
    throw;
  }
}

}  // namespace carrier
