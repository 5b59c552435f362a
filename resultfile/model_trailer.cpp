/*
 * Turns a ModelChoice into key=value lines for the end of a result file, and such lines back into
 * a choice. On reading, each line under the heading is trimmed, split at its first '=' and sent by
 * its key to a small reader that updates the one shared choice. Order matters: a material line
 * replaces the whole material, so a lattice-mobility line has to follow it, as the writer places
 * it. A bad entry ends in Refuse, which throws with the path and the line number.
 */
#include "resultfile/model_trailer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/model/material_json.h"

namespace carrier {

namespace {

constexpr const char* kLineEnd = "\r\n";

// The shortest text that reads back as the same double.
std::string Number(double v) { return FormatRoundTrip(v); }

[[noreturn]] void Refuse(const std::string& path, int line, const std::string& cause) {
  ThrowAt<ResultFileError>(Filled(UserText("carrier", "'%1' の計算条件を読み込めませんでした"), {Excerpt(path)}), path,
                           line, cause);
}

// The whole text must be one finite number above zero: "2x" fails because strtod stops at the x,
// "1e999" because it becomes infinity. `out` is overwritten even when the result is false.
bool ParsePositive(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out > 0;
}

// The empty-text test is needed here: for "" strtod gives 0 and leaves `end` at the start, which
// the other tests would accept.
bool ParseNonNegative(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out >= 0;
}

}  // namespace

std::string ModelTrailerText(const ModelChoice& choice) {
  if (choice.IsDefault() && !choice.TransportOn()) return "";
  std::string out = std::string(kModelTrailerHeading) + kLineEnd;
  const MaterialDefinition* builtIn = FindBuiltInMaterial(choice.material.name);
  if (builtIn != nullptr) {
    out += "material=" + choice.material.name + kLineEnd;
  } else {
    // The reader ends an entry at the line break, so the JSON must stay on one line.
    out += "material-json=" + MaterialJson(choice.material) + kLineEnd;
  }
  out += std::string("statistics=") + StatisticsName(choice.statistics) + kLineEnd;
  out += "gD=" + Number(choice.DonorDegeneracy()) + kLineEnd;
  out += "gA=" + Number(choice.AcceptorDegeneracy()) + kLineEnd;
  out += "step=" + Number(choice.stepK) + kLineEnd;
  // ReadIonisation fills its slots in this same order, donors then acceptors, so the two must
  // change together.
  out += std::string("ionisation=") + IonisationModelName(choice.donorModel[0]) + "," +
         IonisationModelName(choice.donorModel[1]) + "," + IonisationModelName(choice.acceptorModel[0]) + "," +
         IonisationModelName(choice.acceptorModel[1]) + kLineEnd;
  // Only where chosen: files written before the option read and write as they did.
  if (choice.gapNarrowing != GapNarrowing::kNone)
    out += std::string("gap-narrowing=") + GapNarrowingName(choice.gapNarrowing) + kLineEnd;
  if (choice.TransportOn()) {
    out += std::string("mobility=") + MobilityModelName(choice.mobility) + kLineEnd;
    // A built-in material's lattice mobilities as a fit left them.
    const CarrierTransportParameters &e = choice.material.electronTransport, &h = choice.material.holeTransport;
    // One changed value brings out all four, since ReadLatticeMobility takes no shorter list.
    if (builtIn != nullptr && (e.latticeMobility300 != builtIn->electronTransport.latticeMobility300 ||
                               h.latticeMobility300 != builtIn->holeTransport.latticeMobility300 ||
                               e.latticeExponent != builtIn->electronTransport.latticeExponent ||
                               h.latticeExponent != builtIn->holeTransport.latticeExponent))
      out += "lattice-mobility=" + Number(e.latticeMobility300) + "," + Number(h.latticeMobility300) + "," +
             Number(e.latticeExponent) + "," + Number(h.latticeExponent) + kLineEnd;
    out += "hall-factor=" +
           (choice.hallFactorByMechanism ? std::string("mechanism")
                                         : Number(choice.hallFactorN) + "," + Number(choice.hallFactorP)) +
           kLineEnd;
  }
  return out;
}

namespace {

// One line of the trailer, for its refusals.
struct TrailerLine {
  const std::string& path;
  int number;
  [[noreturn]] void Fail(const std::string& cause) const { Refuse(path, number, cause); }
};

// The comma-separated parts of `value` through `read`, exactly `count` of them.
template <typename Read>
bool ReadParts(const std::string& value, int count, Read read) {
  std::istringstream parts(value);
  std::string part;
  int i = 0;
  while (std::getline(parts, part, ',')) {
    // Testing i before the call keeps `read` from getting an index past its array: with count 4, a
    // fifth part returns false unread.
    if (i >= count || !read(i, part)) return false;
    ++i;
  }
  return i == count;
}

void ReadIonisation(const std::string& value, ModelChoice& choice, const TrailerLine& line) {
  IonisationModel* const slots[4] = {&choice.donorModel[0], &choice.donorModel[1], &choice.acceptorModel[0],
                                     &choice.acceptorModel[1]};
  std::istringstream parts(value);
  std::string part;
  int i = 0;
  while (std::getline(parts, part, ',')) {
    if (i >= 4 || !ParseIonisationModel(part, *slots[i]))
      line.Fail(Filled(UserText("carrier", "電離モデルの指定 \"%1\" が読めません"), {Excerpt(value)}));
    ++i;
  }
  if (i != 4) line.Fail(UserText("carrier", "電離モデルは Nd1, Nd2, Na1, Na2 の 4 つを書いてください"));
}

void ReadLatticeMobility(const std::string& value, ModelChoice& choice, const TrailerLine& line) {
  double v[4];
  // ReadParts must succeed before v is compared, because a failure can leave elements unset. The
  // mobilities must be above zero but an exponent may be 0: "8000,400,0,0" passes, "0,400,2,2" is
  // refused.
  if (!ReadParts(value, 4, [&](int i, const std::string& part) { return ParseNonNegative(part, v[i]); }) ||
      !(v[0] > 0 && v[1] > 0))
    line.Fail(Filled(UserText("carrier", "格子移動度の指定 \"%1\" が読めません"), {Excerpt(value)}));
  choice.material.electronTransport.latticeMobility300 = v[0];
  choice.material.holeTransport.latticeMobility300 = v[1];
  choice.material.electronTransport.latticeExponent = v[2];
  choice.material.holeTransport.latticeExponent = v[3];
}

void ReadHallFactor(const std::string& value, ModelChoice& choice, const TrailerLine& line) {
  const std::size_t comma = value.find(',');
  choice.hallFactorByMechanism = value == "mechanism";
  // For "1.1,1.2" the comma is at index 3, giving "1.1" and "1.2"; a third part would stay in the
  // second text and fail there. The npos test has to come first: npos + 1 wraps to 0, so a lone
  // "1.1" would otherwise count as both factors.
  if (!choice.hallFactorByMechanism &&
      (comma == std::string::npos || !ParsePositive(value.substr(0, comma), choice.hallFactorN) ||
       !ParsePositive(value.substr(comma + 1), choice.hallFactorP)))
    line.Fail(Filled(UserText("carrier", "ホール因子 \"%1\" が読めません (rn,rp か mechanism)"), {Excerpt(value)}));
}

void ReadMaterial(const std::string& key, const std::string& value, ModelChoice& choice, const TrailerLine& line) {
  if (key == "material") {
    const MaterialDefinition* m = FindBuiltInMaterial(value);
    if (m == nullptr) line.Fail(Filled(UserText("carrier", "知らない材料 \"%1\" です"), {Excerpt(value)}));
    choice.material = *m;
    return;
  }
  try {
    choice.material = ParseMaterialJson(value, line.path);
  } catch (const CommandError& e) {
    // Its cause, on the trailer's line.
    const std::string& cause = e.details().back();
    // The last detail carries a label before its cause; Fail takes the bare cause, so the text
    // through the first ": " is dropped.
    line.Fail(cause.substr(cause.find(": ") + 2));
  }
}

// One "key=value" line into the choice.
void ReadEntry(const std::string& key, const std::string& value, ModelChoice& choice, const TrailerLine& line) {
  if (key == "material" || key == "material-json") {
    ReadMaterial(key, value, choice, line);
  } else if (key == "statistics") {
    if (!ParseStatistics(value, choice.statistics))
      line.Fail(Filled(UserText("carrier", "知らない統計 \"%1\" です"), {Excerpt(value)}));
  } else if (key == "gD" || key == "gA" || key == "step") {
    double v = 0;
    if (!ParsePositive(value, v)) line.Fail(Filled(UserText("carrier", "%1 は正の数にしてください"), {key}));
    (key == "gD" ? choice.gD : key == "gA" ? choice.gA : choice.stepK) = v;
  } else if (key == "ionisation") {
    ReadIonisation(value, choice, line);
  } else if (key == "gap-narrowing") {
    if (!ParseGapNarrowing(value, choice.gapNarrowing))
      line.Fail(Filled(UserText("carrier", "バンドギャップ縮小のモデル \"%1\" が読めません"), {Excerpt(value)}));
  } else if (key == "mobility") {
    if (!ParseMobilityModel(value, choice.mobility))
      line.Fail(Filled(UserText("carrier", "移動度のモデル \"%1\" が読めません"), {Excerpt(value)}));
  } else if (key == "lattice-mobility") {
    ReadLatticeMobility(value, choice, line);
  } else if (key == "hall-factor") {
    ReadHallFactor(value, choice, line);
  } else {
    // A key with no branch above is refused, so each key that ModelTrailerText writes needs one
    // here.
    line.Fail(Filled(UserText("carrier", "知らない項目 \"%1\" です"), {Excerpt(key)}));
  }
}

}  // namespace

ModelChoice ReadModelTrailer(const std::string& rest, int firstLine, const std::string& path) {
  ModelChoice choice;
  std::istringstream lines(rest);
  std::string line;
  int lineNumber = firstLine - 1;
  bool inTrailer = false;
  while (std::getline(lines, line)) {
    ++lineNumber;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    // Only spaces and tabs are trimmed. A CR at the end would make the heading comparison fail,
    // but InputBytes has already dropped them.
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    if (!inTrailer) {
      if (line != kModelTrailerHeading) return choice;  // not ours: ignored, as always
      inTrailer = true;
      continue;
    }
    // Later '=' signs, such as one inside a JSON string, stay in the value. Under the heading, a
    // line with none is refused rather than ignored.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) Refuse(path, lineNumber, UserText("carrier", "\"名前=値\" の形ではない行です"));
    ReadEntry(line.substr(0, eq), line.substr(eq + 1), choice, TrailerLine{path, lineNumber});
  }
  // gD and gA equal to the material's are the material's.
  if (choice.gD == choice.material.gD) choice.gD = 0;
  // This waits for the end of the loop, since a material line may come after gD or gA. With a
  // material gA of 4, the entry gA=4 becomes 0, a value ParsePositive never accepts from the file.
  if (choice.gA == choice.material.gA) choice.gA = 0;
  return choice;
}

}  // namespace carrier
