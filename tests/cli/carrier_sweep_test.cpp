// The batch command, run as the separate program it is.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "resultfile/result_commands.h"
#include "simulation/base/errors.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

using testing::ReadBytes;
using testing::RunPreset;
using testing::ScratchFolder;
using testing::ScriptedChooser;
using testing::ScriptedPrompt;
using testing::WriteBytes;

// Runs the built carrier-sweep executable through the shell and judges it by what a user sees: the
// exit status, the text on standard error, and the files or standard output it leaves. A test
// hands its options to Sweep, which sends standard error into the scratch folder, and then reads
// the outcome back with Errors or ReadBytes. Where a whole result file is expected, SavedAfterRun
// makes it in the test's own process with the library's run and Save, and the two are compared
// byte for byte. Status 0 means success, 1 trouble with a file, 2 a refused command line, 3 an
// unwritable standard output.
class SweepCommand : public ::testing::Test {
 protected:
  // Runs carrier-sweep through the shell in `locale` (English unless a test
  // reads the catalogue's Japanese source texts); returns its exit status.
  int Sweep(const std::string& arguments, const std::string& shellPrefix = "") {
    // The shell splits `arguments`, so callers put single quotes round paths and round values with
    // blanks. shellPrefix stands before the LC_ALL assignment because it may be a whole command:
    // "ulimit -f 64; " sets a limit in the shell that the program then inherits. Only standard
    // error is redirected here, which leaves callers free to redirect standard output inside
    // `arguments`.
    const std::string command = shellPrefix + "LC_ALL=" + locale + " '" CARRIER_SWEEP_PATH "' " + arguments + " 2>'" +
                                folder.Path("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    // -1 stands for a shell that did not exit normally. No test expects it, so such a run fails
    // its status check.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Each Sweep truncates stderr.txt, so this is the text of the latest run alone and has to be
  // read before the next one.
  std::string Errors() const { return ReadBytes(folder.Path("stderr.txt")); }
  // Read at each Sweep, so a test can switch language between two runs.
  std::string locale = "C.UTF-8";

  // What Save writes right after a Run with the preset.
  std::string SavedAfterRun(int preset) {
    // Every call starts from a new state, so presets do not affect each other. It leaves saved.dat
    // in the scratch folder, which matters to a test that lists the folder's names.
    auto state = std::make_unique<SimulationState>();
    PointChartSet charts;
    RunPreset(*state, charts, preset);
    ScriptedChooser chooser(folder.Path("saved.dat"));
    ScriptedPrompt prompt;
    SaveCommand(*state, chooser);
    return ReadBytes(folder.Path("saved.dat"));
  }

  // googletest builds a new fixture for each test, so files last from one Sweep to the next within
  // a test but do not reach another test.
  ScratchFolder folder;
};

TEST_F(SweepCommand, WritesWhatSaveWritesAfterRunForEveryPreset) {
  for (int preset = 1; preset <= 4; ++preset) {
    // The same name serves all four presets, so from preset 2 on the program must also replace an
    // existing file completely.
    const std::string out = folder.Path("sweep.dat");
    ASSERT_EQ(Sweep("--preset " + std::to_string(preset) + " -o '" + out + "'"), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole result files, as
    // EXPECT_EQ would.
    EXPECT_TRUE(ReadBytes(out) == SavedAfterRun(preset)) << "preset " << preset;
  }
}

TEST_F(SweepCommand, ValuesByNameAndStandardOutput) {
  const struct {
    const char* arguments;
    // The preset whose saved file the options must reproduce. In the last case --preset 1 comes
    // after the single values and they still win: Na1 = 1e15 and Ea1 = 45 on top of preset 1 give
    // preset 2. The blanks round 1e15 must be accepted too.
    int samePreset;
  } cases[] = {
      {"", 1},  // the values the window opens with
      {"--Ed1 39 --Ed2 100 --Ea1 45 --Ea2 100 --Nd1 2E15 --Nd2 2E15 --Na1 1E15 --Na2 1E15", 4},
      {"--Na1 ' 1e15 ' --Ea1 45 --preset 1", 2},  // single values win over the preset
  };
  for (const auto& c : cases) {
    const std::string out = folder.Path("stdout.dat");
    // With -o - the result goes to standard output, and the shell puts it in a file. Any extra
    // text the program printed there would break the byte comparison.
    ASSERT_EQ(Sweep(std::string(c.arguments) + " -o - >'" + out + "'"), 0) << c.arguments << Errors();
    EXPECT_TRUE(ReadBytes(out) == SavedAfterRun(c.samePreset)) << c.arguments;
  }
}

TEST_F(SweepCommand, BadValueIsOneLineNamingOptionAndTextWithStatusTwo) {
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
      {"--preset 1 y.dat",
       "carrier-sweep: 'y.dat': a file too many; files are named by -o, --from and --check (see --help)\n"},
      {"--Ed1", "carrier-sweep: --Ed1 needs a value\n"},
  };
  for (const auto& c : cases) {
    const std::string out = folder.Path("never.dat");
    // The case's options come last so that a trailing --Ed1 really has nothing after it to take as
    // its value. The valid -o in front makes the bad option the only thing to complain about, and
    // its missing file shows that nothing was opened for output.
    EXPECT_EQ(Sweep("-o '" + out + "' " + c.arguments), 2) << c.arguments;
    EXPECT_EQ(Errors(), c.line);
    EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments;
  }
  // Good parameters without an output are a usage error as well, and the message has to mention
  // -o.
  EXPECT_EQ(Sweep("--preset 1"), 2);
  EXPECT_NE(Errors().find("-o"), std::string::npos);
}

TEST_F(SweepCommand, FailedWriteGivesStatusOneAndNoHalfWrittenFile) {
  const struct {
    const char* what;
    // Going past the file size limit raises SIGXFSZ, whose default action ends the process. Status
    // 1 with one line of error therefore needs a program that outlives the signal and reports the
    // failed write.
    std::string prefix;
    std::string output;
  } cases[] = {
      {"folder does not exist", "", "'" + folder.Path("missing/sweep.dat") + "'"},
      {"file size limit half-way", "ulimit -f 64; ", "'" + folder.Path("old.dat") + "'"},
  };
  for (const auto& c : cases) {
    // Written afresh for each case. In the first case old.dat is a bystander, in the second it is
    // the target, and both times its old contents must survive.
    WriteBytes(folder.Path("old.dat"), "old results\r\n");
    EXPECT_EQ(Sweep("--preset 3 -o " + c.output, c.prefix), 1) << c.what;
    const std::string errors = Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(ReadBytes(folder.Path("old.dat")), "old results\r\n") << c.what;
    // The exact set of names also catches a temporary file left behind after the failure.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"old.dat", "stderr.txt"})) << c.what;
  }
}

TEST_F(SweepCommand, HelpExplainsTheOptions) {
  const std::string out = folder.Path("help.txt");
  ASSERT_EQ(Sweep("--help >'" + out + "'"), 0);
  const std::string help = ReadBytes(out);
  for (const char* word : {"--preset", "--Ed1", "--Na2", "-o FILE", "-o -", "Exit status"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

// --check and --from read a file exactly as Open does.
class FileOptions : public SweepCommand {
 protected:
  std::string Output() const { return ReadBytes(folder.Path("stdout.txt")); }
  // Sends standard output to the file that Output reads. The path stands in single quotes, so it
  // must not contain one itself.
  int Check(const std::string& path) { return Sweep("--check '" + path + "' >'" + folder.Path("stdout.txt") + "'"); }
};

TEST_F(FileOptions, CheckSaysOkWithTheRecordsOrTheWindowsMessageOnOneLine) {
  locale = "ja_JP.UTF-8";
  const std::string good = folder.Path("good.dat");
  WriteBytes(good, SavedAfterRun(1));
  EXPECT_EQ(Check(good), 0);
  EXPECT_EQ(Output(), good + ": ok, 6902 records\n");
  EXPECT_EQ(Errors(), "");

  const std::string bad = folder.Path("bad.dat");
  // The first 5000 bytes keep the start of a valid file, so the reader gets through many records
  // before the text runs out.
  WriteBytes(bad, SavedAfterRun(1).substr(0, 5000));
  // The verdict on a bad file is the command's result, so it is looked for on standard output,
  // like the ok line; only the status differs.
  EXPECT_EQ(Check(bad), 1);
  // Cut inside record 92's line: the reader stops on line 194, wanting record 93.
  EXPECT_EQ(Output(), "'" + Excerpt(bad) + "' は記録 93 の途中で終わっています. (ファイル: " + bad +
                          "; 行: 194; 原因: 件数の行が示す数の記録がそろう前にファイルが終わっています。)\n");
}

// Whatever the file is, the answer comes at once and names the cause.
TEST_F(FileOptions, CheckRefusesWhatIsNotAResultFileAtOnce) {
  locale = "ja_JP.UTF-8";
  const std::string fifo = folder.Path("pipe.dat");
  // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever and
  // hang the test inside Sweep. The kind of file has to be found out first.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string huge = folder.Path("huge.dat");
  WriteBytes(huge, "6901\r\n");
  // Extends the file without writing data: 200 << 20 is 209715200, the byte count the message must
  // give. The valid first line leaves the size as the reason to refuse it.
  ASSERT_EQ(::truncate(huge.c_str(), 200 << 20), 0);
  std::filesystem::create_directory(folder.Path("folder"));
  // The two devices never reach an end of file, so reading them to the end would not return. The
  // missing file shares the loop because its answer has the same form: a cause, the path, one
  // line.
  const struct {
    std::string path;
    const char* cause;
  } cases[] = {
      {fifo, "原因: 名前付きパイプ (FIFO)です。"},
      {"/dev/zero", "原因: キャラクタデバイスです。"},
      {"/dev/urandom", "原因: キャラクタデバイスです。"},
      {folder.Path("folder"), "原因: フォルダです。"},
      {huge, "原因: ファイルが大きすぎます（209715200 バイト。"},
      {folder.Path("missing.dat"), "原因: ファイルがありません。"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Check(c.path), 1) << c.path;
    const std::string line = Output();
    EXPECT_NE(line.find(c.cause), std::string::npos) << line;
    EXPECT_NE(line.find("ファイル: " + c.path), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  }
}

TEST_F(FileOptions, FromWritesTheFileAsSaveOrTheCsvExportWould) {
  locale = "ja_JP.UTF-8";
  const std::string input = folder.Path("in.dat");
  // The three bytes are the UTF-8 byte order mark. The output must equal the saved file without
  // them, so --from rewrites what it read instead of copying the input.
  WriteBytes(input, "\xef\xbb\xbf" + SavedAfterRun(4));  // a mark from an editor goes
  ASSERT_EQ(Sweep("--from '" + input + "' -o '" + folder.Path("out.dat") + "'"), 0) << Errors();
  EXPECT_TRUE(ReadBytes(folder.Path("out.dat")) == SavedAfterRun(4));

  // The CSV is made twice, from the saved file by way of standard output and from a fresh run by
  // way of -o FILE. Both routes must give the same bytes.
  ASSERT_EQ(Sweep("--from '" + input + "' --format csv -o -  >'" + folder.Path("out.csv") + "'"), 0) << Errors();
  ASSERT_EQ(Sweep("--preset 4 --format csv -o '" + folder.Path("run.csv") + "'"), 0) << Errors();
  // The file keeps 15 digits: compare what a CSV made from the run's file holds.
  const std::string csv = ReadBytes(folder.Path("out.csv"));
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "T[K],EF[eV],nT[cm^-3],pT[cm^-3]");
  // One header line and 6901 temperatures, so one row fewer than the 6902 records that --check
  // counts for preset 1.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6902);
  EXPECT_TRUE(csv == ReadBytes(folder.Path("run.csv")));

  // The first line promises records and none follow. This is trouble with a file, hence status 1
  // and not 2, and no output may appear.
  WriteBytes(folder.Path("short.dat"), "6901\r\n");
  EXPECT_EQ(Sweep("--from '" + folder.Path("short.dat") + "' -o '" + folder.Path("never.dat") + "'"), 1);
  EXPECT_NE(Errors().find("原因: "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("never.dat")));
}

TEST_F(FileOptions, FromAndCheckExcludeTheParametersAndEachOther) {
  // The test creates neither a.dat nor b.dat, and the expected lines speak of options and not of
  // files: the combination is judged before an input is opened.
  const struct {
    const char* arguments;
    const char* line;
  } cases[] = {
      {"--from a.dat --Ed1 39 -o x.dat", "carrier-sweep: --from and --Ed1 exclude each other\n"},
      {"--from a.dat --preset 2 -o x.dat", "carrier-sweep: --from and --preset exclude each other\n"},
      {"--check a.dat --Na2 1", "carrier-sweep: --check and --Na2 exclude each other\n"},
      {"--check a.dat --from b.dat", "carrier-sweep: --from and --check exclude each other\n"},
      {"--check a.dat -o x.dat", "carrier-sweep: --check writes nothing: no -o with it\n"},
      {"--from a.dat", "carrier-sweep: no output given: -o FILE, or -o - for standard output (see --help)\n"},
      {"--check", "carrier-sweep: --check needs a value\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sweep(c.arguments), 2) << c.arguments;
    // The whole text is compared, so the order of the names counts: "--check a.dat --from b.dat"
    // is still reported as "--from and --check".
    EXPECT_EQ(Errors(), c.line);
  }
}

// A protected target is not replaced by the batch program either.
TEST_F(FileOptions, WriteProtectedOutputIsKept) {
  const std::string out = folder.Path("kept.dat");
  WriteBytes(out, "kept");
  // Only the file loses its write permission. The folder stays writable, where renaming a new file
  // over the old one would succeed, so the program has to look at the target's own mode.
  ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
  EXPECT_EQ(Sweep("--preset 1 -o '" + out + "'"), 1);
  EXPECT_EQ(ReadBytes(out), "kept");
  EXPECT_EQ(Errors(), "carrier-sweep: cannot write '" + out +
                          "': write-protected (its mode grants no write permission); not replaced\n");
}

// ---- Materials, statistics, range --------------------------------------------

TEST_F(SweepCommand, RecordsAChoiceThatCheckAndFromReadBack) {
  const std::string out = folder.Path("gaas.dat");
  ASSERT_EQ(Sweep("--material GaAs --statistics fermi-dirac --Nd1 1e15 --Te 100 -o '" + out + "'"), 0) << Errors();
  EXPECT_EQ(Errors(), "");
  const std::string text = ReadBytes(out);
  // The leading line break pins the section header to the start of a line, and the CRLF endings
  // are part of what is checked.
  EXPECT_NE(text.find("\r\n[carrier-model]\r\nmaterial=GaAs\r\nstatistics=fermi-dirac\r\n"), std::string::npos);
  // No model option is given here, so equal bytes prove that material, statistics and the other
  // values came from the file itself.
  ASSERT_EQ(Sweep("--from '" + out + "' -o '" + folder.Path("again.dat") + "'"), 0) << Errors();
  EXPECT_EQ(ReadBytes(folder.Path("again.dat")), text);
}

TEST_F(SweepCommand, WarnsAboveTheMottDensityOnStandardError) {
  // A warning does not change the status: the file is written and the run counts as a success.
  ASSERT_EQ(Sweep("--Nd1 1e19 --Te 20 -o '" + folder.Path("heavy.dat") + "'"), 0);
  EXPECT_NE(Errors().find("warning: Nd1 = 1E+19 cm^-3 is above the Mott density"), std::string::npos) << Errors();
  // The four entries belong to Nd1, Nd2, Na1 and Na2 in that order. RefusesBadModelOptions relies
  // on this when it puts a donor model in the third place.
  ASSERT_EQ(
      Sweep("--Nd1 1e19 --Te 20 --ionisation altermatt-P,level,level,level -o '" + folder.Path("heavy.dat") + "'"), 0);
  EXPECT_EQ(Errors(), "");  // the doping-dependent model is meant for it
}

TEST_F(SweepCommand, WarnsOfTheDonorsTogetherAndOfRecordsThatMissNeutrality) {
  // Two species, each below the Mott density, together above it.
  ASSERT_EQ(Sweep("--Ed1 45 --Nd1 3e18 --Ed2 54 --Nd2 3e18 --Te 20 -o '" + folder.Path("two.dat") + "'"), 0);
  EXPECT_NE(Errors().find("warning: Nd1 + Nd2 = 6E+18 cm^-3 is above the Mott density"), std::string::npos) << Errors();
  // The default model with the root beyond Ec: the file as before, and one line saying so.
  const std::string out = folder.Path("beyond.dat");
  ASSERT_EQ(Sweep("--Nd1 1e21 --To 90 --Te 120 -o '" + out + "'"), 0);
  EXPECT_NE(Errors().find("\nwarning: charge neutrality is not met at 100.7\u2013120.0 K (194 records): the Fermi "
                          "level lies inside a band"),
            std::string::npos)
      << Errors();
  // The same beyond the result table, straight into CSV.
  ASSERT_EQ(Sweep("--Nd1 1e21 --To 1 --Te 1000 --format csv -o '" + folder.Path("long.csv") + "'"), 0);
  EXPECT_NE(Errors().find("warning: charge neutrality is not met at 100."), std::string::npos) << Errors();
  // A chosen model solves inside the band: nothing to report.
  ASSERT_EQ(Sweep("--Nd1 1e21 --To 90 --Te 120 --material Si-lit --ionisation altermatt-P,level,level,level -o '" +
                  folder.Path("chosen.dat") + "'"),
            0);
  EXPECT_EQ(Errors(), "");
}

TEST_F(SweepCommand, GapNarrowingForSiliconOnlyRecordedInFileAndCsv) {
  const std::string out = folder.Path("narrowed.dat");
  ASSERT_EQ(Sweep("--material Si-lit --Nd1 1e19 --Ed1 45 --gap-narrowing klaassen --Te 50 -o '" + out + "'"), 0)
      << Errors();
  EXPECT_NE(ReadBytes(out).find("\r\ngap-narrowing=klaassen\r\n"), std::string::npos);
  // The choice goes from the option into the file and from there into the CSV, where parameters
  // are lines starting with "#" and end in a bare line feed, unlike the file's CRLF.
  ASSERT_EQ(Sweep("--from '" + out + "' --format csv --with-parameters -o '" + folder.Path("n.csv") + "'"), 0)
      << Errors();
  EXPECT_NE(ReadBytes(folder.Path("n.csv")).find("\n# gap-narrowing=klaassen\n"), std::string::npos);
  // Two different refusals follow: a known model that does not fit the material, then a name that
  // is not a model at all.
  EXPECT_EQ(Sweep("--material Ge --gap-narrowing klaassen -o '" + out + "'"), 2);
  EXPECT_NE(Errors().find("--gap-narrowing: the gap narrowing of Klaassen et al. is for silicon"), std::string::npos)
      << Errors();
  EXPECT_EQ(Sweep("--gap-narrowing jain -o '" + out + "'"), 2);
  EXPECT_NE(Errors().find("not one of none, klaassen"), std::string::npos) << Errors();
}

TEST_F(SweepCommand, TransportColumnsAndTheMobilityRecordedInTheFile) {
  const std::string out = folder.Path("ge.dat");
  // Nd1 = 0 takes the first donor out, leaving Na1 = 1e13 as the only doping set here. Both
  // transport choices must then appear in the file, each on its own line.
  ASSERT_EQ(
      Sweep("--material Ge --Ed1 0 --Nd1 0 --Ea1 10 --Na1 1e13 --mobility scattering --hall-factor mechanism -o '" +
            out + "'"),
      0)
      << Errors();
  EXPECT_NE(ReadBytes(out).find("\r\nmobility=scattering\r\nhall-factor=mechanism\r\n"), std::string::npos);
  // The file's choice comes back with --from, and its columns with --with-transport.
  const std::string csv = folder.Path("ge.csv");
  ASSERT_EQ(Sweep("--from '" + out + "' --format csv --with-transport --with-parameters -o '" + csv + "'"), 0)
      << Errors();
  const std::string text = ReadBytes(csv);
  // The CSV puts both choices on one "#" line, while the result file gives them a line each.
  EXPECT_NE(text.find("# mobility=scattering, hall-factor=mechanism\n"), std::string::npos);
  EXPECT_NE(text.find("\nT[K],EF[eV],nT[cm^-3],pT[cm^-3],mu_n[cm^2/Vs],mu_p[cm^2/Vs],rho[Ohm cm],RH[cm^3/C],"
                      "muH[cm^2/Vs]\n"),
            std::string::npos);
  // Default output keeps its four columns; --with-transport asks for CSV and a mobility that fits.
  EXPECT_EQ(Sweep("--with-transport -o '" + out + "'"), 2);
  EXPECT_NE(Errors().find("--with-transport only with --format csv"), std::string::npos) << Errors();
  EXPECT_EQ(Sweep("--material Ge --mobility arora --format csv --with-transport -o '" + csv + "'"), 2);
  EXPECT_NE(Errors().find("--mobility: the mobility of Arora et al. is for silicon"), std::string::npos) << Errors();
  // A Hall factor alone is refused, since without a mobility model there is nothing for it to act
  // on.
  EXPECT_EQ(Sweep("--hall-factor 1.2 -o '" + out + "'"), 2);
  EXPECT_NE(Errors().find("--hall-factor needs a mobility model"), std::string::npos) << Errors();
  // A fitted lattice mobility goes back in by name, turns the scattering model
  // on, and travels with the file.
  ASSERT_EQ(Sweep("--material Ge --muL_p 1981 --beta_n 1.7 -o '" + out + "'"), 0) << Errors();
  // The list runs muL_n, muL_p, beta_n, beta_p. Only 1981 and 1.7 were given; 3900 and 2.33 are
  // filled in for the values left out. A failure prints just the last 200 bytes of the file.
  EXPECT_NE(ReadBytes(out).find("\r\nmobility=scattering\r\nlattice-mobility=3900,1981,1.7,2.33\r\n"),
            std::string::npos)
      << ReadBytes(out).substr(ReadBytes(out).size() - 200);
}

// Standard output that takes nothing (a full disk): said, with its own status.
TEST_F(SweepCommand, StandardOutputThatCannotBeWrittenIsSaidWithStatusThree) {
  const std::string saved = folder.Path("ok.dat");
  ASSERT_EQ(Sweep("--Te 20 -o '" + saved + "'"), 0) << Errors();
  // Each write to /dev/full fails with "No space left on device". Short output such as the --check
  // line may sit in a buffer until it is flushed, so the program must notice a failure there too.
  // The std::string conversions give the braced list a single element type, which the loop needs.
  for (const std::string& arguments : {"--check '" + saved + "'", std::string("--help"), std::string("--Te 20 -o -")}) {
    EXPECT_EQ(Sweep(arguments + " >/dev/full"), 3) << arguments;
    EXPECT_EQ(Errors(), "carrier-sweep: cannot write to standard output: No space left on device\n") << arguments;
  }
}

TEST_F(SweepCommand, LongSweepsGoToCsvOnly) {
  // (100 - 1) / 0.01 + 1 = 9901 temperatures, over the 7000 limit. The same sweep as CSV has 9902
  // lines with its header.
  EXPECT_EQ(Sweep("--material Ge --To 1 --Te 100 --step 0.01 -o '" + folder.Path("long.dat") + "'"), 2);
  EXPECT_NE(Errors().find("9901 temperatures; a result file holds at most 7000: use --format csv"), std::string::npos)
      << Errors();
  const std::string csv = folder.Path("long.csv");
  ASSERT_EQ(Sweep("--material Ge --To 1 --Te 100 --step 0.01 --format csv -o '" + csv + "'"), 0) << Errors();
  const std::string text = ReadBytes(csv);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9902);
  // Beyond what a CSV takes: refused at once with the count, nothing computed.
  EXPECT_EQ(Sweep("--Te 2000 --step 1e-6 --format csv -o '" + csv + "'"), 2);
  EXPECT_EQ(Errors(),
            "carrier-sweep: the sweep has about 1990000001 temperatures; at most 2000000 are written (csv), 7000 in a "
            "result file: a larger --step or a smaller range\n");
  // Takes the first two characters after the header line: the first row must begin with the
  // temperature 1, written without decimals.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1)).substr(text.find('\n') + 1, 2), "1,");
}

TEST_F(SweepCommand, RefusesBadModelOptions) {
  // Each line is compared in full, so wording, quoting and units are fixed here. Of several bad
  // values the first is reported, as with the empty --mobility and --hall-factor, and of a list
  // just the faulty part is quoted: "1,1e400" gives '1e400'.
  const struct {
    const char* arguments;
    const char* line;
  } cases[] = {
      {"--material Unobtainium -o x.dat",
       "carrier-sweep: --material 'Unobtainium': not one of Si, Si-lit, Ge, GaAs, 4H-SiC, nor a .json file\n"},
      {"--statistics quantum -o x.dat", "carrier-sweep: --statistics 'quantum': not one of boltzmann, fermi-dirac\n"},
      {"--gD 0 -o x.dat", "carrier-sweep: --gD '0': must be above 0 and at most 1000\n"},
      {"--Nd1 -1 -o x.dat", "carrier-sweep: --Nd1 '-1': must lie between 0 and 1e+30 cm^-3\n"},
      {"--Ed1 -5 -o x.dat", "carrier-sweep: --Ed1 '-5': must lie between 0 and 1e+06 meV\n"},
      {"--Te 1e300 -o x.dat", "carrier-sweep: --Te '1e300': must lie between 1 and 2000 K\n"},
      {"--Nd1 1 --Nd1 2 -o x.dat", "carrier-sweep: --Nd1 given more than once\n"},
      {"--step x -o x.dat", "carrier-sweep: --step 'x': not a number\n"},
      {"--To 0.5 -o x.dat", "carrier-sweep: --To '0.5': must lie between 1 and 2000 K\n"},
      {"--mobility scattering --hall-factor inf -o x.dat",
       "carrier-sweep: --hall-factor 'inf': not a number (R, RN,RP or mechanism)\n"},
      {"--mobility scattering --hall-factor 1,1e400 -o x.dat",
       "carrier-sweep: --hall-factor '1e400': too large for a double (R, RN,RP or mechanism)\n"},
      {"--material Ge --ionisation altermatt-P,level,level,level -o x.dat",
       "carrier-sweep: --ionisation: Altermatt's model is for silicon (Si or Si-lit) only\n"},
      {"--ionisation level,level,altermatt-P,level -o x.dat",
       "carrier-sweep: --ionisation: P and As are donors (Nd1, Nd2), B an acceptor (Na1, Na2)\n"},
      {"--from a.dat --material Ge -o x.dat",
       "carrier-sweep: --from and --material exclude each other (the file says)\n"},
      {"--muL_p -5 -o x.dat", "carrier-sweep: --muL_p '-5': must be above 0 and at most 1e+08 cm^2/Vs\n"},
      {"--beta_n 11 -o x.dat", "carrier-sweep: --beta_n '11': must lie between 0 and 10\n"},
      {"--mobility arora --muL_p 500 -o x.dat",
       "carrier-sweep: --muL_p: only the scattering mobility model has a lattice mobility to set (mobility arora)\n"},
      // An empty value is a slip, not a request for the default.
      {"--material '' -o x.dat", "carrier-sweep: --material needs a value\n"},
      {"--statistics '' -o x.dat", "carrier-sweep: --statistics needs a value\n"},
      {"--step '' -o x.dat", "carrier-sweep: --step needs a value\n"},
      {"--mobility '' --hall-factor '' -o x.dat", "carrier-sweep: --mobility needs a value\n"},
      {"--Nd1 1e16 -o ''", "carrier-sweep: -o needs a value\n"},
      {"--from a.dat --muL_n 1981 -o x.dat", "carrier-sweep: --from and --muL_n exclude each other (the file says)\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sweep(c.arguments), 2) << c.arguments;
    EXPECT_EQ(Errors(), c.line);
  }
  // A long argument is quoted as its first 40 characters, not whole.
  EXPECT_EQ(Sweep("--Nd1 " + std::string(5000, '9') + " -o x.dat"), 2);
  // The three escaped bytes are one ellipsis in UTF-8, marking the cut. This text is called not a
  // number, although 1E400 is called too large for a double.
  EXPECT_EQ(Errors(), "carrier-sweep: --Nd1 '" + std::string(40, '9') + "\xE2\x80\xA6': not a number\n");
  // Valid JSON that lacks the required fields, so the complaint must come from checking the
  // material and name the missing key.
  WriteBytes(folder.Path("bad.json"), "{\"name\": \"X\"}");
  EXPECT_EQ(Sweep("--material '" + folder.Path("bad.json") + "' -o x.dat"), 2);
  EXPECT_NE(Errors().find("\"electron_mass\""), std::string::npos) << Errors();
  EXPECT_EQ(Errors().find("がありません"), std::string::npos) << Errors();  // English end to end
  // And Japanese end to end, option slips included.
  locale = "ja_JP.UTF-8";
  EXPECT_EQ(Sweep("--material '" + folder.Path("bad.json") + "' -o x.dat"), 2);
  // Same file and same fault as in the English run above; only the locale has changed, and the key
  // keeps its name.
  EXPECT_NE(Errors().find("\"electron_mass\" がありません"), std::string::npos) << Errors();
  EXPECT_EQ(Sweep("--statistics quantum -o x.dat"), 2);
  EXPECT_EQ(Errors(), "carrier-sweep: --statistics 'quantum': boltzmann, fermi-dirac のどれでもありません\n");
}

}  // namespace
}  // namespace carrier
