/*
 * Parses a JSON text in one pass, with a callback that follows depth, path, repeated keys and the
 * count of values, then hands the values out through nodes that carry their key path. The
 * callback's state is declared outside the parse, so the handlers after it can still say where
 * reading stopped. Refusals go through the caller's JsonRefusal and do not return, so the code
 * after a check can rely on it. A node holds references to the parsed value and to the refusal:
 * both must outlive it.
 */
#include "simulation/base/checked_json.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"

namespace carrier {

int LineAtByte(const std::string& text, std::size_t byte) {
  const std::size_t end = std::min(byte, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

int LineOfKey(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("\"" + key + "\"");
  return at == std::string::npos ? 1 : LineAtByte(text, at);
}

namespace {

// Where the parser is, for a refusal made while it reads: "fields.T[]".
std::string PathOf(const std::vector<std::string>& segments) {
  std::string path;
  for (const std::string& s : segments) {
    // "[]" joins without a dot, and the empty segment of an object whose first key is still unread
    // is left out: "[]", "a", "" gives "[].a".
    if (s == "[]")
      path += s;
    else if (!s.empty())
      path += (path.empty() ? "" : ".") + s;
  }
  return path;
}

// The parser reports a number beyond a double by its text alone:
// "... number overflow parsing '1e999'".
std::string OverflowingNumber(const std::string& what) {
  const std::size_t close = what.rfind('\'');
  // With the closing quote at 0, close - 1 would wrap to npos and the search would find that same
  // quote again.
  const std::size_t open = close == std::string::npos || close == 0 ? std::string::npos : what.rfind('\'', close - 1);
  return open == std::string::npos ? std::string() : what.substr(open + 1, close - open - 1);
}

// The line of the first place `number` stands as a value (not inside a string or
// another number); 1 when it is not found.
int LineOfNumber(const std::string& text, const std::string& number) {
  // An empty text would be found at once at 0 and say nothing of the place.
  if (number.empty()) return 1;
  for (std::size_t at = text.find(number); at != std::string::npos; at = text.find(number, at + 1)) {
    // The neighbours decide whether this is the whole number: looking for 1e999 in "[11e999,
    // 1e999]", the first hit follows a '1' and is passed over. The ends of the text count as
    // blanks.
    const char before = at == 0 ? ' ' : text[at - 1];
    const std::size_t end = at + number.size();
    const char after = end < text.size() ? text[end] : ' ';
    if (std::strchr(" \t\r\n:[,", before) != nullptr && std::strchr(" \t\r\n,]}", after) != nullptr)
      return LineAtByte(text, at);
  }
  return 1;
}

}  // namespace

CheckedJsonValue ParseCheckedJson(const std::string& text, const JsonRefusal& refusal) {
  std::vector<std::set<std::string>> keys;
  std::vector<std::string> path;  // an object's key, or "[]" for an array, per level
  std::string repeated;
  std::size_t values = 0;
  using Event = CheckedJsonValue::parse_event_t;
  // Limits checked while reading, before a hostile text can grow the tree: a
  // nesting no file of ours has, and more values than any holds.
  const auto track = [&](int depth, Event event, CheckedJsonValue& parsed) {
    if (event == Event::object_start || event == Event::array_start) {
      // The outermost container comes with depth 0, so 32 levels pass and the 33rd is refused,
      // before its own segment joins the path.
      if (depth >= kMaxJsonDepth)
        refusal.AtKey(PathOf(path),
                      Filled(UserText("carrier", "入れ子が深すぎます (%1 段まで)"), {std::to_string(kMaxJsonDepth)}));
      path.emplace_back(event == Event::array_start ? "[]" : "");
    }
    if (event == Event::object_end || event == Event::array_end) {
      if (!path.empty()) path.pop_back();
    }
    // One set per open object. Arrays add none, and keys come only directly inside an object, so
    // the last set is the right one whenever a key arrives.
    if (event == Event::object_start) keys.emplace_back();
    if (event == Event::object_end && !keys.empty()) keys.pop_back();
    if (event == Event::key) {
      // Replaces the previous key of the same object, so the path names the member being read.
      if (!path.empty()) path.back() = parsed.get<std::string>();
      // Only the first repeat is kept. It is refused after the parse, since the callback is not
      // told its position in the text; a syntax error further on is therefore reported first.
      if (!keys.empty() && repeated.empty() && !keys.back().insert(parsed.get<std::string>()).second)
        repeated = parsed.get<std::string>();
    }
    // Containers count as well as plain values, keys do not: {"a":[1,2]} counts 4.
    if ((event == Event::value || event == Event::object_start || event == Event::array_start) &&
        ++values > kMaxJsonValues)
      refusal.AtKey(PathOf(path),
                    Filled(UserText("carrier", "値が多すぎます (%1 個まで)"), {std::to_string(kMaxJsonValues)}));
    // false would make the parser drop the value from the tree.
    return true;
  };
  CheckedJsonValue j;
  try {
    // The two specific handlers must stand before the general one, which is their base class and
    // would take their errors too.
    j = CheckedJsonValue::parse(text, track);
  } catch (const CheckedJsonValue::parse_error& e) {
    refusal.AtLine(LineAtByte(text, e.byte),
                   Filled(UserText("carrier", "JSON として読めません (%1 バイト目)"), {std::to_string(e.byte)}));
  } catch (const CheckedJsonValue::out_of_range& e) {
    // The path still stands where the parser threw, so it names the number's key; it is empty for
    // a number that is the whole text, shown as "/".
    const std::string number = OverflowingNumber(e.what());
    refusal.AtLine(LineOfNumber(text, number),
                   Filled(UserText("carrier", "数 %1 が double で表せる範囲を超えています (%2 の値)"),
                          {Excerpt(number), PathOf(path).empty() ? std::string("/") : PathOf(path)}));
  } catch (const CheckedJsonValue::exception&) {
    refusal.AtLine(1, UserText("carrier", "JSON の値を読めません (double で表せない数など)"));
  }
  if (!repeated.empty()) {
    const std::string quoted = "\"" + repeated + "\"";
    const std::size_t second = text.find(quoted, text.find(quoted) + 1);
    refusal.AtLine(second == std::string::npos ? LineOfKey(text, repeated) : LineAtByte(text, second),
                   Filled(UserText("carrier", "欄 \"%1\" が二度あります"), {Excerpt(repeated)}));
  }
  return j;
}

JsonNode JsonNode::operator[](const char* key) const {
  if (!j_.is_object()) Refuse(UserText("carrier", "オブジェクト { ... } ではありません"));
  const auto it = j_.find(key);
  const std::string where = key_.empty() ? std::string(key) : key_ + "." + key;
  // The node made here exists only to refuse under the missing member's own path ("a.b") and not
  // its parent's ("a").
  if (it == j_.end()) JsonNode(j_, where, refusal_).Refuse(UserText("carrier", "この項目がありません"));
  return JsonNode(*it, where, refusal_);
}

JsonNode JsonNode::operator[](std::size_t i) const {
  // at() checks the index but throws the library's own error, not a refusal: take the bound from
  // ArraySize first.
  return JsonNode(j_.at(i), key_ + "[" + std::to_string(i) + "]", refusal_);
}

std::size_t JsonNode::ArraySize(std::size_t most) const {
  if (!j_.is_array()) Refuse(UserText("carrier", "配列 [ ... ] ではありません"));
  if (j_.size() > most) Refuse(Filled(UserText("carrier", "要素が多すぎます (%1 個まで)"), {std::to_string(most)}));
  return j_.size();
}

std::size_t JsonNode::ArraySize(std::size_t least, std::size_t most) const {
  // The other overload settles the kind and the upper bound, so only the lower one is left to
  // check.
  const std::size_t n = ArraySize(most);
  if (n < least) Refuse(Filled(UserText("carrier", "要素は %1 個必要です"), {std::to_string(least)}));
  return n;
}

double JsonNode::Number() const {
  if (j_.is_null()) return std::numeric_limits<double>::quiet_NaN();
  if (j_.is_string()) {
    // JSON has no literal for an infinity, so these two strings stand for them; another string
    // falls through to the refusal below.
    if (j_.get<std::string>() == "inf") return std::numeric_limits<double>::infinity();
    if (j_.get<std::string>() == "-inf") return -std::numeric_limits<double>::infinity();
  }
  if (!j_.is_number()) Refuse(UserText("carrier", "数ではありません"));
  return j_.get<double>();
}

double JsonNode::Number(double lowest, double highest) const {
  const double v = Number();
  // Written as a negation so that NaN, which fails every comparison, is refused: a null gets
  // through Number() but not through here.
  if (!(v >= lowest && v <= highest))
    Refuse(Filled(UserText("carrier", "%1 から %2 の数にしてください"),
                  {FormatGeneral(lowest, '.'), FormatGeneral(highest, '.')}));
  return v;
}

long long JsonNode::Integer(long long lowest, long long highest) const {
  // Goes by how the number is written: 5 passes, 5.0 is held as a floating-point value and is
  // refused.
  if (!j_.is_number_integer()) Refuse(UserText("carrier", "整数ではありません"));
  const long long v = j_.get<long long>();
  if (v < lowest || v > highest)
    Refuse(Filled(UserText("carrier", "%1 から %2 の整数にしてください"),
                  {std::to_string(lowest), std::to_string(highest)}));
  return v;
}

bool JsonNode::Bool() const {
  if (!j_.is_boolean()) Refuse(UserText("carrier", "true か false ではありません"));
  return j_.get<bool>();
}

std::string JsonNode::Text(std::size_t most) const {
  if (!j_.is_string()) Refuse(UserText("carrier", "文字列ではありません"));
  // A reference, so that the length is checked before anything is copied. The bound is in bytes,
  // not characters.
  const std::string& s = j_.get_ref<const std::string&>();
  if (s.size() > most)
    Refuse(Filled(UserText("carrier", "文字列が長すぎます (%1 バイトまで)"), {std::to_string(most)}));
  return s;
}

}  // namespace carrier
