// The result-file reader on arbitrary bytes: it refuses the file with a message,
// or its content fits the table; Open stores exactly that content, and the file
// Save then writes reads back as the same state, rounded as the format rounds
// (15 digits on record lines, 6 on header lines), and saves again byte for byte.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "resultfile/model_trailer.h"
#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/text_formats.h"
#include "tests/fakes.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/resultfile/file_fakes.h"

namespace {

using carrier::CommandError;
using carrier::ResultFileContent;
using carrier::ResultRecord;
using carrier::SimulationState;

// Open takes a path, as the window's dialog gives it: every input passes through
// this one file, kept in memory (rewriting a file on disk costs a flush per input).
int ScratchFd() {
  static const int fd = ::memfd_create("result_reader", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  return fd;
}

const std::string& ScratchPath() {
  static const std::string path = "/proc/self/fd/" + std::to_string(ScratchFd());
  return path;
}

void WriteScratch(const std::string& bytes) {
  FUZZ_CHECK(::ftruncate(ScratchFd(), 0) == 0);
  FUZZ_CHECK(::pwrite(ScratchFd(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
}

// A window's state, fields and charts, kept from one input to the next and reset
// to a fresh window's (a new table per input spends the time in page faults).
struct Opened {
  Opened& Fresh() {
    *state = SimulationState();
    fields = carrier::testing::FakeFields();
    for (carrier::PointSeries& s : charts.series) s.points.Clear();
    return *this;
  }
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  carrier::testing::FakeFields fields;
  carrier::PointChartSet charts;
};

// Open in a fresh window; the error message when it refuses the file.
std::optional<std::string> OpenScratch(Opened& w) {
  carrier::testing::ScriptedPrompt prompt;  // a fresh window asks nothing
  carrier::testing::ScriptedChooser chooser(ScratchPath());
  try {
    carrier::OpenCommand(*w.state, prompt, chooser, w.fields, w.charts);
  } catch (const CommandError& e) {
    return std::string(e.what());
  }
  FUZZ_CHECK(prompt.events.empty());
  return std::nullopt;
}

double Parameter(const SimulationState& s, int k) {
  const carrier::EnteredParameters& e = s.entered;
  const double values[8] = {e.Ed1, e.Ed2, e.Ea1, e.Ea2, e.Nd1, e.Nd2, e.Na1, e.Na2};
  return values[k];
}

bool SameRecord(const ResultRecord& a, const ResultRecord& b) {
  return a.T == b.T && a.EF == b.EF && a.nT == b.nT && a.pT == b.pT;
}

// Records from `first` on hold what a fresh window's table holds.
bool RestIsZero(const SimulationState& s, std::size_t first) {
  static const carrier::ResultTable zero{};
  return std::memcmp(s.resultTable.data() + first, zero.data() + first, (zero.size() - first) * sizeof zero[0]) == 0;
}

// The value as a line of the file keeps it, by printf's rounding rather than the
// writer's own. Record values are read straight to double, header numbers by the
// text-to-number conversion, nearest extended value first.
double Kept15(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.14e", v);
  const double kept = std::strtod(text, nullptr);
  // The largest doubles round to 15 digits just past the largest double; they
  // are kept as the largest double.
  return std::isinf(kept) ? std::copysign(DBL_MAX, v) : kept;
}
double Kept6(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5e", v);
  return static_cast<double>(std::strtold(text, nullptr));
}

bool EndsWithAny(const std::string& text, std::initializer_list<const char*> endings) {
  for (const std::string ending : endings)
    if (text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0)
      return true;
  return false;
}

std::size_t PointsDrawn(const Opened& w, int chart) { return w.charts.series[chart - 1].points.size(); }

void CheckRefusal(const std::string& message, const Opened& w, const std::string& readerMessage) {
  FUZZ_CHECK(message == readerMessage);
  // Short enough for a message box, and whole: a NUL in it would cut it short
  // before the ending every message has.
  FUZZ_CHECK(message.size() < 4096 + 512 + ScratchPath().size());
  FUZZ_CHECK(EndsWithAny(message, {"ません", "ます", "です", "でした", "オーバーフロー"}));
  // Nothing of a refused file is stored.
  FUZZ_CHECK(w.state->recordCount == 0 && w.state->resultsPresent == 0);
  for (int k = 0; k < 8; ++k) FUZZ_CHECK(Parameter(*w.state, k) == 0);
  FUZZ_CHECK(RestIsZero(*w.state, 0));
  FUZZ_CHECK(w.fields.texts == carrier::testing::FakeFields().texts);
  for (int c = 1; c <= 3; ++c) FUZZ_CHECK(PointsDrawn(w, c) == 0);
}

void CheckStored(const ResultFileContent& content, const Opened& w) {
  const SimulationState& s = *w.state;
  FUZZ_CHECK(content.records.size() <= static_cast<std::size_t>(carrier::kTableCapacity));
  FUZZ_CHECK(s.recordCount == content.RecordCount() && s.recordCount <= carrier::kMaxRecordCount);
  FUZZ_CHECK(content.records.size() == (content.count < 0 ? 0u : static_cast<std::size_t>(s.recordCount) + 1));
  FUZZ_CHECK(s.resultsPresent == 1);
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < content.records.size(); ++i) {
    FUZZ_CHECK(SameRecord(s.resultTable[i], content.records[i]));
    if (content.records[i].T >= (content.choice.IsDefault() ? 10 : 1)) ++drawn;
  }
  FUZZ_CHECK(RestIsZero(s, content.records.size()));
  for (int k = 0; k < 8; ++k) {
    FUZZ_CHECK(Parameter(s, k) == content.parameters[k]);
    FUZZ_CHECK(w.fields.texts.at(carrier::kDopantFields[k]) == carrier::FormatGeneral(content.parameters[k]));
  }
  for (int c = 1; c <= 3; ++c) FUZZ_CHECK(PointsDrawn(w, c) == drawn);
}

// What Save writes for the opened state reads back as that state, rounded as
// the format rounds.
void CheckSavedReadsBack(const std::string& saved, const SimulationState& s) {
  ResultFileContent back;
  try {
    back = carrier::ReadResultText(saved, "saved");
  } catch (const CommandError& e) {
    std::fprintf(stderr, "the saved file does not read back: %s\n", e.what());
    FUZZ_CHECK(false);
  }
  // Only the format's characters up to the trailer of a non-default choice, which
  // holds no control byte; every line ended by CR LF.
  const std::size_t trailer = std::min(saved.find("[carrier-model]"), saved.size());
  FUZZ_CHECK((trailer == saved.size()) == s.resultsChoice.IsDefault());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    if (i < trailer) {
      FUZZ_CHECK(std::strchr("0123456789+-.eE \r\n", saved[i]) != nullptr && saved[i] != '\0');
    } else {
      FUZZ_CHECK(static_cast<unsigned char>(saved[i]) >= 0x20 || saved[i] == '\r' || saved[i] == '\n');
    }
    FUZZ_CHECK((saved[i] == '\r') == (i + 1 < saved.size() && saved[i + 1] == '\n'));
    FUZZ_CHECK(saved[i] != '\n' || (i > 0 && saved[i - 1] == '\r'));
  }
  FUZZ_CHECK(carrier::ModelTrailerText(back.choice) == carrier::ModelTrailerText(s.resultsChoice));
  FUZZ_CHECK(back.count == s.recordCount);
  for (int k = 0; k < 8; ++k) FUZZ_CHECK(back.parameters[k] == Kept6(Parameter(s, k)));
  FUZZ_CHECK(back.records.size() == (s.recordCount < 0 ? 0u : static_cast<std::size_t>(s.recordCount) + 1));
  for (std::size_t i = 0; i < back.records.size(); ++i) {
    const ResultRecord& r = s.resultTable[i];
    FUZZ_CHECK(SameRecord(back.records[i], ResultRecord{Kept15(r.T), Kept15(r.EF), Kept15(r.nT), Kept15(r.pT)}));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::optional<ResultFileContent> content;
  std::string readerMessage;
  try {
    content = carrier::ReadResultText(bytes, ScratchPath());
  } catch (const carrier::ConversionError& e) {
    readerMessage = e.what();
  } catch (const carrier::FloatOverflowError& e) {
    readerMessage = e.what();
  } catch (const carrier::ResultFileError& e) {
    readerMessage = e.what();
  }

  WriteScratch(bytes);
  static Opened windows[2];
  Opened& first = windows[0].Fresh();
  const std::optional<std::string> refusal = OpenScratch(first);
  FUZZ_CHECK(refusal.has_value() == !content.has_value());
  if (refusal) {
    CheckRefusal(*refusal, first, readerMessage);
    return 0;
  }
  CheckStored(*content, first);

  const std::string saved = carrier::ResultFileText(*first.state);
  CheckSavedReadsBack(saved, *first.state);

  // Opened and saved once more, the file is the same to the byte.
  WriteScratch(saved);
  Opened& second = windows[1].Fresh();
  FUZZ_CHECK(!OpenScratch(second));
  FUZZ_CHECK(carrier::ResultFileText(*second.state) == saved);
  return 0;
}
