#include "resultfile/result_file.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "resultfile/file_faults.h"
#include "resultfile/file_reading.h"
#include "resultfile/model_trailer.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"

namespace carrier {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int kEndOfInput = -1;
constexpr unsigned char kEndOfFileByte = 26;
// Longer than any double written out in full (about 1100 characters), spaces
// and all; the writer itself never goes past 22.
constexpr std::size_t kMaxNumberLength = 4096;

std::string Quoted(const std::string& path) { return "'" + Excerpt(path) + "'"; }

bool IsControlByte(int c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

std::string CannotOpenMessage(const std::string& path) {
  return Filled(UserText("carrier", "%1 を開けませんでした"), {Quoted(path)});
}
std::string CannotReadMessage(const std::string& path) {
  return Filled(UserText("carrier", "%1 を読み込めませんでした"), {Quoted(path)});
}
std::string CountTooLargeMessage(const std::string& path, double count) {
  return Filled(UserText("carrier", "%1 は件数が %2 で、%3 を超えているため開けません"),
                {Quoted(path), FormatGeneral(count), FormatInt(kMaxRecordCount)});
}
std::string CountUnusableMessage(const std::string& path, double count) {
  return Filled(UserText("carrier", "%1 の件数 %2 は扱えない値です"), {Quoted(path), FormatGeneral(count)});
}
std::string LineTooLongMessage(const std::string& path, int lineNumber) {
  return Filled(UserText("carrier", "%1 の %2 行目は長すぎて数値として読めません"),
                {Quoted(path), std::to_string(lineNumber)});
}
std::string LineNotANumberMessage(const std::string& path, int lineNumber) {
  return Filled(UserText("carrier", "%1 の %2 行目は数値ではありません"), {Quoted(path), std::to_string(lineNumber)});
}
std::string RecordsEndEarlyMessage(const std::string& path, long record) {
  return Filled(UserText("carrier", "%1 は記録 %2 の途中で終わっています"), {Quoted(path), std::to_string(record)});
}
std::string NotANumberMessage(const std::string& path, long record, const std::string& token) {
  return Filled(UserText("carrier", "%1 の記録 %2 に数値でない '%3' があります"),
                {Quoted(path), std::to_string(record), Excerpt(token)});
}
std::string ValueTooLargeMessage(const std::string& path, long record, const std::string& token) {
  return Filled(UserText("carrier", "%1 の記録 %2 の値 '%3' は大きすぎます"),
                {Quoted(path), std::to_string(record), Excerpt(token)});
}

// A refusal of the file as a whole, before any of it is read.

// The bytes of a file as the format reads them: a leading UTF-8 byte-order mark
// skipped, every CR dropped, and nothing after a byte 26. They come from an open
// file, read as needed up to the size cap, or from memory. Keeps what a message
// needs: the line number, and how the input or the current line ended.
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
    if (atStart_) SkipByteOrderMark();
    while (!ended_) {
      if (pos_ == len_ && !Fill()) break;
      const unsigned char c = data_[pos_++];
      anyByte_ = true;
      if (afterCr_ && c != '\n') loneCrInLine_ = true;
      afterCr_ = c == '\r';
      if (c == '\r') continue;
      if (c == kEndOfFileByte) {
        endedByEofByte_ = true;
        break;
      }
      anyContent_ = true;
      if (c == '\n') {
        ++line_;
        loneCrInLine_ = false;
      }
      return c;
    }
    ended_ = true;
    return kEndOfInput;
  }

  const std::string& Path() const { return path_; }
  // The line being read, counted from 1.
  int Line() const { return line_; }
  bool Ended() const { return ended_; }
  bool AnyContent() const { return anyContent_; }
  // Any byte at all after the mark, CRs included.
  bool AnyByte() const { return anyByte_; }
  bool EndedByEofByte() const { return endedByEofByte_; }
  // A CR not followed by LF since the last line end: such a file is all one line.
  bool LoneCrInLine() const { return loneCrInLine_ || afterCr_; }

  // Adds the file, the line (the one being read unless given) and the cause
  // under the error's sentence. The causes are content_causes, shown in the
  // user's language.
  void AddWhere(CommandError& error, const std::string& cause, int line = 0) const {
    error.AddDetail(detail_labels::kFile, path_);
    error.AddDetail(detail_labels::kLine, std::to_string(line > 0 ? line : line_));
    error.AddDetail(detail_labels::kCause, UserText("carrier", cause.c_str()));
  }
  template <typename Error>
  [[noreturn]] void Fail(Error error, const std::string& cause, int line = 0) const {
    AddWhere(error, cause, line);
    throw error;
  }

