// Files and texts that no Save wrote: each ends in a clear message or in the
// documented result, and nothing is read or stored outside the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "simulation/views/copied_text.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

using testing::FakeFields;
using testing::ScratchFolder;
using testing::ScriptedChooser;
using testing::ScriptedPrompt;
using testing::WriteBytes;

// The eight parameter lines without the count, so that each case can put its own count line in
// front.
const std::string kParameters = "39\r\n0\r\n0\r\n0\r\n1e+16\r\n0\r\n0\r\n0\r\n";

// Records first .. last, record i holding T = i + 0.5 so that each shows where it landed.
std::string Records(int first, int last) {
  std::string text;
  // Both ends are included: Records(0, 2) writes three records, Records(0, 6999) writes 7000.
  // Halves are exact in a double, so the stored T can be compared without a tolerance.
  for (int i = first; i <= last; ++i) text += FormatGeneral(i + 0.5) + "  1  2  3  \r\n\r\n";
  return text;
}

// Gives the text the reader quotes for a file with CR line ends, whose CRs drop out of the
// quotation.
std::string WithoutCr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

TEST(HostileInput, EveryFileEndsInAMessageOrItsDocumentedResult) {
  const std::string crOnly = "2\r39\r0\r0\r0\r1e+16\r0\r0\r0\r10  1  2  3  \r\r11  1  2  3  \r\r12  1  2  3  \r\r";
  // The 1 MB line stays under the size cap of 8 MiB and is refused as a line; the 50 MB file is
  // refused by its size, before its content matters.
  const struct {
    const char* what;
    std::string bytes;
    std::string message;  // %s stands for the path; empty: the file opens
    int recordCount = 0;  // when it opens: recordCount, and the last record it stores
    std::size_t lastRecord = 0;
    // The largest double is about 1.7976931348623157E308. Rounded to 15 digits it becomes
    // 1.79769313486232E308, which lies just past it and yet has to read back as DBL_MAX; one more
    // in the last digit is refused.
    double lastT = 0;
  } cases[] = {
      {"empty file", "", "'' は浮動小数点数ではありません"},
      {"a file of NULs", std::string(100000, '\0'), "'%s' の 1 行目は数値ではありません"},
      {"a short line of NULs", std::string(3, '\0') + "\r\n" + kParameters, "'%s' の 1 行目は数値ではありません"},
      {"a 1 MB line of digits in the header", "6901\r\n" + std::string(1'000'000, '7') + "\r\n",
       "'%s' の 2 行目は長すぎて数値として読めません"},
      // NOLINTNEXTLINE(bugprone-string-constructor): far beyond the size cap, on purpose
      {"a 50 MB file is refused by its size", "6901\r\n" + std::string(50'000'000, '7') + "\r\n",
       "'%s' を開けませんでした"},
      {"count 1e300", "1e300\r\n" + kParameters + Records(0, 2),
       "'%s' は件数が 1E300 で、6999 を超えているため開けません"},
      {"count nan", "nan\r\n" + kParameters + Records(0, 2), "'nan' は浮動小数点数ではありません"},
      {"count inf", "inf\r\n" + kParameters + Records(0, 2), "'inf' は浮動小数点数ではありません"},
      {"count 1E400", "1E400\r\n" + kParameters + Records(0, 2), "浮動小数点数のオーバーフロー"},
      {"count -0 reads record 0", "-0\r\n" + kParameters + Records(0, 2), "", 0, 0, 0.5},
      {"a byte 26 in the header ends the input", "2\r\n39\x1a" + kParameters + Records(0, 2),
       "'' は浮動小数点数ではありません"},
      {"CR-only line ends make one line, quoted up to 40 characters", crOnly,
       "'" + WithoutCr(crOnly).substr(0, 40) + "…' は浮動小数点数ではありません"},
      {"count 6999 with all records: the largest file that fits", "6999\r\n" + kParameters + Records(0, 6999), "", 6999,
       6999, 6999.5},
      {"a record more than count 6999 calls for is ignored", "6999\r\n" + kParameters + Records(0, 7000), "", 6999,
       6999, 6999.5},
      {"a NUL inside a record value", "0\r\n" + kParameters + std::string("1") + '\0' + "2  1  2  3  \r\n",
       "'%s' の記録 0 に数値でない '1?2' があります"},
      {"a record value longer than any number", "0\r\n" + kParameters + std::string(5000, '1') + "  1  2  3  \r\n",
       "'%s' の記録 0 に数値でない '" + std::string(40, '1') + "…' があります"},
      {"the largest double as written reads back", "0\r\n" + kParameters + "1.79769313486232E308  1  2  3  \r\n", "", 0,
       0, DBL_MAX},
      {"a value past it is refused", "0\r\n" + kParameters + "-1.79769313486233E308  1  2  3  \r\n",
       "'%s' の記録 0 の値 '-1.79769313486233E308' は大きすぎます"},
  };
  ScratchFolder folder;
  const std::string path = folder.Path("hostile.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    // A new state for each case: the zeros checked after a refusal, and behind the last record,
    // cannot be left over from an earlier file, and with no results present Open asks nothing.
    const auto state = std::make_unique<SimulationState>();
    ScriptedPrompt prompt;
    ScriptedChooser chooser(path);
    FakeFields fields;
    PointChartSet charts;
    std::string message = c.message;
    if (const std::size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path);

    if (!message.empty()) {
      try {
        OpenCommand(*state, prompt, chooser, fields, charts);
        // Reached only if OpenCommand returned, which for these files is the failure.
        ADD_FAILURE() << "opened";
      } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), message);
      }
      // The three checks cover the flag, the parameters and the table: a refused file may have
      // stored in none of them.
      EXPECT_EQ(state->resultsPresent, 0);
      EXPECT_EQ(state->entered.Ed1, 0);
      EXPECT_EQ(state->resultTable[0].T, 0);
      continue;
    }
    OpenCommand(*state, prompt, chooser, fields, charts);
    EXPECT_EQ(state->recordCount, c.recordCount);
    EXPECT_EQ(state->resultsPresent, 1);
    EXPECT_EQ(state->resultTable[c.lastRecord].T, c.lastT);
    // The record after the last one must still be zero, which shows that storing stopped there.
    // The bound skips the check where the table has no further record.
    if (c.lastRecord + 1 < state->resultTable.size()) {
      EXPECT_EQ(state->resultTable[c.lastRecord + 1].T, 0);
    }
    // The parameters reach the entry fields too, not just the state.
    EXPECT_EQ(fields.texts[ParameterField::kEd1], "39");
  }
}

