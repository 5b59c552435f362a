/*
 * Turns the option texts into a ModelChoice, one option after another, and stops at the first
 * failure with its line in `problem`. An empty text keeps what the caller had put in that field.
 * Some rules take the whole choice, so they run after the fields read before them, the mobility
 * rule last. Fields are written as they are read: after a false return `choice` may be partly
 * changed.
 */
#include "cli/model_choice_options.h"

#include <cmath>
#include <cstdio>

#include "cli/option_checks.h"
#include "resultfile/material_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"

namespace carrier {

// `out` is written before the rule is checked, so a number that parses but breaks its kind's rule
// stays there with the false return.
bool RuledValue(const char* option, const std::string& text, ValueKind kind, double& out, std::string& problem) {
  try {
    out = ParseNumber(text, '.');
  } catch (const FloatOverflowError&) {
    // An overflowing text is still a number, so it gets a line of its own.
    problem = TooLargeForDouble(option, text);
    return false;
  } catch (const CommandError&) {
    problem = NotANumber(option, text);
    return false;
  }
  const std::string wrong = ValueProblem(kind, out);
  if (!wrong.empty()) {
    problem = std::string(option) + " '" + Excerpt(text) + "': " + wrong;
    return false;
  }
  return true;
}

namespace {

// "level,altermatt-P,level,level": the model of Nd1, Nd2, Na1, Na2 in turn.
bool ReadIonisation(const std::string& text, ModelChoice& choice, std::string& problem) {
  IonisationModel* const slots[4] = {&choice.donorModel[0], &choice.donorModel[1], &choice.acceptorModel[0],
                                     &choice.acceptorModel[1]};
  // The added comma closes the last name, so each pass can cut up to a comma. Four names leave
  // `rest` empty; with three, the fourth pass finds no comma and fails; with five, the fifth
  // remains and is refused after the loop.
  std::string rest = text + ",";
  for (IonisationModel* slot : slots) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string::npos || !ParseIonisationModel(rest.substr(0, comma), *slot)) {
      problem = "--ionisation '" + Excerpt(text) + "': four of " + JoinedNames(IonisationModelNames()) +
                ", separated by commas";
      return false;
    }
    rest.erase(0, comma + 1);
  }
  if (!rest.empty()) {
    problem = "--ionisation '" + Excerpt(text) + "': four models, for Nd1, Nd2, Na1, Na2";
    return false;
  }
  const std::string wrong = IonisationModelProblem(choice);
  if (!wrong.empty()) {
    problem = "--ionisation: " + wrong;
    return false;
  }
  return true;
}

}  // namespace

bool ReadModelChoice(const ModelChoiceTexts& o, ModelChoice& choice, std::string& problem) {
  if (!o.material.empty()) {
    if (const MaterialDefinition* m = FindBuiltInMaterial(o.material)) {
      choice.material = *m;
    } else if (o.material.size() > 5 && o.material.compare(o.material.size() - 5, 5, ".json") == 0) {
      // The suffix needs something before it: "a.json" has 6 characters and is read as a file,
      // ".json" has 5 and is refused as an unknown name. Case counts, so "a.JSON" is refused too.
      try {
        choice.material = ReadMaterialFile(o.material);
      } catch (const CommandError& e) {
        problem = "--material: " + OneLineMessage(e);
        return false;
      }
    } else {
      problem = NotOneOf("--material", o.material,
                         Filled(UserText("carrier", "%1, .json ファイル"), {JoinedNames(BuiltInMaterialNames())}));
      return false;
    }
  }
  if (!o.statistics.empty() && !ParseStatistics(o.statistics, choice.statistics)) {
    problem = NotOneOf("--statistics", o.statistics, JoinedNames(StatisticsNames()));
    return false;
  }
  if (!o.gD.empty() && !RuledValue("--gD", o.gD, ValueKind::kDegeneracy, choice.gD, problem)) return false;
  if (!o.gA.empty() && !RuledValue("--gA", o.gA, ValueKind::kDegeneracy, choice.gA, problem)) return false;
  if (!o.step.empty() && !RuledValue("--step", o.step, ValueKind::kStepK, choice.stepK, problem)) return false;
  if (!o.ionisation.empty() && !ReadIonisation(o.ionisation, choice, problem)) return false;
  if (!o.gapNarrowing.empty()) {
    if (!ParseGapNarrowing(o.gapNarrowing, choice.gapNarrowing)) {
      problem = NotOneOf("--gap-narrowing", o.gapNarrowing, JoinedNames(GapNarrowingNames()));
      return false;
    }
    const std::string wrong = GapNarrowingProblem(choice);
    if (!wrong.empty()) {
      problem = "--gap-narrowing: " + wrong;
      return false;
    }
  }
  if (!o.mobility.empty() && !ParseMobilityModel(o.mobility, choice.mobility)) {
    problem = NotOneOf("--mobility", o.mobility, JoinedNames(MobilityModelNames()));
    return false;
  }
  if (!o.hallFactor.empty()) {
    // "1.2" has no comma, so both factors become 1.2; "1.1,1.3" sets hallFactorN to 1.1 and
    // hallFactorP to 1.3. "mechanism" leaves both numbers as they were.
    const std::size_t comma = o.hallFactor.find(',');
    choice.hallFactorByMechanism = o.hallFactor == "mechanism";
    if (!choice.hallFactorByMechanism) {
      const std::string rn = o.hallFactor.substr(0, comma);
      const std::string rp = comma == std::string::npos ? rn : o.hallFactor.substr(comma + 1);
      if (!RuledValue("--hall-factor", rn, ValueKind::kHallFactor, choice.hallFactorN, problem) ||
          !RuledValue("--hall-factor", rp, ValueKind::kHallFactor, choice.hallFactorP, problem)) {
        problem += " (R, RN,RP or mechanism)";
        return false;
      }
    }
  }
  // Outside the test for a given option, so a choice that came in with transport on is checked
  // too. Without transport the problem is ignored.
  const std::string wrong = MobilityModelProblem(choice);
  if (choice.TransportOn() && !wrong.empty()) {
    problem = "--mobility: " + wrong;
    return false;
  }
  return true;
}

}  // namespace carrier
