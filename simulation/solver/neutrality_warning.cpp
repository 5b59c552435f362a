/*
 * Turns the runs of unmet temperatures into text. The spans become one list, and the two sentence
 * builders set that list and the record count into a template for the user's language or an
 * English line. Both give an empty string when nothing is unmet, and modelInterval decides which
 * cause they name.
 */
#include "simulation/solver/neutrality_warning.h"

#include <vector>

#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"

namespace carrier {

namespace {

// More runs than this are summed up by their first and last temperature.
constexpr std::size_t kRunsNamed = 4;

std::string Run(const std::pair<double, double>& span) {
  // Equal ends mean a run of one temperature, written once: {300, 300} gives a single value, {300,
  // 310} a range.
  if (span.first == span.second) return FormatKelvin(span.first) + " K";
  return FormatKelvin(span.first) + "\u2013" + FormatKelvin(span.second) + " K";
}

}  // namespace

std::string UnmetBalanceRanges(const UnmetBalance& unmet) {
  std::string text;
  // Five runs or more shrink to one range, from the first run's start to the last one's end. That
  // range also covers neutral temperatures in between and relies on the spans being in ascending
  // order; only the record count beside it tells how many points really fail.
  if (unmet.spans.size() > kRunsNamed) {
    return Run({unmet.spans.front().first, unmet.spans.back().second});
  }
  for (std::size_t i = 0; i < unmet.spans.size(); ++i) {
    if (i > 0) text += ", ";
    text += Run(unmet.spans[i]);
  }
  return text;
}

std::string UnmetBalanceText(const UnmetBalance& unmet, bool modelInterval) {
  if (!unmet.Any()) return "";
  const std::vector<std::string> values{UnmetBalanceRanges(unmet), std::to_string(unmet.records)};
  if (modelInterval) {
    return Filled(UserText("carrier",
                           "注意: %1 (%2 点) で電荷中性が満たされていません。フェルミ準位がバンドの中にあり、"
                           "既定のモデルはバンド端までしか探しません (材料や統計を選ぶとバンドの中まで解きます)"),
                  {values[0], values[1]});
  }
  return Filled(UserText("carrier", "注意: %1 (%2 点) で電荷中性が満たされていません (根が探した範囲の外にあります)"),
                {values[0], values[1]});
}

std::string UnmetBalanceTextEnglish(const UnmetBalance& unmet, bool modelInterval) {
  if (!unmet.Any()) return "";
  std::string text = "warning: charge neutrality is not met at " + UnmetBalanceRanges(unmet) + " (" +
                     std::to_string(unmet.records) + (unmet.records == 1 ? " record" : " records") + "): ";
  text += modelInterval ? "the Fermi level lies inside a band, and the default model searches only between the band "
                          "edges (a material, statistics or other model option chosen solves inside the bands)"
                        : "the root lies beyond the interval searched";
  return text + "\n";
}

}  // namespace carrier
