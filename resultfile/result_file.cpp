#include "result_file.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "conventions.h"

namespace carrier {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int kEndOfInput = -1;
constexpr unsigned char kEndOfFileByte = 26;
// Longer than any double written out in full (about 1100 characters), spaces
// and all; the writer itself never goes past 22.
constexpr std::size_t kMaxNumberLength = 4096;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

bool IsControlByte(int c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

// A stray token can be anything (a binary file, a whole line): keep messages
// short, and show control bytes as "?" (a NUL would end the message there).
std::string Excerpt(const std::string& token) {
  constexpr std::size_t kMax = 32;
  std::string shown = token.substr(0, kMax);
  for (char& c : shown)
    if (IsControlByte(static_cast<unsigned char>(c))) c = '?';
  return token.size() <= kMax ? shown : shown + "…";
}

std::string CannotOpenMessage(const std::string& path) { return Quoted(path) + " を開けませんでした"; }
std::string CannotReadMessage(const std::string& path) { return Quoted(path) + " を読み込めませんでした"; }
std::string CountTooLargeMessage(const std::string& path, double count) {
  return Quoted(path) + " は件数が " + FormatGeneral(count) + " で、" + FormatInt(kMaxRecordCount) +
         " を超えているため開けません";
}
std::string CountUnusableMessage(const std::string& path, double count) {
  return Quoted(path) + " の件数 " + FormatGeneral(count) + " は扱えない値です";
}
std::string LineTooLongMessage(const std::string& path, int lineNumber) {
  return Quoted(path) + " の " + std::to_string(lineNumber) + " 行目は長すぎて数値として読めません";
}
std::string LineNotANumberMessage(const std::string& path, int lineNumber) {
  return Quoted(path) + " の " + std::to_string(lineNumber) + " 行目は数値ではありません";
}
std::string RecordsEndEarlyMessage(const std::string& path, long record) {
  return Quoted(path) + " は記録 " + std::to_string(record) + " の途中で終わっています";
}
std::string NotANumberMessage(const std::string& path, long record, const std::string& token) {
  return Quoted(path) + " の記録 " + std::to_string(record) + " に数値でない '" + Excerpt(token) + "' があります";
}
std::string ValueTooLargeMessage(const std::string& path, long record, const std::string& token) {
  return Quoted(path) + " の記録 " + std::to_string(record) + " の値 '" + Excerpt(token) + "' は大きすぎます";
}

// The bytes of a file as the format reads them: every CR dropped, and nothing
// after a byte 26. They come from an open file, read as needed, or from memory.
class InputBytes {
 public:
  InputBytes(int fd, const std::string& path) : fd_(fd), path_(path) {}
  InputBytes(const std::string& bytes, const std::string& path)
      : path_(path), data_(reinterpret_cast<const unsigned char*>(bytes.data())), len_(bytes.size()) {}
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;
  ~InputBytes() {
    if (fd_ >= 0) ::close(fd_);
  }

  int Next() {
    while (!ended_) {
      if (pos_ == len_ && !Fill()) break;
      const unsigned char c = data_[pos_++];
      if (c == '\r') continue;
      if (c == kEndOfFileByte) break;
      return c;
    }
    ended_ = true;
    return kEndOfInput;
  }

 private:
  bool Fill() {
    if (fd_ < 0) return false;
    ssize_t n;
    do {
      n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw ResultFileError(CannotReadMessage(path_));
    data_ = buffer_;
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
    return n > 0;
  }

  int fd_ = -1;
  const std::string& path_;
  const unsigned char* data_ = buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;
  unsigned char buffer_[1 << 16];
};

// Up to the line end or the end of input. The conversion quotes a refused line
// in its message, so a line that no number can fill is refused here instead, as
// soon as it shows: one holding control bytes (a NUL would cut the message
// short), or one longer than any number can usefully be, so that a binary file
// or a device never fills memory.
std::string ReadHeaderLine(InputBytes& in, const std::string& path, int lineNumber) {
  std::string line;
  for (int c = in.Next(); c != kEndOfInput && c != '\n'; c = in.Next()) {
    if (IsControlByte(c)) throw ResultFileError(LineNotANumberMessage(path, lineNumber));
    if (line.size() == kMaxNumberLength) throw ResultFileError(LineTooLongMessage(path, lineNumber));
    line += static_cast<char>(c);
  }
  return line;
}

double ReadHeaderNumber(InputBytes& in, const std::string& path, int lineNumber) {
  return ParseNumber(ReadHeaderLine(in, path, lineNumber), '.');
}

bool IsWhiteSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; }

// The next white-space-separated token; empty at the end of input.
std::string ReadToken(InputBytes& in, const std::string& path, long record) {
  int c = in.Next();
  while (IsWhiteSpace(c)) c = in.Next();
  std::string token;
  for (; c != kEndOfInput && !IsWhiteSpace(c); c = in.Next()) {
    if (token.size() == kMaxNumberLength) throw ResultFileError(NotANumberMessage(path, record, token));
    token += static_cast<char>(c);
  }
  return token;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A record value: optional sign, digits with an optional full stop (at least one
// digit in all), optional e/E with an optional sign and at least one digit.
bool IsRecordNumber(const std::string& t) {
  std::size_t i = 0;
  const std::size_t n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(t[i])) ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t expStart = i;
    while (i < n && IsDigit(t[i])) ++i;
    if (i == expStart) return false;
  }
  return i == n;
}

// The largest doubles, rounded to the 15 digits of a record line, come out just
// above the largest double: a file written with them must still read back.
constexpr long double kLargestWritten = 1.79769313486232e308L;

// Correctly rounded to double, whatever locale the process runs under.
double ToDoubleC(const std::string& t, bool* overflow) {
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  errno = 0;
  const double v = strtod_l(t.c_str(), nullptr, cLocale);
  *overflow = false;
  if (errno == ERANGE && std::isinf(v)) {
    if (std::fabs(strtold_l(t.c_str(), nullptr, cLocale)) <= kLargestWritten) return std::copysign(DBL_MAX, v);
    *overflow = true;
  }
  return v;
}

double ReadRecordValue(InputBytes& in, const std::string& path, long record) {
  const std::string token = ReadToken(in, path, record);
  if (token.empty()) throw ResultFileError(RecordsEndEarlyMessage(path, record));
  if (!IsRecordNumber(token)) throw ResultFileError(NotANumberMessage(path, record, token));
  bool overflow = false;
  const double v = ToDoubleC(token, &overflow);
  if (overflow) throw ResultFileError(ValueTooLargeMessage(path, record, token));
  return v;
}

}  // namespace

std::string FormatRecordLine(const ResultRecord& r) {
  std::string line;
  for (double v : {r.T, r.EF, r.nT, r.pT}) {
    line += FormatGeneral(v, '.');
    line += "  ";
  }
  return line;
}

std::string ResultFileText(const SimulationState& s) {
  const int n = std::min(s.recordCount, kMaxRecordCount);
  const EnteredParameters& e = s.entered;
  std::string out;
  out.reserve(200 + static_cast<std::size_t>(std::max(n + 1, 0)) * 80);
  out += FormatInt(n) + kLineEnd;
  for (double v : {e.Ed1, e.Ed2, e.Ea1, e.Ea2, e.Nd1, e.Nd2, e.Na1, e.Na2}) out += FormatHeaderNumber(v) + kLineEnd;
  for (int i = 0; i <= n; ++i) {
    out += FormatRecordLine(s.resultTable[static_cast<std::size_t>(i)]);
    out += kLineEnd;
    out += kLineEnd;
  }
  return out;
}

int ResultFileContent::RecordCount() const { return static_cast<int>(std::trunc(count)); }

namespace {

ResultFileContent ReadContent(InputBytes& in, const std::string& path) {
  ResultFileContent content;
  content.count = ReadHeaderNumber(in, path, 1);
  if (content.count >= kMaxRecordCount + 1.0) throw ResultFileError(CountTooLargeMessage(path, content.count));
  if (content.count <= INT_MIN - 1.0) throw ResultFileError(CountUnusableMessage(path, content.count));
  for (int k = 0; k < 8; ++k) content.parameters[k] = ReadHeaderNumber(in, path, k + 2);

  // Record i is read while i <= count; a negative count reads none.
  const long records = content.count < 0 ? 0 : static_cast<long>(std::trunc(content.count)) + 1;
  content.records.resize(static_cast<std::size_t>(records));
  for (long i = 0; i < records; ++i) {
    ResultRecord& r = content.records[static_cast<std::size_t>(i)];
    r.T = ReadRecordValue(in, path, i);
    r.EF = ReadRecordValue(in, path, i);
    r.nT = ReadRecordValue(in, path, i);
    r.pT = ReadRecordValue(in, path, i);
  }
  return content;
}

}  // namespace

ResultFileContent ReadResultFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw ResultFileError(CannotOpenMessage(path));
  InputBytes in(fd, path);
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) throw ResultFileError(CannotOpenMessage(path));
  return ReadContent(in, path);
}

ResultFileContent ReadResultText(const std::string& bytes, const std::string& name) {
  InputBytes in(bytes, name);
  return ReadContent(in, name);
}

}  // namespace carrier
