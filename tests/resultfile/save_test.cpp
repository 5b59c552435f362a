/*
 * Runs the save command and the atomic writer against real files in a scratch folder, then checks
 * the bytes, names, permissions and messages left behind. A scripted chooser supplies the path and
 * a scripted prompt records what the user would have seen. The expected layout is nine header
 * lines ending in CR LF, then each record as one line followed by an empty line. The failure
 * fixtures build on the plain one: they put an old file in place first, make the save fail, and
 * check that the old file, the folder and the results in memory are unchanged.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "resultfile/atomic_write.h"
#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/messages.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

using testing::ReadBytes;
using testing::RunPreset;
using testing::RunReported;
using testing::ScratchFolder;
using testing::ScriptedChooser;
using testing::ScriptedPrompt;
using testing::WriteBytes;

// Splits at CR LF; any other CR or LF in the text fails the test.
std::vector<std::string> CrLfLines(const std::string& text) {
  // Each CR LF closes one line, so "a\r\n\r\n" gives "a" and "", and an empty text gives no lines.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text does not end with CR LF";
      // Stopping here is needed: npos + 2 wraps round to 1, so the loop would start again near the
      // beginning of the text.
      break;
    }
    const std::string line = text.substr(start, end - start);
    // The search stops at the first CR LF pair, so a lone CR or LF ahead of it ends up inside the
    // line and is caught here.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare line end in line " << lines.size() + 1;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

class Save : public ::testing::Test {
 protected:
  // The path for a save that must succeed: the chooser is asked once, no box appears, and the file
  // is read back as raw bytes so that line ends can be compared.
  std::string SaveToFile(const std::string& name = "kekka01.dat") {
    ScriptedChooser chooser(folder.Path(name));
    RunReported(prompt, [&] { SaveCommand(*state, chooser); });
    EXPECT_EQ(chooser.saveCalls, 1);
    EXPECT_TRUE(prompt.events.empty());
    return ReadBytes(folder.Path(name));
  }

  ScratchFolder folder;
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  ScriptedPrompt prompt;
};

TEST_F(Save, FreshStateWritesTheFortyThreeByteFile) {
  const std::string bytes = SaveToFile();
  // Nine header lines of 3 bytes make 27, the record line has 12 and the two CR LF after it 4, 43
  // in all. A count of 0 still writes record 0, because the count is the number of the last
  // record.
  EXPECT_EQ(bytes, "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0  0  0  0  \r\n\r\n");
  EXPECT_EQ(bytes.size(), 43u);
}

TEST_F(Save, AfterTheFirstPresetRun) {
  PointChartSet charts;
  RunPreset(*state, charts, 1);
  const std::vector<std::string> lines = CrLfLines(SaveToFile());

  // Records 0 to 6901 are 6902 records of two lines each, so the file has 9 + 13804 = 13813 lines.
  ASSERT_EQ(lines.size(), 9u + 2u * 6902u);
  const std::vector<std::string> header(lines.begin(), lines.begin() + 9);
  // The count comes first, then Ed1, Ed2, Ea1, Ea2, Nd1 and so on. The header writes 1e+16 where a
  // record line would have 1E16.
  EXPECT_EQ(header, (std::vector<std::string>{"6901", "39", "0", "0", "0", "1e+16", "0", "0", "0"}));
  for (int i = 0; i <= 6901; ++i) {
    const std::string& record = lines[9 + 2 * static_cast<std::size_t>(i)];
    ASSERT_EQ(record, FormatRecordLine(state->resultTable[static_cast<std::size_t>(i)])) << "record " << i;
    ASSERT_EQ(lines[10 + 2 * static_cast<std::size_t>(i)], "") << "after record " << i;
  }
  auto T = [&](std::size_t i) {
    const std::string& line = lines[9 + 2 * i];
    return line.substr(0, line.find(' '));
  };
  EXPECT_EQ(T(0), "10");
  EXPECT_EQ(T(60), "16");
  // The sweep's temperature drifts off the 0.1 K grid, and 15 significant digits are enough to
  // show it. Rounding T before it is written would break this line.
  EXPECT_EQ(T(6900), "700.000000000091");
  // The run fills records 0 to 6900 and leaves the count at 6901, so the last record written is
  // the zero one after the final temperature.
  EXPECT_EQ(lines[9 + 2 * 6901], "0  0  0  0  ");
}

TEST(RecordLine, EachValueInTheGeneralFormatFollowedByTwoSpaces) {
  // The exponent has a capital E, no plus sign and no leading zeros. 123456789012345 has 15 digits
  // and is written out, while 1e15 would need 16 and so takes the exponent form.
  const struct {
    ResultRecord record;
    const char* line;
  } cases[] = {
      {{300, 0.875, 1e16, 0.000025}, "300  0.875  1E16  2.5E-5  "},
      {{10.1, -2.5e20, 123456789012345, 1e15}, "10.1  -2.5E20  123456789012345  1E15  "},
      {{0, 0, 0, 0}, "0  0  0  0  "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRecordLine(c.record), c.line);
}

TEST_F(Save, HeaderNumbersHaveSixSignificantDigits) {
  EnteredParameters& e = state->entered;
  // Six digits lose information: 39.1234567 becomes 39.1235, and 1234567, with seven digits before
  // the point, becomes 1.23457e+06.
  e.Ed1 = 39.1234567;
  e.Ed2 = 45.5;
  e.Ea1 = -0.00001;
  e.Nd1 = 2e15;
  e.Nd2 = 1234567;
  const std::vector<std::string> lines = CrLfLines(SaveToFile());
  const std::vector<std::string> header(lines.begin() + 1, lines.begin() + 9);
  EXPECT_EQ(header, (std::vector<std::string>{"39.1235", "45.5", "-1e-05", "0", "2e+15", "1.23457e+06", "0", "0"}));
}

// N is the number of the last record: the table ends at 6999 whatever the count says.
TEST_F(Save, WritesRecordsZeroToTheCountAndNeverPastTheTable) {
  // The number of records is the count plus one: 5 gives 6, and -1 gives none, leaving the header
  // alone. 9999 is cut to 6999 in the count line as well, so that the header agrees with the 7000
  // records that follow.
  const struct {
    int recordCount;
    const char* countLine;
    std::size_t recordLines;
  } cases[] = {{5, "5", 6}, {-1, "-1", 0}, {6999, "6999", 7000}, {9999, "6999", 7000}};
  // Distinct values in the last slot show that the final record line really comes from index 6999.
  state->resultTable[6999] = {1, 2, 3, 4};
  for (const auto& c : cases) {
    state->recordCount = c.recordCount;
    const std::vector<std::string> lines = CrLfLines(SaveToFile());
    ASSERT_EQ(lines.size(), 9 + 2 * c.recordLines) << c.recordCount;
    EXPECT_EQ(lines[0], c.countLine);
    if (c.recordLines == 7000) {
      // The last line is the empty one after the record, so the record itself is second from the
      // end.
      EXPECT_EQ(lines.end()[-2], "1  2  3  4  ");
    }
  }
}

TEST_F(Save, ReplacesAnExistingFileWholeWithoutAskingAndKeepsItsPermissions) {
  const std::string path = folder.Path("kekka01.dat");
  // The old content is far longer than the 43 new bytes, so any of it left over would show in the
  // size.
  WriteBytes(path, std::string(5000, 'x'));
  // Under the common umask 022 a new file would get 0644, so 0640 survives only if the old mode is
  // carried over.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  EXPECT_EQ(SaveToFile().size(), 43u);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"kekka01.dat"});
}

// A link that names no file yet is followed, as editors do: the file appears where
// it points, and the link stays a link.
TEST_F(Save, ADanglingLinkIsFollowedAndKept) {
  std::filesystem::create_directory(folder.Path("data"));
  // The link's target is relative, so it is resolved from the folder holding the link and not from
  // the working directory.
  std::filesystem::create_symlink("data/run.dat", folder.Path("link.dat"));
  ASSERT_TRUE(WriteFileAtomically(folder.Path("link.dat"), "bytes\r\n"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.dat")));
  EXPECT_EQ(ReadBytes(folder.Path("data/run.dat")), "bytes\r\n");
}

// What a killed write left behind, ".NAME.tmp-PID-N" of a process gone, goes on
// the next write into that folder; another's file of a live process stays.
TEST_F(Save, StaleTemporaryFilesOfAKilledWriteAreRemoved) {
  // The child exits at once, which yields a process number that was real but is no longer in use.
  // _exit keeps the child from running the test program's exit handlers or flushing its buffers a
  // second time.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  int status = 0;
  // Until it is waited for, the ended child remains as a zombie and its number still counts as
  // existing.
  waitpid(gone, &status, 0);
  const std::string stale = ".run.dat.tmp-" + std::to_string(gone) + "-42";
  const std::string live = ".run.dat.tmp-" + std::to_string(getpid()) + "-7";
  WriteBytes(folder.Path(stale), "half");
  WriteBytes(folder.Path(live), "writing");
  // This name resembles a temporary file but lacks the PID-N ending, so it has to stay. The stale
  // file belongs to run.dat while the write is to other.dat, so the clean-up covers the folder and
  // not just one name.
  WriteBytes(folder.Path(".notes.tmp-x"), "mine");
  ASSERT_TRUE(WriteFileAtomically(folder.Path("other.dat"), "bytes"));
  EXPECT_EQ(folder.Names(), (std::set<std::string>{live, ".notes.tmp-x", "other.dat"}));
}

TEST_F(Save, CancelWritesNothing) {
  // A chooser made without a path acts as a cancelled dialog.
  ScriptedChooser chooser;
  RunReported(prompt, [&] { SaveCommand(*state, chooser); });
  EXPECT_EQ(chooser.saveCalls, 1);
  EXPECT_TRUE(prompt.events.empty());
  EXPECT_TRUE(folder.Names().empty());
}

class SaveFailure : public Save {
 protected:
  // The entry "folder" serves the cases where the chosen name is a folder. The preset run fills
  // the table, so the file is large enough to hit the size limit part-way.
  void SetUp() override {
    WriteBytes(folder.Path("kekka01.dat"), "old results\r\n");
    std::filesystem::create_directory(folder.Path("folder"));
    PointChartSet charts;
    RunPreset(*state, charts, 2);
  }

  // The error box naming the file and the cause, the old file as it was, no
  // stray temporary file.
  void ExpectFailureLeftEverythingIntact(const std::string& why, const std::string& path, const std::string& cause) {
    ASSERT_EQ(prompt.events.size(), 1u) << why;
    EXPECT_EQ(prompt.events[0].kind, "message");
    EXPECT_EQ(prompt.events[0].text, "ファイルが開けませんでした。\nファイル: " + path + "\n原因: " + cause);
    EXPECT_EQ(prompt.events[0].caption, "いや～ん");
    EXPECT_EQ(ReadBytes(folder.Path("kekka01.dat")), "old results\r\n") << why;
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"folder", "kekka01.dat"})) << why;
    // A path such as "folder/" could put a temporary file inside that folder, where the list of
    // names above would not show it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path("folder"))) << why;
    EXPECT_EQ(state->recordCount, 6901);
  }
};

TEST_F(SaveFailure, NamesThatCannotBeWrittenShowTheErrorAndGoOn) {
  const struct {
    const char* why;
    const char* name;
    const char* cause;
  } cases[] = {
      {"folder does not exist", "missing/kekka01.dat", "保存先のフォルダがありません。"},
      {"folder part is a file", "kekka01.dat/kekka02.dat", "保存先のフォルダがありません。"},
      {"name of a folder", "folder", "同じ名前のフォルダがあります。"},
      {"no name in the folder", "folder/", "同じ名前のフォルダがあります。"},
      {"name too long", "kekka01.dat.x", "ファイル名が長すぎます。"},
  };
  for (const auto& c : cases) {
    // The check expects exactly one message, so those of the previous case must go first.
    prompt.events.clear();
    std::string name = c.name;
    // The long name is built here: 304 characters, above the 255 bytes that common Linux file
    // systems allow for one name.
    if (name == "kekka01.dat.x") name = std::string(300, 'k') + ".dat";
    ScriptedChooser chooser(folder.Path(name));
    RunReported(prompt, [&] { SaveCommand(*state, chooser); });
    ExpectFailureLeftEverythingIntact(c.why, folder.Path(name), c.cause);
  }
}

// A file size limit binds root too: the write fails half-way through the records.
TEST_F(SaveFailure, WriteFailingHalfWayKeepsTheOldFile) {
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // Each of the 6902 records takes at least 16 bytes, over 110000 in all, so 65536 is reached
  // among the records. Only the soft limit is lowered, since an ordinary user could not raise a
  // lowered hard limit again.
  small.rlim_cur = rlim_t{64} * 1024;
  // By default SIGXFSZ ends the process; when it is ignored, the write fails with an error that
  // can be reported.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  ScriptedChooser chooser(folder.Path("kekka01.dat"));
  RunReported(prompt, [&] { SaveCommand(*state, chooser); });

  // The limit holds for the whole process, so it is lifted before the checks and the tests that
  // follow.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  std::signal(SIGXFSZ, oldHandler);
  ExpectFailureLeftEverythingIntact("file size limit", folder.Path("kekka01.dat"),
                                    "ファイルの大きさの上限を超えました。");
}

// The mode bits decide, so that root, who may write anything, does not replace it either.
TEST_F(SaveFailure, AWriteProtectedFileIsNotReplaced) {
  // Renaming over a file needs write permission on its folder, not on the file, so mode 0444 alone
  // would not stop the replacement.
  ASSERT_EQ(::chmod(folder.Path("kekka01.dat").c_str(), 0444), 0);
  ScriptedChooser chooser(folder.Path("kekka01.dat"));
  RunReported(prompt, [&] { SaveCommand(*state, chooser); });
  ExpectFailureLeftEverythingIntact("mode 0444", folder.Path("kekka01.dat"), "ファイルが書き込み禁止になっています。");
  EXPECT_EQ(std::filesystem::status(folder.Path("kekka01.dat")).permissions(), std::filesystem::perms::owner_read |
                                                                                   std::filesystem::perms::group_read |
                                                                                   std::filesystem::perms::others_read);
}

// A folder that takes no new file: nothing is written there, not even over a file
// that may be written (a rewrite in place cut off part-way could pass as whole);
// the message names the folder.
class SaveInLockedFolder : public Save {
 protected:
  void SetUp() override {
    folder.OpenToEveryone();
    locked = folder.Path("locked");
    std::filesystem::create_directory(locked);
    // The file must be made before the folder is closed with 0555. Its own mode 0666 lets everyone
    // write it, so only the folder stands in the way.
    WriteBytes(locked + "/kekka01.dat", "old results\r\n");
    ::chmod((locked + "/kekka01.dat").c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    PointChartSet charts;
    RunPreset(*state, charts, 2);
  }
  // Deleting an entry needs write permission on its folder, so this is restored before the
  // fixture's members are destroyed.
  void TearDown() override { ::chmod(locked.c_str(), 0755); }

  // Saves as an ordinary user; returns the message shown, or "" for none.
  std::string SaveAs(const std::string& path) {
    // The message comes back through this file, created beforehand with mode 0666 so that the
    // unprivileged user can write to it.
    const std::string reply = folder.Path("reply.txt");
    WriteBytes(reply, "");
    ::chmod(reply.c_str(), 0666);
    const int status = testing::RunWithoutPrivileges([&] {
      ScriptedPrompt shown;
      ScriptedChooser chooser(path);
      RunReported(shown, [&] { SaveCommand(*state, chooser); });
      WriteBytes(reply, shown.events.empty() ? "" : shown.events[0].text);
      return 0;
    });
    EXPECT_EQ(status, 0);
    return testing::ReadBytes(reply);
  }

  std::string locked;
};

std::string LockedFolderCause(const std::string& folder) {
  return "原因: 保存先のフォルダ " + folder +
         " に書き込めません。ファイルは新しいファイルを書き終えてから置き換えるため、フォルダへの書き込みが必要です。";
}

TEST_F(SaveInLockedFolder, AWritableFileIsLeftAsItWas) {
  EXPECT_EQ(SaveAs(locked + "/kekka01.dat"),
            "ファイルが開けませんでした。\nファイル: " + locked + "/kekka01.dat\n" + LockedFolderCause(locked));
  EXPECT_EQ(ReadBytes(locked + "/kekka01.dat"), "old results\r\n");
  EXPECT_EQ(std::filesystem::status(locked + "/kekka01.dat").permissions() & std::filesystem::perms::all,
            static_cast<std::filesystem::perms>(0666));
  // The locked folder is listed directly, as a leftover temporary file would lie beside the
  // target.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(locked)) names.insert(entry.path().filename());
  EXPECT_EQ(names, std::set<std::string>{"kekka01.dat"});
}

TEST_F(SaveInLockedFolder, ANewFileCannotBeMadeThere) {
  EXPECT_EQ(SaveAs(locked + "/new.dat"),
            "ファイルが開けませんでした。\nファイル: " + locked + "/new.dat\n" + LockedFolderCause(locked));
  EXPECT_FALSE(std::filesystem::exists(locked + "/new.dat"));
}

}  // namespace
}  // namespace carrier
