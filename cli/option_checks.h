#pragma once
// Checks every batch program makes of its command line after CLI11 has read it.
#include <string>

#include <CLI/CLI.hpp>

#include "simulation/base/errors.h"
#include "simulation/base/user_text.h"

namespace carrier {

// The option slips both programs name, in the user's language.
inline std::string NeedsValue(const std::string& option) {
  return Filled(UserText("carrier", "%1 には値が必要です"), {option});
}
inline std::string GivenTwice(const std::string& option) {
  return Filled(UserText("carrier", "%1 が二度以上指定されています"), {option});
}
// "--statistics 'quantum': not one of boltzmann, fermi-dirac".
inline std::string NotOneOf(const std::string& option, const std::string& text, const std::string& choices) {
  return Filled(UserText("carrier", "%1 '%2': %3 のどれでもありません"), {option, Excerpt(text), choices});
}
inline std::string NotANumber(const std::string& option, const std::string& text) {
  return Filled(UserText("carrier", "%1 '%2': 数ではありません"), {option, Excerpt(text)});
}
inline std::string TooLargeForDouble(const std::string& option, const std::string& text) {
  return Filled(UserText("carrier", "%1 '%2': double で表せる範囲を超えています"), {option, Excerpt(text)});
}

// CLI11's own complaint, said in our words: an option without its value, or one
// given more than once; anything else as CLI11 says it.
inline std::string ParseProblem(const CLI::ParseError& e) {
  const std::string what = e.what();
  const std::size_t colon = what.find(':');
  const std::string option = colon == std::string::npos ? what : what.substr(0, colon);
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    if (what.find("at most") != std::string::npos || what.find("At Most") != std::string::npos ||
        what.find("received") != std::string::npos)
      return GivenTwice(option);
    return NeedsValue(option);
  }
  return what + " (see --help)";
}

// An option given with an empty value (--material '') is a slip, not a request for
// the default: "--material needs a value". Empty where every given value has text.
inline std::string EmptyOptionValue(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_expected_min() < 1 || option->count() == 0) continue;
    for (const std::string& value : option->results())
      if (value.empty()) return NeedsValue(option->get_name());
  }
  return std::string();
}

// What CLI11 left over (as shown: an excerpt), said as what it is: an option the
// program does not know, or a further file where `files` says what it takes.
inline std::string LeftOverArgument(const std::string& shown, const std::string& files) {
  if (!shown.empty() && shown[0] == '-')
    return Filled(UserText("carrier", "知らないオプション '%1' です (--help を見てください)"), {shown});
  return Filled(UserText("carrier", "'%1': ファイルが一つ多すぎます。%2 (--help を見てください)"), {shown, files});
}

}  // namespace carrier
