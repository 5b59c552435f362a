#include "simulation/fit/measured_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/units.h"
#include "simulation/base/user_text.h"

namespace carrier {

namespace {

constexpr const char* kRefused = UserTextSource("carrier", "測定データを読み込めませんでした。");

[[noreturn]] void Refuse(const std::string& source, int line, const std::string& cause) {
  ThrowAt(UserText("carrier", kRefused), source, line, cause);
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The separator a file's first line uses: a tab, else a semicolon, else a comma;
// ' ' for white space. A header such as "rho[Ohm cm]" holds a space, so white
// space separates only where nothing else does.
char SeparatorOf(const std::string& line) {
  for (const char c : {'\t', ';', ','})
    if (line.find(c) != std::string::npos) return c;
  return ' ';
}

// Fields split at the file's separator; at white space for ' '.
std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> out;
  if (separator != ' ') {
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, separator)) out.push_back(Trim(f));
    if (!line.empty() && line.back() == separator) out.push_back("");
  } else {
    std::istringstream in(line);
    std::string f;
    while (in >> f) out.push_back(f);
  }
  return out;
}

// "n[cm^-3]" -> "n"; case kept (T and RH).
std::string ColumnName(const std::string& field) { return Trim(field.substr(0, field.find('['))); }

// The grammar of every number the program reads (no hexadecimal, no "inf").
bool Number(const std::string& text, double& out) {
  if (text.empty()) return false;
  try {
    const long double exact = ParseNumberExtended(text, '.');
    // Too small for the model, yet not zero: kept apart from a true 0 so that the
    // check of its magnitude sees it.
    out = static_cast<double>(exact);
    // Too small for a double, yet not zero (ParseNumber reads it as 0): kept apart
    // from a true 0 so that the check of its magnitude sees it.
    if (out == 0 && text.find_first_of("123456789") < text.find_first_of("eE")) out = text[0] == '-' ? -1e-300 : 1e-300;
  } catch (const CommandError&) {
    return false;
  }
  return std::isfinite(out);
}

// What the model computes with: a measured magnitude from 1E-100 to 1E100 (RH
// may also be 0).
constexpr double kSmallestMagnitude = 1e-100, kLargestMagnitude = 1e100;
bool Representable(double v) {
  const double a = std::fabs(v);
  return a >= kSmallestMagnitude && a <= kLargestMagnitude;
}

}  // namespace

const char* MeasuredQuantityName(MeasuredQuantity q, bool electrons) {
  switch (q) {
    case MeasuredQuantity::kHallCoefficient:
      return "RH";
    case MeasuredQuantity::kResistivity:
      return "rho";
    case MeasuredQuantity::kHallMobility:
      return "mu";
    case MeasuredQuantity::kDensity:
      break;
  }
  return electrons ? "n" : "p";
}

bool ParseMeasuredQuantity(const std::string& text, MeasuredQuantity& out) {
  if (text == "n" || text == "p") {
    out = MeasuredQuantity::kDensity;
  } else if (text == "RH") {
    out = MeasuredQuantity::kHallCoefficient;
  } else if (text == "rho") {
    out = MeasuredQuantity::kResistivity;
  } else if (text == "mu") {
    out = MeasuredQuantity::kHallMobility;
  } else {
    return false;
  }
  return true;
}

const std::vector<MeasuredPoint>& MeasuredData::Series(MeasuredQuantity q) const {
  switch (q) {
    case MeasuredQuantity::kHallCoefficient:
      return hall;
    case MeasuredQuantity::kResistivity:
      return resistivity;
    case MeasuredQuantity::kHallMobility:
      return hallMobility;
    case MeasuredQuantity::kDensity:
      break;
  }
  return points;
}

std::vector<MeasuredQuantity> MeasuredData::Quantities() const {
  std::vector<MeasuredQuantity> out;
  for (MeasuredQuantity q : {MeasuredQuantity::kDensity, MeasuredQuantity::kHallCoefficient,
                             MeasuredQuantity::kResistivity, MeasuredQuantity::kHallMobility})
    if (!Series(q).empty()) out.push_back(q);
  return out;
}

