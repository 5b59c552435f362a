#pragma once
// Reading a JSON text the user hands the program (a material, an analysis): the
// text parsed with its faults placed, and every value read through a node that
// knows where it sits, so that a refusal names the file, the place and the cause.
#include <cstddef>
#include <exception>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace carrier {

// Keys keep the order of the text, so that the first fault in the text is the one named.
using CheckedJsonValue = nlohmann::ordered_json;

// How one reading ends when it refuses: the reader's sentence and file, with the
// place said by line or by key.
class JsonRefusal {
 public:
  virtual ~JsonRefusal() = default;
  // A fault of the text itself: not JSON, or a key given twice.
  [[noreturn]] void AtLine(int line, const std::string& cause) const {
    ThrowAtLine(line, cause);
    std::terminate();  // a refusal that did not throw
  }
  // A value the reader does not take, at `key` ("comparisons[1].records[5]"; "" for the whole).
  [[noreturn]] void AtKey(const std::string& key, const std::string& cause) const {
    ThrowAtKey(key, cause);
    std::terminate();
  }

 protected:
  // Each throws the reader's error.
  virtual void ThrowAtLine(int line, const std::string& cause) const = 0;
  virtual void ThrowAtKey(const std::string& key, const std::string& cause) const = 0;
};

// The line (from 1) on which byte `byte` of `text` stands.
int LineAtByte(const std::string& text, std::size_t byte);
// The line on which "key" first appears in `text`; 1 when it does not.
int LineOfKey(const std::string& text, const std::string& key);

// What a text may hold: no file of ours nests deeper or holds more values (an
// analysis file's nine runs and a fit of the most rows hold under 700 000).
constexpr int kMaxJsonDepth = 32;
constexpr std::size_t kMaxJsonValues = 2000000;

// Parses `text`. Text that is not JSON is refused at the line of the fault, and a
// key given twice in one object at its second appearance: JSON leaves a repeat to
// the reader, and taking the last value silently would hide a slip. Nesting
// deeper than kMaxJsonDepth or more than kMaxJsonValues values are refused as
// they are read, naming where.
CheckedJsonValue ParseCheckedJson(const std::string& text, const JsonRefusal& refusal);

// One value and where it sits. Each accessor refuses, naming the key, a value of
// the wrong kind or outside its bounds.
class JsonNode {
 public:
  JsonNode(const CheckedJsonValue& j, std::string key, const JsonRefusal& refusal)
      : j_(j), key_(std::move(key)), refusal_(refusal) {}

  [[noreturn]] void Refuse(const std::string& cause) const { refusal_.AtKey(key_, cause); }

  // The member `key` of an object, refused when it is missing.
  JsonNode operator[](const char* key) const;
  JsonNode operator[](std::size_t i) const;
  JsonNode operator[](int i) const { return (*this)[static_cast<std::size_t>(i)]; }
  bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
  bool IsNull() const { return j_.is_null(); }

  // An array of at most `most` (and at least `least`) elements.
  std::size_t ArraySize(std::size_t most) const;
  std::size_t ArraySize(std::size_t least, std::size_t most) const;
  // A number; null reads as NaN and "inf"/"-inf" as the infinities.
  double Number() const;
  // A finite number from `lowest` to `highest`.
  double Number(double lowest, double highest) const;
  long long Integer(long long lowest, long long highest) const;
  bool Bool() const;
  std::string Text(std::size_t most = 4096) const;

  const CheckedJsonValue& Raw() const { return j_; }
  const std::string& Key() const { return key_; }

 private:
  const CheckedJsonValue& j_;
  std::string key_;
  const JsonRefusal& refusal_;
};

}  // namespace carrier