 private:
  void SkipByteOrderMark() {
    atStart_ = false;
    if (pos_ == len_ && !Fill()) return;
    static constexpr unsigned char kMark[3] = {0xef, 0xbb, 0xbf};
    if (len_ - pos_ >= 3 && std::equal(kMark, kMark + 3, data_ + pos_)) pos_ += 3;
  }

  bool Fill() {
    if (fd_ < 0) return false;
    // Whatever the file said of its size, never read past the cap.
    unsigned char* const buffer = buffer_.data();
    if (total_ > kMaxResultFileBytes) {
      FileFault fault{FileFault::Kind::TooLarge};
      fault.size = total_;
      RefuseToRead(CannotReadMessage(path_), path_, CauseOf(fault, FileAccess::Read));
    }
    ssize_t n;
    do {
      n = ::read(fd_, buffer, buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      const int cause = errno;
      RefuseToRead(CannotReadMessage(path_), path_, CauseOfErrno(cause, FileAccess::Read), cause);
    }
    data_ = buffer;
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
    total_ += static_cast<std::uint64_t>(n);
    return n > 0;
  }

  int fd_ = -1;
  const std::string& path_;
  const unsigned char* data_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::uint64_t total_ = 0;
  int line_ = 1;
  bool atStart_ = true;
  bool ended_ = false;
  bool anyContent_ = false;
  bool anyByte_ = false;
  bool endedByEofByte_ = false;
  bool afterCr_ = false;
  bool loneCrInLine_ = false;
  std::vector<unsigned char> buffer_ = std::vector<unsigned char>(fd_ >= 0 ? 1u << 16 : 0u);
};

// Up to the line end or the end of input. The conversion quotes a refused line
// in its message, so a line that no number can fill is refused here instead, as
// soon as it shows: one holding control bytes, or one longer than any number can
// usefully be, so that a binary file never fills memory.
std::string ReadHeaderLine(InputBytes& in, int lineNumber) {
  std::string line;
  for (int c = in.Next(); c != kEndOfInput && c != '\n'; c = in.Next()) {
    if (IsControlByte(c))
      in.Fail(ResultFileError(LineNotANumberMessage(in.Path(), lineNumber)), content_causes::kControlBytes, lineNumber);
    if (line.size() == kMaxNumberLength)
      in.Fail(ResultFileError(LineTooLongMessage(in.Path(), lineNumber)), content_causes::kLineTooLong, lineNumber);
    line += static_cast<char>(c);
  }
  return line;
}

// Why a header line did not convert, from how it and the input ended.
std::string HeaderCause(const InputBytes& in, const std::string& line, bool lineHadCr) {
  if (!in.AnyContent()) return in.AnyByte() ? content_causes::kOnlyLineEnds : content_causes::kEmpty;
  if (line.empty() && in.Ended()) return in.EndedByEofByte() ? content_causes::kEndByte : content_causes::kEndsInHeader;
  if (lineHadCr) return content_causes::kLoneCr;
  return content_causes::kNotANumber;
}

double ReadHeaderNumber(InputBytes& in, int lineNumber) {
  const std::string line = ReadHeaderLine(in, lineNumber);
  const bool lineHadCr = in.LoneCrInLine();
  try {
    return ParseNumber(line, '.');
  } catch (FloatOverflowError& e) {
    in.AddWhere(e, content_causes::kTooLargeForDouble, lineNumber);
    throw;
  } catch (CommandError& e) {
    in.AddWhere(e, HeaderCause(in, line, lineHadCr), lineNumber);
    throw;
  }
}

bool IsWhiteSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; }