bool MeasuredData::TemperatureRange(double& lowest, double& highest) const {
  bool any = false;
  for (MeasuredQuantity q : Quantities()) {
    for (const MeasuredPoint& p : Series(q)) {
      lowest = any ? std::min(lowest, p.T) : p.T;
      highest = any ? std::max(highest, p.T) : p.T;
      any = true;
    }
  }
  return any;
}

std::string MeasuredDataSummary(const MeasuredData& data) {
  std::string counts;
  for (MeasuredQuantity q : data.Quantities()) {
    if (!counts.empty()) counts += ", ";
    counts += Filled(UserText("carrier", "%1 %2 点"),
                     {MeasuredQuantityName(q, data.electrons), std::to_string(data.Series(q).size())});
    if (q == MeasuredQuantity::kDensity && data.densityFromHall) counts += UserText("carrier", " (RH から)");
  }
  double lowest = 0, highest = 0;
  data.TemperatureRange(lowest, highest);
  const std::string range = FormatPrintfG(lowest) + " K – " + FormatPrintfG(highest) + " K";
  std::string text = data.source + ": " + counts + "; " + range + "; " +
                     (data.electrons ? UserText("carrier", "n 型") : UserText("carrier", "p 型"));
  if (!data.extra.empty()) {
    std::string names;
    for (const ExtraColumn& e : data.extra) names += (names.empty() ? "" : ", ") + Excerpt(e.name);
    text += "; " + Filled(UserText("carrier", "使わない列: %1"), {names});
  }
  return text;
}

namespace {

// CR LF and CR alone (older Macs) end a line as LF does.
std::string WithUnifiedLineEnds(const std::string& text) {
  std::string unified;
  unified.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      unified += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      unified += text[i];
    }
  }
  return unified;
}

// Column positions; -1 where absent. Each quantity has its value and its sigma.
enum Slot { kT, kDensity, kHall, kRho, kMu, kSigmaDensity, kSigmaHall, kSigmaRho, kSigmaMu, kSlots };

Slot SlotOfColumn(const std::string& name) {
  return name == "T"                                                   ? kT
         : (name == "n" || name == "p")                                ? kDensity
         : name == "RH"                                                ? kHall
         : name == "rho"                                               ? kRho
         : name == "mu"                                                ? kMu
         : (name == "sigma" || name == "sigma_n" || name == "sigma_p") ? kSigmaDensity
         : name == "sigma_RH"                                          ? kSigmaHall
         : name == "sigma_rho"                                         ? kSigmaRho
         : name == "sigma_mu"                                          ? kSigmaMu
                                                                       : kSlots;
}

// One measured file read line by line: the layout from its first line, then its rows.
class MeasuredDataReader {
 public:
  MeasuredDataReader(const std::string& source, const MeasuredDataOptions& options) : options_(options) {
    data_.source = source;
    std::fill(std::begin(column_), std::end(column_), -1);
  }