// A device that never ends is refused before its first byte.
TEST(HostileInput, EndlessInputIsRefusedBeforeItIsRead) {
  try {
    // Were the device read first, this call would not return, since /dev/zero has no end.
    ReadResultFile("/dev/zero");
    ADD_FAILURE() << "read";
  } catch (const ResultFileError& e) {
    EXPECT_EQ(std::string(e.what()), "'/dev/zero' を開けませんでした");
  }
}

// Temperatures whose eleven records reach past either end of the table list only
// the records that exist.
TEST(HostileInput, ReadOutNeverLeavesTheTable) {
  const auto state = std::make_unique<SimulationState>();
  // T holds the record's own index here, not a temperature, so the first column tells which
  // records were listed.
  for (std::size_t i = 0; i < state->resultTable.size(); ++i) state->resultTable[i].T = static_cast<double>(i);
  // Record i belongs to 10 + i / 10 kelvin. 709 therefore asks for records 6990 to 7000, and 7000
  // is not there; 9.89 starts one before record 0. Ten lines are left in both cases, and none for
  // 1E300 or -1E300.
  const struct {
    const char* text;
    std::vector<std::string> firstColumn;  // T of each value line
  } cases[] = {
      {"9.89", {"0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0"}},
      {"709", {"6990.0", "6991.0", "6992.0", "6993.0", "6994.0", "6995.0", "6996.0", "6997.0", "6998.0", "6999.0"}},
      {"1E300", {}},
      {"-1E300", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<std::string> lines = ReadOutLines(*state, c.text);
    // One line more than the records, for the header, which stays even if no record is listed. The
    // assert guards the indexing below.
    ASSERT_EQ(lines.size(), c.firstColumn.size() + 1);
    EXPECT_EQ(lines[0], kReadOutHeader);
    for (std::size_t i = 0; i < c.firstColumn.size(); ++i)
      EXPECT_EQ(ReadOutAsTabs(lines[i + 1]), c.firstColumn[i] + "\t0\t0\t0\n");
  }
}

}  // namespace
}  // namespace carrier