// The next white-space-separated token; empty at the end of input.
std::string ReadToken(InputBytes& in, long record) {
  int c = in.Next();
  while (IsWhiteSpace(c)) c = in.Next();
  std::string token;
  for (; c != kEndOfInput && !IsWhiteSpace(c); c = in.Next()) {
    if (token.size() == kMaxNumberLength)
      in.Fail(ResultFileError(NotANumberMessage(in.Path(), record, token)), content_causes::kLineTooLong);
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

bool HasControlBytes(const std::string& token) {
  return std::any_of(token.begin(), token.end(), [](char c) { return IsControlByte(static_cast<unsigned char>(c)); });
}

double ReadRecordValue(InputBytes& in, long record) {
  const std::string token = ReadToken(in, record);
  if (token.empty())
    in.Fail(ResultFileError(RecordsEndEarlyMessage(in.Path(), record)),
            in.EndedByEofByte() ? content_causes::kEndByte : content_causes::kRecordsEndEarly);
  if (!IsRecordNumber(token))
    in.Fail(ResultFileError(NotANumberMessage(in.Path(), record, token)),
            HasControlBytes(token) ? content_causes::kControlBytes : content_causes::kRecordNotANumber);
  bool overflow = false;
  const double v = ToDoubleC(token, &overflow);
  if (overflow)
    in.Fail(ResultFileError(ValueTooLargeMessage(in.Path(), record, token)), content_causes::kTooLargeForDouble);
  return v;
}

}  // namespace

namespace {

// Straight into the file's text: a table has thousands of lines.
void AppendRecordLine(std::string& out, const ResultRecord& r) {
  for (double v : {r.T, r.EF, r.nT, r.pT}) {
    AppendSignificant(out, v, 15, '.');
    out += "  ";
  }
}

}  // namespace

std::string FormatRecordLine(const ResultRecord& r) {
  std::string line;
  AppendRecordLine(line, r);
  return line;
}

std::string ResultFileText(const SimulationState& s) {
  const int n = std::min(s.recordCount, kMaxRecordCount);
  const EnteredParameters& e = s.entered;
  std::string out;
  out.reserve(200 + static_cast<std::size_t>(std::max(n + 1, 0)) * 100);
  out += FormatInt(n) + kLineEnd;
  for (double v : {e.Ed1, e.Ed2, e.Ea1, e.Ea2, e.Nd1, e.Nd2, e.Na1, e.Na2}) out += FormatHeaderNumber(v) + kLineEnd;
  for (int i = 0; i <= n; ++i) {
    AppendRecordLine(out, s.resultTable[static_cast<std::size_t>(i)]);
    out += kLineEnd;
    out += kLineEnd;
  }
  out += ModelTrailerText(s.resultsChoice);
  return out;
}

int ResultFileContent::RecordCount() const { return static_cast<int>(std::trunc(count)); }

namespace {

ResultFileContent ReadContent(InputBytes& in) {
  ResultFileContent content;
  content.count = ReadHeaderNumber(in, 1);
  if (content.count >= kMaxRecordCount + 1.0)
    in.Fail(ResultFileError(CountTooLargeMessage(in.Path(), content.count)), content_causes::kCountTooLarge, 1);
  if (content.count <= INT_MIN - 1.0)
    in.Fail(ResultFileError(CountUnusableMessage(in.Path(), content.count)), content_causes::kCountUnusable, 1);
  for (int k = 0; k < 8; ++k) content.parameters[k] = ReadHeaderNumber(in, k + 2);

  // Record i is read while i <= count; a negative count reads none.
  const long records = content.count < 0 ? 0 : static_cast<long>(std::trunc(content.count)) + 1;
  content.records.resize(static_cast<std::size_t>(records));
  for (long i = 0; i < records; ++i) {
    ResultRecord& r = content.records[static_cast<std::size_t>(i)];
    r.T = ReadRecordValue(in, i);
    r.EF = ReadRecordValue(in, i);
    r.nT = ReadRecordValue(in, i);
    r.pT = ReadRecordValue(in, i);
  }
  // What follows the records: the model's trailer, if any.
  std::string rest;
  const int restLine = in.Line();
  for (int c = in.Next(); c != kEndOfInput; c = in.Next()) rest += static_cast<char>(c);
  content.choice = ReadModelTrailer(rest, restLine, in.Path());
  return content;
}

}  // namespace

ResultFileContent ReadResultFile(const std::string& path) {
  InputBytes in(OpenFileToRead(path, CannotOpenMessage(path), kMaxResultFileBytes), path);
  return ReadContent(in);
}

ResultFileContent ReadResultText(const std::string& bytes, const std::string& name) {
  InputBytes in(bytes, name);
  return ReadContent(in);
}

}  // namespace carrier
