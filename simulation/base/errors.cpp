/*
 * Words the errors and shapes their messages for display. FullMessage, PlainMessage and
 * OneLineMessage take any std::exception, end its sentence and add the detail lines if it is a
 * CommandError. They differ in the ending: FullMessage follows WithFinalDot, which turns "Sure?"
 * into "Sure?.", while the other two follow WithSentenceEnd and leave it alone.
 */
#include "simulation/base/errors.h"

#include <cmath>
#include <cstring>

#include "simulation/base/user_text.h"

namespace carrier {

ConversionError::ConversionError(const std::string& text)
    : CommandError(Filled(UserText("carrier", "'%1' は浮動小数点数ではありません"), {Excerpt(text)})), text_(text) {}

FloatInvalidError::FloatInvalidError() : CommandError(UserText("carrier", "不正な浮動小数点数演算命令")) {}

FloatDivideByZeroError::FloatDivideByZeroError() : CommandError(UserText("carrier", "0 による浮動小数点数除算")) {}

FloatOverflowError::FloatOverflowError() : CommandError(UserText("carrier", "浮動小数点数のオーバーフロー")) {}

namespace {

// Tabs pass, and so do bytes from 0x80 up, which belong to multi-byte characters.
bool IsControlByte(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

// The length of the UTF-8 sequence that starts with this byte; 1 for a stray byte.
std::size_t SequenceLength(unsigned char lead) {
  // Leads that no valid UTF-8 has (0xC0, 0xC1, 0xF5 and above) and lone continuation bytes count
  // as single bytes.
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  if (lead >= 0xe0) return lead <= 0xef ? 3 : 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  return 1;
}

}  // namespace

std::string Excerpt(const std::string& text) {
  constexpr std::size_t kMaxCharacters = 40;
  std::string shown;
  std::size_t i = 0;
  for (std::size_t characters = 0; i < text.size() && characters < kMaxCharacters; ++characters) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = SequenceLength(lead);
    // Setting length to 1 also ends this loop, so a sequence cut off by the end of the text is
    // never read past it.
    for (std::size_t k = 1; k < length; ++k) {
      // A broken sequence counts its bytes one by one.
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) length = 1;
    }
    if (length == 1)
      shown += IsControlByte(lead) ? '?' : static_cast<char>(lead);
    else
      shown.append(text, i, length);
    i += length;
  }
  // Text left over means the limit stopped the loop: 40 characters are shown whole, 41 get the
  // "…".
  return i < text.size() ? shown + "…" : shown;
}

std::string WithFinalDot(const std::string& message) {
  if (message.empty()) return message;
  // A sentence of ours that ends in the Japanese full stop is ended already: "。." reads as garbled.
  const std::string japaneseFullStop = "\xE3\x80\x82";
  if (message.size() >= japaneseFullStop.size() &&
      message.compare(message.size() - japaneseFullStop.size(), japaneseFullStop.size(), japaneseFullStop) == 0)
    return message;
  // The last byte of a multi-byte UTF-8 character is above 0x7F.
  const auto last = static_cast<unsigned char>(message.back());
  // A byte comparison, not a test for punctuation: ")" (0x29) and "!" (0x21) get no dot, while
  // digits, letters and "?" (0x3F) do.
  return last > 0x2E ? message + "." : message;
}

namespace {

// The reference is into the error itself or to the static empty list, so it must not be kept
// longer than the error.
const std::vector<std::string>& DetailsOf(const std::exception& error) {
  static const std::vector<std::string> kNone;
  const auto* command = dynamic_cast<const CommandError*>(&error);
  return command != nullptr ? command->details() : kNone;
}

}  // namespace

std::string FullMessage(const std::exception& error) {
  std::string text = WithFinalDot(error.what());
  for (const std::string& line : DetailsOf(error)) text += "\n" + line;
  return text;
}

std::string WithSentenceEnd(const std::string& message) {
  if (message.empty()) return message;
  for (const char* end : {".", "\xE3\x80\x82", "?", "!", "\xEF\xBC\x81", "\xEF\xBC\x9F"}) {
    const std::size_t n = std::strlen(end);
    if (message.size() >= n && message.compare(message.size() - n, n, end) == 0) return message;
  }
  return message + ".";
}

std::string PlainMessage(const std::exception& error) {
  std::string text = WithSentenceEnd(error.what());
  for (const std::string& line : DetailsOf(error)) text += "\n" + line;
  return text;
}

std::string OneLineMessage(const std::exception& error) {
  std::string text = WithSentenceEnd(error.what());
  const std::vector<std::string>& details = DetailsOf(error);
  // Details a and b give "Sentence. (a; b)"; without details no bracket is opened, so none is
  // closed below.
  for (std::size_t i = 0; i < details.size(); ++i) text += (i == 0 ? " (" : "; ") + details[i];
  if (!details.empty()) text += ")";
  // A line on a terminal: nothing in it may start another.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace carrier
