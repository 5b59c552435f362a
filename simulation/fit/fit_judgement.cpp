// What a fit says of its own model: values a crystal cannot have, and trends in
// the residuals the model misses.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/fit_judgement.h"
#include "simulation/model/model_parameters.h"

namespace carrier {

namespace {

// One-sided 0.5 % of the normal distribution.
constexpr double kTooFewRuns = -2.576;
// Compared with the number of signs left once zero and non-finite residuals are dropped, not with
// the number of residuals.
constexpr std::size_t kFewestForRuns = 8;
// A residual's root mean square below this (1 ppm of a logarithm, or of a sigma) is rounding.
constexpr double kNegligibleResidual = 1e-6;

}  // namespace

// Works from the parameter's kind: Hall factors get a fixed range, transport parameters one from
// the material, and any other kind returns false before the outputs are written.
bool PhysicalRange(const ModelChoice& choice, int index, double& lowest, double& highest) {
  if (index < 0 || index >= FitParameterCount()) return false;
  const ModelParameter& p = *FittableParameters()[static_cast<std::size_t>(index)];
  if (p.kind == ParameterKind::kHallFactor) {
    lowest = 1;   // constant relaxation time
    highest = 2;  // a little above ionised impurities' 315 pi / 512
    return true;
  }
  if (p.kind != ParameterKind::kTransport) return false;
  // The carrier is read off the last letter of the name: a transport parameter ending in 'n' takes
  // the electrons' values, any other ending the holes'.
  const bool electrons = p.name[std::char_traits<char>::length(p.name) - 1] == 'n';
  // Among transport parameters, logarithmic fit bounds are what tells a mobility from an exponent
  // here.
  const bool mobility = p.fitBounds.logarithmic;
  const CarrierTransportParameters& own = electrons ? choice.material.electronTransport : choice.material.holeTransport;
  // The source's value: a built-in material's own, not what a fit started from.
  const MaterialDefinition* builtIn = FindBuiltInMaterial(choice.material.name);
  // JudgeFit passes a choice that already holds the fitted values. Centring the range on those
  // would let a built-in material's fitted value justify itself, hence the lookup by name.
  const CarrierTransportParameters& source = builtIn == nullptr ? own
                                             : electrons        ? builtIn->electronTransport
                                                                : builtIn->holeTransport;
  const double given[2] = {mobility ? own.mobilityLowest : own.exponentLowest,
                           mobility ? own.mobilityHighest : own.exponentHighest};
  const double value = mobility ? source.latticeMobility300 : source.latticeExponent;
  // Each end falls back on its own when the material gives none (0). A source mobility of 1000
  // gives 850 to 1150; an exponent of 0.3 gives 0 to 0.8, since the lower end is cut off at 0.
  lowest = given[0] > 0 ? given[0] : mobility ? 0.85 * value : std::max(0.0, value - 0.5);
  highest = given[1] > 0 ? given[1] : mobility ? 1.15 * value : value + 0.5;
  return highest > lowest;
}

bool MissesATrend(const std::vector<double>& temperatures, const std::vector<double>& residuals, double& from,
                  double& to) {
  // A zero residual has no sign and a NaN no meaning, so neither extends nor breaks a run.
  std::vector<std::pair<double, int>> signs;
  for (std::size_t i = 0; i < residuals.size() && i < temperatures.size(); ++i)
    if (residuals[i] != 0 && std::isfinite(residuals[i]))
      signs.emplace_back(temperatures[i], residuals[i] > 0 ? 1 : -1);
  // Runs mean something only along the temperature axis; the stable sort keeps points at equal
  // temperatures in their given order.
  std::stable_sort(signs.begin(), signs.end(),
                   [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first < b.first; });
  if (signs.size() < kFewestForRuns) return false;
  double positive = 0, runs = 1;
  std::size_t longest = 1, current = 1, longestEnd = 0;
  for (std::size_t i = 0; i < signs.size(); ++i) {
    positive += signs[i].second > 0 ? 1 : 0;
    if (i == 0) continue;
    // For the signs + + - - - + this counts 1, 2, 1, 2, 3, 1: three runs, the longest ending at
    // index 4. Of equally long runs the first is kept.
    current = signs[i].second == signs[i - 1].second ? current + 1 : 1;
    runs += current == 1 ? 1 : 0;
    if (current > longest) {
      longest = current;
      longestEnd = i;
    }
  }
  if (longest == 1) longestEnd = 0;
  const double N = static_cast<double>(signs.size()), negative = N - positive;
  // With a single sign the variance below is 0 and no score exists, so this case counts as a trend
  // outright.
  bool misses = positive == 0 || negative == 0;
  if (!misses) {
    // Five of each sign give mean 6 and variance 2.22: two runs score -2.68 and are flagged, three
    // score -2.01 and are not.
    const double mean = 2 * positive * negative / N + 1;
    const double variance = 2 * positive * negative * (2 * positive * negative - N) / (N * N * (N - 1));
    misses = variance > 0 && (runs - mean) / std::sqrt(variance) < kTooFewRuns;
  }
  if (!misses) return false;
  // A run of 3 ending at index 4 starts at 4 + 1 - 3 = 2.
  from = signs[longestEnd + 1 - longest].first;
  to = signs[longestEnd].first;
  return true;
}

namespace {

// Grows the three lists together, so that one index finds a warning's text, its English and its
// code.
void Warn(FitResult& result, const char* code, const char* source, std::initializer_list<std::string> values) {
  result.warnings.emplace_back();
  result.warningsEnglish.emplace_back();
  SayInBoth(source, values, result.warnings.back(), result.warningsEnglish.back());
  result.warningCodes.emplace_back(code);
}

}  // namespace

// Needs the parameters, choice and series already filled in; it appends to the warnings without
// clearing them, so a second call would repeat them.
void JudgeFit(FitResult& result, bool electrons) {
  for (FittedValue& v : result.parameters) {
    if (!PhysicalRange(result.choice, v.index, v.physicalLowest, v.physicalHighest)) continue;
    // Written as a negated "inside" so that a NaN value counts as outside.
    v.outsidePhysicalRange = !(v.value >= v.physicalLowest && v.value <= v.physicalHighest);
    if (!v.outsidePhysicalRange) continue;
    const std::string unit = FitParameterUnit(v.index);
    // The space belongs to the unit, so a parameter without one leaves no gap in the text.
    const std::string withUnit = unit.empty() ? "" : " " + unit;
    Warn(result, "outside_physical_range",
         UserTextSource("carrier",
                        "%1 = %2%3 は %4 で物理的にありうる範囲 %5 から %6%3 の外です: "
                        "データではなくモデルが語っています (散乱機構、ホール因子、不純物の種類を見直してください)"),
         {FitParameterName(v.index), FormatSignificant(v.value, 4), withUnit, result.choice.material.name,
          FormatSignificant(v.physicalLowest, 3), FormatSignificant(v.physicalHighest, 3)});
  }
  for (const FittedSeries& s : result.series) {
    // Residuals at the level of rounding (the model's own values fitted back) carry no trend.
    double squares = 0;
    for (double r : s.residuals) squares += r * r;
    // Compares the mean square without dividing, which also skips an empty series (0 > 0 is
    // false).
    if (!(squares > kNegligibleResidual * kNegligibleResidual * static_cast<double>(s.residuals.size()))) continue;
    std::vector<double> temperatures;
    for (const ChartPoint& m : s.measured) temperatures.push_back(m.x);
    double from = 0, to = 0;
    if (!MissesATrend(temperatures, s.residuals, from, to)) continue;
    Warn(result, "misses_trend",
         UserTextSource("carrier",
                        "モデルは %1 の %2 K から %3 K の傾向をとらえていません (残差の符号がそろって続きます)"),
         {MeasuredQuantityName(s.quantity, electrons), FormatSignificant(from, 4), FormatSignificant(to, 4)});
  }
}

}  // namespace carrier
