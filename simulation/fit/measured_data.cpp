#include "simulation/fit/measured_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "simulation/commands/errors.h"
#include "simulation/commands/user_text.h"
#include "simulation/model/units.h"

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

// Fields split at commas when there is one, else at white space.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  if (line.find(',') != std::string::npos) {
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) out.push_back(Trim(f));
    if (!line.empty() && line.back() == ',') out.push_back("");
  } else {
    std::istringstream in(line);
    std::string f;
    while (in >> f) out.push_back(f);
  }
  return out;
}

// "n[cm^-3]" -> "n"; case kept (T and RH).
std::string ColumnName(const std::string& field) { return Trim(field.substr(0, field.find('['))); }

bool Number(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

MeasuredData ParseMeasuredData(const std::string& text, const std::string& source, const MeasuredDataOptions& options) {
  MeasuredData data;
  data.source = source;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  // Column positions; -1 where absent.
  int tCol = -1, densityCol = -1, sigmaCol = -1, hallCol = -1;
  bool haveLayout = false;
  int hallSign = 0;
  std::size_t columns = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (std::any_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= 0 && c < 0x20 && c != '\t'; }))
      Refuse(source, lineNumber, UserText("carrier", "制御文字を含んでいます。テキストの測定データではないようです"));
    const std::vector<std::string> fields = Fields(trimmed);
    if (!haveLayout) {
      haveLayout = true;
      double probe = 0;
      if (Number(fields[0], probe)) {
        // No header: T, density[, sigma].
        if (fields.size() < 2 || fields.size() > 3)
          Refuse(source, lineNumber,
                 UserText("carrier", "見出しのない行は T, 密度[, sigma] の 2 列か 3 列にしてください"));
        tCol = 0;
        densityCol = 1;
        sigmaCol = fields.size() == 3 ? 2 : -1;
        data.electrons = !options.headerlessIsHoles;
      } else {
        for (std::size_t i = 0; i < fields.size(); ++i) {
          const std::string name = ColumnName(fields[i]);
          int* slot = name == "T"                    ? &tCol
                      : (name == "n" || name == "p") ? &densityCol
                      : name == "sigma"              ? &sigmaCol
                      : name == "RH"                 ? &hallCol
                                                     : nullptr;
          if (slot == nullptr)
            Refuse(
                source, lineNumber,
                Filled(UserText("carrier", "知らない列 \"%1\" があります (T, n, p, RH, sigma)"), {Excerpt(fields[i])}));
          if (*slot >= 0 || (slot == &densityCol && hallCol >= 0) || (slot == &hallCol && densityCol >= 0))
            Refuse(source, lineNumber, Filled(UserText("carrier", "列 \"%1\" が重なっています"), {Excerpt(fields[i])}));
          *slot = static_cast<int>(i);
          if (name == "p") data.electrons = false;
        }
        if (tCol < 0) Refuse(source, lineNumber, UserText("carrier", "列 T がありません"));
        if (densityCol < 0 && hallCol < 0)
          Refuse(source, lineNumber, UserText("carrier", "列 n, p か RH がありません"));
        if (hallCol >= 0 && sigmaCol >= 0)
          Refuse(source, lineNumber, UserText("carrier", "RH の列には sigma を付けられません (密度の標準偏差のため)"));
        columns = fields.size();
        continue;
      }
      columns = fields.size();
    }
    if (fields.size() != columns)
      Refuse(source, lineNumber,
             Filled(UserText("carrier", "%1 列のはずが %2 列あります"),
                    {std::to_string(columns), std::to_string(fields.size())}));
    MeasuredPoint p;
    double value = 0;
    if (!Number(fields[static_cast<std::size_t>(tCol)], p.T))
      Refuse(source, lineNumber,
             Filled(UserText("carrier", "T が数ではありません: \"%1\""),
                    {Excerpt(fields[static_cast<std::size_t>(tCol)])}));
    if (!(p.T >= options.lowestT && p.T <= options.highestT)) {
      char lowest[32], highest[32];
      std::snprintf(lowest, sizeof lowest, "%g", options.lowestT);
      std::snprintf(highest, sizeof highest, "%g", options.highestT);
      Refuse(source, lineNumber,
             Filled(UserText("carrier", "T はモデルが扱える %1 K から %2 K の間にしてください"), {lowest, highest}));
    }
    const int col = hallCol >= 0 ? hallCol : densityCol;
    if (!Number(fields[static_cast<std::size_t>(col)], value))
      Refuse(source, lineNumber,
             Filled(UserText("carrier", "値が数ではありません: \"%1\""),
                    {Excerpt(fields[static_cast<std::size_t>(col)])}));
    if (hallCol >= 0) {
      if (value == 0) Refuse(source, lineNumber, UserText("carrier", "RH が 0 です"));
      const int sign = value < 0 ? -1 : 1;
      if (hallSign != 0 && sign != hallSign)
        Refuse(source, lineNumber, UserText("carrier", "RH の符号が前の行と違います (一種類のキャリアとして読むため)"));
      hallSign = sign;
      data.electrons = sign < 0;
      p.density = options.hallFactor / (units::codata::kElementaryChargeC * std::fabs(value));
    } else {
      p.density = value;
    }
    if (!(p.density > 0) || !std::isfinite(p.density))
      Refuse(source, lineNumber, UserText("carrier", "密度は正の数にしてください"));
    if (sigmaCol >= 0) {
      if (!Number(fields[static_cast<std::size_t>(sigmaCol)], p.sigma) || !(p.sigma > 0))
        Refuse(source, lineNumber, UserText("carrier", "sigma は正の数にしてください"));
    }
    data.points.push_back(p);
  }
  if (data.points.empty()) Refuse(source, std::max(lineNumber, 1), UserText("carrier", "測定点が一つもありません"));
  return data;
}

}  // namespace carrier