  MeasuredData Read(const std::string& text) {
    std::istringstream lines(WithUnifiedLineEnds(text));
    std::string line;
    while (std::getline(lines, line)) {
      ++lineNumber_;
      if (lineNumber_ == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
      const std::string trimmed = Trim(line);
      if (trimmed.empty() || trimmed[0] == '#') continue;
      if (std::any_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= 0 && c < 0x20 && c != '\t'; }))
        Fail(UserText("carrier", "制御文字を含んでいます。テキストの測定データではないようです"));
      if (columns_ == 0) separator_ = SeparatorOf(trimmed);
      // A tab file's trailing empty cells are cells: split before trimming its tabs.
      const std::vector<std::string> fields = Fields(separator_ == '\t' ? line : trimmed, separator_);
      if (columns_ == 0 && ReadLayout(fields)) continue;
      ReadRow(fields);
    }
    if (data_.Quantities().empty())
      Refuse(data_.source, std::max(lineNumber_, 1), UserText("carrier", "測定点が一つもありません"));
    if (column_[kDensity] < 0 && !data_.hall.empty()) DensityFromHall();
    return std::move(data_);
  }

 private:
  [[noreturn]] void Fail(const std::string& cause) const { Refuse(data_.source, lineNumber_, cause); }
  const std::string& Field(const std::vector<std::string>& fields, Slot s) const {
    return fields[static_cast<std::size_t>(column_[s])];
  }

  // The first line: a header (true, nothing more to read on it), or the first
  // row of bare columns T, density[, sigma].
  bool ReadLayout(const std::vector<std::string>& fields) {
    columns_ = fields.size();
    double probe = 0;
    if (!Number(fields[0], probe)) {
      ReadHeader(fields);
      return true;
    }
    if (fields.size() < 2 || fields.size() > 3)
      Fail(UserText("carrier", "見出しのない行は T, 密度[, sigma] の 2 列か 3 列にしてください"));
    column_[kT] = 0;
    column_[kDensity] = 1;
    column_[kSigmaDensity] = fields.size() == 3 ? 2 : -1;
    data_.electrons = !options_.headerlessIsHoles;
    return false;
  }

  void ReadHeader(const std::vector<std::string>& fields) {
    header_ = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string name = ColumnName(fields[i]);
      const Slot slot = SlotOfColumn(name);
      if (slot == kSlots) {
        KeepExtraColumn(fields[i], name, i);
        continue;
      }
      if (column_[slot] >= 0) Fail(Filled(UserText("carrier", "列 \"%1\" が重なっています"), {Excerpt(fields[i])}));
      column_[slot] = static_cast<int>(i);
      names_[slot] = name;
      if (name == "p") data_.electrons = false;
    }
    if (column_[kT] < 0) Fail(UserText("carrier", "列 T がありません"));
    if (column_[kDensity] < 0 && column_[kHall] < 0 && column_[kRho] < 0 && column_[kMu] < 0)
      Fail(UserText("carrier", "列 n, p, RH, rho, mu のどれもありません"));
    const Slot pairs[4][2] = {{kDensity, kSigmaDensity}, {kHall, kSigmaHall}, {kRho, kSigmaRho}, {kMu, kSigmaMu}};
    for (const auto& pair : pairs)
      if (column_[pair[1]] >= 0 && column_[pair[0]] < 0)
        Fail(Filled(UserText("carrier", "列 \"%1\" の量の列がありません (sigma は密度の、sigma_RH は RH の標準偏差)"),
                    {Excerpt(fields[static_cast<std::size_t>(column_[pair[1]])])}));
  }

  // Kept, not used: a lab's files carry more than the model needs.
  void KeepExtraColumn(const std::string& field, const std::string& name, std::size_t i) {
    if (name.empty()) Fail(Filled(UserText("carrier", "%1 列目に名前がありません"), {std::to_string(i + 1)}));
    for (const ExtraColumn& e : data_.extra)
      if (e.name == field) Fail(Filled(UserText("carrier", "列 \"%1\" が重なっています"), {Excerpt(field)}));
    data_.extra.push_back({field, {}});
    extraColumns_.push_back(static_cast<int>(i));
  }

  void ReadRow(const std::vector<std::string>& fields) {
    if (++dataRows_ > kMaxMeasuredRows)
      Fail(Filled(UserText("carrier", "測定データは %1 行までです (それ以上は間引いてください)"),
                  {std::to_string(kMaxMeasuredRows)}));
    if (fields.size() != columns_)
      Fail(Filled(UserText("carrier", "%1 列のはずが %2 列あります"),
                  {std::to_string(columns_), std::to_string(fields.size())}));
    double T = 0;
    if (!Number(Field(fields, kT), T))
      Fail(Filled(UserText("carrier", "T が数ではありません: \"%1\""), {Excerpt(Field(fields, kT))}));
    if (!(T >= options_.lowestT && T <= options_.highestT))
      Fail(Filled(UserText("carrier", "T はモデルが扱える %1 K から %2 K の間にしてください"),
                  {FormatPrintfG(options_.lowestT), FormatPrintfG(options_.highestT)}));
    const Quantity quantities[4] = {{kDensity, kSigmaDensity, &data_.points, false},
                                    {kHall, kSigmaHall, &data_.hall, true},
                                    {kRho, kSigmaRho, &data_.resistivity, false},
                                    {kMu, kSigmaMu, &data_.hallMobility, false}};
    int measured = 0;
    for (const Quantity& q : quantities) measured += ReadQuantity(fields, T, q) ? 1 : 0;
    if (measured == 0) Fail(UserText("carrier", "測定値が一つもない行です"));
    for (std::size_t k = 0; k < extraColumns_.size(); ++k)
      data_.extra[k].texts.push_back(fields[static_cast<std::size_t>(extraColumns_[k])]);
  }

  // A quantity's value and sigma columns, the points they go to, and whether the value may take either sign.
  struct Quantity {
    Slot value, sigma;
    std::vector<MeasuredPoint>* into;
    bool signedValue;
  };

  // One quantity of the row; false for an empty cell (with a header), a value not measured.
  bool ReadQuantity(const std::vector<std::string>& fields, double T, const Quantity& q) {
    if (column_[q.value] < 0) return false;
    const std::string& text = Field(fields, q.value);
    if (text.empty() && header_) {
      if (column_[q.sigma] >= 0 && !Field(fields, q.sigma).empty())
        Fail(UserText("carrier", "値のない欄に標準偏差があります"));
      return false;
    }
    MeasuredPoint p;
    p.T = T;
    if (!Number(text, p.value)) Fail(Filled(UserText("carrier", "値が数ではありません: \"%1\""), {Excerpt(text)}));
    if (!q.signedValue && !(p.value > 0))
      Fail(q.value == kDensity
               ? UserText("carrier", "密度は正の数にしてください")
               : Filled(UserText("carrier", "%1 は正の数にしてください"), {q.value == kRho ? "rho" : "mu"}));
    if (!Representable(p.value) && !(q.signedValue && p.value == 0))
      Fail(Filled(UserText("carrier", "値 \"%1\" の大きさは 1E-100 から 1E100 の間にしてください"), {Excerpt(text)}));
    // An empty sigma cell is an uncertainty not known (0), as a missing column is.
    const bool sigmaGiven = column_[q.sigma] >= 0 && !Field(fields, q.sigma).empty();
    if (sigmaGiven && !(Number(Field(fields, q.sigma), p.sigma) && p.sigma > 0 && Representable(p.sigma)))
      Fail(Filled(UserText("carrier", "%1 は正の数 (1E-100 から 1E100) にしてください"), {Excerpt(names_[q.sigma])}));
    q.into->push_back(p);
    if (q.value == kHall) hallLines_.push_back(lineNumber_);
    return true;
  }

  // No density column: the carrier type where the extrinsic carriers dominate (the
  // lowest temperature), and where RH keeps one sign the density 1/(q|RH|).
  void DensityFromHall() {
    const auto coldest = std::min_element(data_.hall.begin(), data_.hall.end(),
                                          [](const MeasuredPoint& a, const MeasuredPoint& b) { return a.T < b.T; });
    data_.electrons = coldest->value < 0;
    const bool oneSign = std::all_of(data_.hall.begin(), data_.hall.end(), [&](const MeasuredPoint& h) {
      return h.value != 0 && (h.value < 0) == data_.electrons;
    });
    if (!oneSign) return;
    for (std::size_t i = 0; i < data_.hall.size(); ++i) {
      const MeasuredPoint& h = data_.hall[i];
      const double density = options_.hallFactor / (units::codata::kElementaryChargeC * std::fabs(h.value));
      if (!(density > 0) || !std::isfinite(density))
        Refuse(data_.source, hallLines_[i],
               UserText("carrier", "RH から密度を求められません (大きすぎるか小さすぎます)"));
      // The density's relative uncertainty is RH's: sigma_RH carries over.
      const double sigma = h.sigma > 0 ? density * h.sigma / std::fabs(h.value) : 0;
      data_.points.push_back({h.T, density, sigma});
    }
    data_.densityFromHall = true;
  }

  const MeasuredDataOptions& options_;
  MeasuredData data_;
  int lineNumber_ = 0;
  int column_[kSlots];
  std::string names_[kSlots] = {"T", "n", "RH", "rho", "mu", "sigma", "sigma_RH", "sigma_rho", "sigma_mu"};
  std::vector<int> extraColumns_;
  bool header_ = false;
  int dataRows_ = 0;
  std::size_t columns_ = 0;  // 0 until the first line
  char separator_ = ',';     // the first line's
  // The first line of each RH point, for the single-carrier reading's messages.
  std::vector<int> hallLines_;
};

}  // namespace

MeasuredData ParseMeasuredData(const std::string& text, const std::string& source, const MeasuredDataOptions& options) {
  return MeasuredDataReader(source, options).Read(text);
}

}  // namespace carrier
