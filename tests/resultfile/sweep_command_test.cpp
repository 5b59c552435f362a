// The batch command, run as the separate program it is.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <memory>
#include <string>

#include "fakes.h"
#include "file_fakes.h"
#include "result_commands.h"

namespace carrier {
namespace {

using testing::ReadBytes;
using testing::RunPreset;
using testing::ScratchFolder;
using testing::ScriptedChooser;
using testing::ScriptedPrompt;
using testing::WriteBytes;

// Runs the real program through the shell and compares its files with those of the save command,
// called in this process after the same preset run. The scratch folder receives the program's
// output, its error text and the reference file.
class SweepCommand : public ::testing::Test {
 protected:
  // Runs carrier-sweep through the shell; returns its exit status.
  int Sweep(const std::string& arguments, const std::string& shellPrefix = "") {
    // The arguments are shell text, so a case can add quotes or its own redirection. The prefix
    // runs in the same shell, which is how a ulimit reaches the program.
    const std::string command =
        shellPrefix + "'" CARRIER_SWEEP_PATH "' " + arguments + " 2>'" + folder.Path("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    // system returns a wait status, not an exit code; -1 stands for a shell that did not exit
    // normally and matches no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Each Sweep truncates stderr.txt, so this holds the messages of the latest run only.
  std::string Errors() const { return ReadBytes(folder.Path("stderr.txt")); }

  // What Save writes right after a Run with the preset.
  std::string SavedAfterRun(int preset) {
    // A new state for each call keeps one preset's values out of the next reference file.
    auto state = std::make_unique<SimulationState>();
    PointChartSet charts;
    RunPreset(*state, charts, preset);
    ScriptedChooser chooser(folder.Path("saved.dat"));
    ScriptedPrompt prompt;
    SaveCommand(*state, chooser, prompt);
    return ReadBytes(folder.Path("saved.dat"));
  }

  ScratchFolder folder;
};

TEST_F(SweepCommand, WritesWhatSaveWritesAfterRunForEveryPreset) {
  for (int preset = 1; preset <= 4; ++preset) {
    const std::string out = folder.Path("sweep.dat");
    ASSERT_EQ(Sweep("--preset " + std::to_string(preset) + " -o '" + out + "'"), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two files of over 100000 bytes
    // each.
    EXPECT_TRUE(ReadBytes(out) == SavedAfterRun(preset)) << "preset " << preset;
  }
}

TEST_F(SweepCommand, ValuesByNameAndStandardOutput) {
  // The second case spells out preset 4 value by value. The third turns preset 1 into preset 2 by
  // adding Na1 and Ea1, and names the preset last to show that order does not matter; blanks
  // around a number are accepted.
  const struct {
    const char* arguments;
    int samePreset;
  } cases[] = {
      {"", 1},  // the values the window opens with
      {"--Ed1 39 --Ed2 100 --Ea1 45 --Ea2 100 --Nd1 2E15 --Nd2 2E15 --Na1 1E15 --Na2 1E15", 4},
      {"--Na1 ' 1e15 ' --Ea1 45 --preset 1", 2},  // single values win over the preset
  };
  for (const auto& c : cases) {
    const std::string out = folder.Path("stdout.dat");
    ASSERT_EQ(Sweep(std::string(c.arguments) + " -o - >'" + out + "'"), 0) << c.arguments << Errors();
    EXPECT_TRUE(ReadBytes(out) == SavedAfterRun(c.samePreset)) << c.arguments;
  }
}

TEST_F(SweepCommand, BadValueIsOneLineNamingOptionAndTextWithStatusTwo) {
  // A number must use up the whole text: "1x" is not read as 1, nor "1,5E16" as 1. 1E400 is well
  // formed but beyond the largest double, about 1.8E308, so it has its own message.
  const struct {
    const char* arguments;
    const char* line;
  } cases[] = {
      {"--Nd1 1x", "carrier-sweep: --Nd1 '1x': not a number\n"},
      {"--Ea2 ''", "carrier-sweep: --Ea2 '': not a number\n"},
      {"--Nd1 1,5E16", "carrier-sweep: --Nd1 '1,5E16': not a number\n"},
      {"--Na2 1E400", "carrier-sweep: --Na2 '1E400': too large for a double\n"},
      {"--preset 5", "carrier-sweep: --preset '5': not one of 1, 2, 3, 4\n"},
      {"--Ed3 1", "carrier-sweep: unknown option '--Ed3' (see --help)\n"},
      {"--Ed1", "carrier-sweep: --Ed1 needs a value\n"},
  };
  for (const auto& c : cases) {
    const std::string out = folder.Path("never.dat");
    // The output path is valid and comes first, so its absence afterwards shows that bad arguments
    // stop the program before it writes. It also leaves "--Ed1" at the very end, without a value.
    EXPECT_EQ(Sweep("-o '" + out + "' " + c.arguments), 2) << c.arguments;
    EXPECT_EQ(Errors(), c.line);
    EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments;
  }
  // Leaving out -o is an error as well; there is no default output.
  EXPECT_EQ(Sweep("--preset 1"), 2);
  EXPECT_NE(Errors().find("-o"), std::string::npos);
}

TEST_F(SweepCommand, FailedWriteGivesStatusOneAndNoHalfWrittenFile) {
  // The ulimit unit is 512 or 1024 bytes depending on the shell; either way the limit is below the
  // size of the file. Ending by SIGXFSZ would not give status 1, so the program has to survive the
  // signal. Writes to /dev/full fail as on a full disk.
  const struct {
    const char* what;
    std::string prefix;
    std::string output;
  } cases[] = {
      {"folder does not exist", "", "'" + folder.Path("missing/sweep.dat") + "'"},
      {"file size limit half-way", "ulimit -f 64; ", "'" + folder.Path("old.dat") + "'"},
      {"standard output full", "", "- >/dev/full"},
  };
  for (const auto& c : cases) {
    WriteBytes(folder.Path("old.dat"), "old results\r\n");
    EXPECT_EQ(Sweep("--preset 3 -o " + c.output, c.prefix), 1) << c.what;
    const std::string errors = Errors();
    // One newline means one line of message, whatever its wording.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(ReadBytes(folder.Path("old.dat")), "old results\r\n") << c.what;
    // The exact set of names would reveal a temporary file left by the failed write.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"old.dat", "stderr.txt"})) << c.what;
  }
}

TEST_F(SweepCommand, HelpExplainsTheOptions) {
  // Only standard output is captured here, so help sent to the error stream would fail the search
  // below.
  const std::string out = folder.Path("help.txt");
  ASSERT_EQ(Sweep("--help >'" + out + "'"), 0);
  const std::string help = ReadBytes(out);
  for (const char* word : {"--preset", "--Ed1", "--Na2", "-o FILE", "-o -", "Exit status"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace carrier
