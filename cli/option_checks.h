#pragma once
// Checks every batch program makes of its command line after CLI11 has read it.
#include <string>

#include <CLI/CLI.hpp>

namespace carrier {

// An option given with an empty value (--material '') is a slip, not a request for
// the default: "--material needs a value". Empty where every given value has text.
inline std::string EmptyOptionValue(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_expected_min() < 1 || option->count() == 0) continue;
    for (const std::string& value : option->results())
      if (value.empty()) return option->get_name() + " needs a value";
  }
  return std::string();
}

// What CLI11 left over (as shown: an excerpt), said as what it is: an option the
// program does not know, or a further file where `files` says what it takes.
inline std::string LeftOverArgument(const std::string& shown, const char* files) {
  if (!shown.empty() && shown[0] == '-') return "unknown option '" + shown + "' (see --help)";
  return "'" + shown + "': a file too many; " + files + " (see --help)";
}

}  // namespace carrier
