// The result table as CSV: the writer itself and carrier-sweep --format csv.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resultfile/csv_export.h"
#include "simulation/base/text_formats.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

using testing::ReadBytes;
using testing::RunPreset;
using testing::ScratchFolder;
using testing::WriteBytes;

// A newline at the end of the text adds no empty line: "a\nb\n" gives two. The tests can therefore
// count the header plus one line per record.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An empty field at the very end is lost, as getline finds nothing after the last comma: "a,b,,"
// gives three fields, not four. Tests about empty last columns look at the row's text instead.
std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  std::istringstream in(row);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

TEST(CsvExport, PresetOneRunGivesHeaderAndOneRowPerRecord) {
  auto s = std::make_unique<SimulationState>();
  PointChartSet charts;
  RunPreset(*s, charts, 1);
  ASSERT_EQ(s->recordCount, 6901);

  const std::string csv = ResultTableCsv(*s);
  // The CSV ends its lines with a bare newline, unlike the result file, whose first line is
  // checked further down as 6901 followed by a carriage return and newline.
  EXPECT_EQ(csv.find('\r'), std::string::npos);
  ASSERT_EQ(csv.back(), '\n');
  const std::vector<std::string> lines = Lines(csv);
  ASSERT_EQ(lines.size(), 6902u);
  EXPECT_EQ(lines[0], "T[K],EF[eV],nT[cm^-3],pT[cm^-3]");
  for (int i = 0; i < s->recordCount; ++i) {
    const ResultRecord& r = s->resultTable[static_cast<std::size_t>(i)];
    const std::vector<std::string> fields = Fields(lines[static_cast<std::size_t>(i) + 1]);
    ASSERT_EQ(fields.size(), 4u) << "row " << i;
    const double values[4] = {r.T, r.EF, r.nT, r.pT};
    for (int k = 0; k < 4; ++k) {
      // The text itself must match, with a point as the decimal sign, so a change of digits or
      // exponent style fails even when the number would read back close enough.
      ASSERT_EQ(fields[k], FormatGeneral(values[k], '.')) << "row " << i;
      // What a spreadsheet or numpy reads back: the value to 15 digits.
      const double read = std::strtod(fields[k].c_str(), nullptr);
      // The tolerance is relative: a value of 1E16 may be off by 100, while a value of 0 must read
      // back as exactly 0.
      ASSERT_NEAR(read, values[k], std::abs(values[k]) * 1e-14) << fields[k];
    }
  }
}

TEST(CsvExport, RowsFollowTheRecordCount) {
  auto s = std::make_unique<SimulationState>();
  // The values cover the number styles: 2/3 is rounded to 15 digits, 1.5e-5 takes an exponent
  // while 0.0001 does not, and 1e15 is written as 1E15.
  s->resultTable[0] = {10, 1.14889826731842, 4376198.38023726, 0};
  s->resultTable[1] = {10.1, -0.5, 1.5e-5, 2.0 / 3.0};
  s->resultTable[2] = {10.2, 1e15, 1e16, 0.0001};
  const struct {
    int recordCount;
    std::string text;
  } cases[] = {
      {0, "T[K],EF[eV],nT[cm^-3],pT[cm^-3]\n"},
      {-1, "T[K],EF[eV],nT[cm^-3],pT[cm^-3]\n"},  // an Open of a file counting -1
      {2,
       "T[K],EF[eV],nT[cm^-3],pT[cm^-3]\n"
       "10,1.14889826731842,4376198.38023726,0\n"
       "10.1,-0.5,1.5E-5,0.666666666666667\n"},
      {3,
       "T[K],EF[eV],nT[cm^-3],pT[cm^-3]\n"
       "10,1.14889826731842,4376198.38023726,0\n"
       "10.1,-0.5,1.5E-5,0.666666666666667\n"
       "10.2,1E15,1E16,0.0001\n"},
  };
  // The table stays the same and only the count changes, so with a count of 2 the third row must
  // be left out although it is filled. Zero and negative counts give the header alone.
  for (const auto& c : cases) {
    s->recordCount = c.recordCount;
    EXPECT_EQ(ResultTableCsv(*s), c.text) << c.recordCount;
  }
  s->recordCount = kTableCapacity + 5;  // never read past the table
  // A count five beyond the table is cut to its capacity; the one extra line is the header.
  EXPECT_EQ(Lines(ResultTableCsv(*s)).size(), static_cast<std::size_t>(kTableCapacity) + 1);
}

TEST(CsvExport, WriteReplacesTheFileOrLeavesItAndSaysWhy) {
  ScratchFolder folder;
  auto s = std::make_unique<SimulationState>();
  s->recordCount = 1;
  s->resultTable[0] = {10, 1, 2, 3};
  const std::string path = folder.Path("table.csv");
  // Old content is put there first, so appending to the file or leaving it as it was would show in
  // the comparison.
  WriteBytes(path, "old\n");
  ASSERT_TRUE(WriteResultTableCsv(*s, path));
  EXPECT_EQ(ReadBytes(path), "T[K],EF[eV],nT[cm^-3],pT[cm^-3]\n10,1,2,3\n");

  // An empty name gives the path of the scratch folder itself, which cannot be replaced by a file;
  // the other path lies in a folder that does not exist.
  const struct {
    std::string path;
    int errnum;
    const char* reason;
  } failures[] = {
      {folder.Path("missing/table.csv"), ENOENT, "保存先のフォルダがありません。"},
      {folder.Path(""), EISDIR, "同じ名前のフォルダがあります。"},
  };
  for (const auto& f : failures) {
    // Cleared so that a code left by an earlier call cannot pass for the one this write has to
    // set.
    errno = 0;
    EXPECT_FALSE(WriteResultTableCsv(*s, f.path)) << f.path;
    EXPECT_EQ(errno, f.errnum) << f.path;
    EXPECT_EQ(WriteFailureReason(errno), f.reason);
  }
  // The failed writes must leave no partial or temporary file behind: the table written at the
  // start is still the only name in the folder.
  EXPECT_EQ(folder.Names(), std::set<std::string>{"table.csv"});
  EXPECT_EQ(WriteFailureReason(EACCES), "書き込む権限がありません。");
  EXPECT_EQ(WriteFailureReason(ENOSPC), "ディスクの空きが足りません。");
}

// googletest builds a new fixture for each test, so each has its own folder. Within one test,
// every Sweep overwrites stderr.txt, and Errors() tells only of the latest call.
class SweepCsv : public ::testing::Test {
 protected:
  int Sweep(const std::string& arguments) {
    // The command goes through the shell, so paths are quoted and the arguments may carry
    // redirections of their own, as the --help call does.
    const std::string command = "'" CARRIER_SWEEP_PATH "' " + arguments + " 2>'" + folder.Path("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    // -1 stands for a program that did not exit by itself, such as one killed by a signal, and
    // cannot be confused with the exit codes 0 and 2 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Errors() const { return ReadBytes(folder.Path("stderr.txt")); }
  ScratchFolder folder;
};

TEST_F(SweepCsv, FormatCsvWritesTheTableOfThatRun) {
  for (int preset : {1, 4}) {
    auto s = std::make_unique<SimulationState>();
    PointChartSet charts;
    RunPreset(*s, charts, preset);
    const std::string out = folder.Path("sweep.csv");
    ASSERT_EQ(Sweep("--format csv --preset " + std::to_string(preset) + " -o '" + out + "'"), 0) << Errors();
    // The two texts are compared inside EXPECT_TRUE, so a mismatch names the preset without
    // printing two tables of thousands of rows.
    EXPECT_TRUE(ReadBytes(out) == ResultTableCsv(*s)) << "preset " << preset;
  }
  // The result file stays the default, and "dat" names it.
  ASSERT_EQ(Sweep("-o '" + folder.Path("default.dat") + "'"), 0);
  ASSERT_EQ(Sweep("--format dat -o '" + folder.Path("named.dat") + "'"), 0);
  EXPECT_TRUE(ReadBytes(folder.Path("default.dat")) == ReadBytes(folder.Path("named.dat")));
  EXPECT_EQ(ReadBytes(folder.Path("default.dat")).substr(0, 6), "6901\r\n");
}

TEST_F(SweepCsv, UnknownFormatIsAUsageError) {
  const std::string out = folder.Path("never.csv");
  EXPECT_EQ(Sweep("--format xlsx -o '" + out + "'"), 2);
  EXPECT_EQ(Errors(), "carrier-sweep: --format 'xlsx': not one of dat, csv\n");
  // A usage error must be found before the output is opened, or an empty file would be left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(out));
  // With --format as the last argument, nothing follows that could be taken as its value.
  EXPECT_EQ(Sweep("-o '" + out + "' --format"), 2);
  EXPECT_EQ(Errors(), "carrier-sweep: --format needs a value\n");

  const std::string help = folder.Path("help.txt");
  ASSERT_EQ(Sweep("--help >'" + help + "'"), 0);
  EXPECT_NE(ReadBytes(help).find("--format csv"), std::string::npos);
}

// Preset 2 (Nd1 1E16 at 39 meV, Na1 1E15 at 45 meV): at 10 K the acceptors take
// their electrons from the donors and n is negligible, so Nd1+/Nd1 = Na1/Nd1 = 0.1
// and Na1-/Na1 = 1; Ec = Eg(T) = Eg0 - alpha T^2 / (T + beta) with the model's
// 1.17 eV, 4.73E-4 eV/K and 636 K.
TEST(CsvExport, OptionsAddTheParametersAndTheDerivedColumns) {
  auto s = std::make_unique<SimulationState>();
  PointChartSet charts;
  RunPreset(*s, charts, 2);
  const std::vector<std::string> lines = Lines(ResultTableCsv(*s, CsvOptions{true, true}));
  ASSERT_EQ(lines.size(), 6u + 6901u);
  EXPECT_EQ(lines[0], "# carrier statistics against temperature");
  EXPECT_EQ(lines[1], "# Ed1=39 meV, Ed2=0 meV, Ea1=45 meV, Ea2=0 meV");
  EXPECT_EQ(lines[2], "# Nd1=1E16 cm^-3, Nd2=0 cm^-3, Na1=1E15 cm^-3, Na2=0 cm^-3");
  EXPECT_EQ(lines[3], "# material=Si, statistics=boltzmann, gD=2, gA=4, step=0.1 K");
  EXPECT_EQ(lines[4], "# ionisation=level,level,level,level (Nd1, Nd2, Na1, Na2)");
  // Nd2 and Na2 are 0 in this preset and get no ionisation column, so the number of columns
  // depends on the dopants in use.
  EXPECT_EQ(lines[5], "T[K],EF[eV],nT[cm^-3],pT[cm^-3],Nd1+/Nd1[1],Na1-/Na1[1],Ei[eV],Ec[eV]");
  const std::vector<std::string> first = Fields(lines[6]);
  ASSERT_EQ(first.size(), 8u);
  const std::string plainRow = CsvRow(s->resultTable[0]);
  // The plain row without its newline, followed by a comma, must begin the extended row: derived
  // columns are added after the four and do not alter them.
  EXPECT_EQ(lines[6].substr(0, plainRow.size()), plainRow.substr(0, plainRow.size() - 1) + ",");
  EXPECT_NEAR(std::stod(first[4]), 0.1, 1e-12);
  EXPECT_NEAR(std::stod(first[5]), 1, 1e-12);
  // At 10 K, T squared is 100 and T + beta is 646, so the gap is about 0.000073 eV below 1.17.
  EXPECT_NEAR(std::stod(first[7]), 1.17 - 4.73e-4 * 100 / 646, 1e-12);
  // Each option alone; neither leaves the plain table.
  EXPECT_EQ(Lines(ResultTableCsv(*s, CsvOptions{true, false}))[5], kCsvHeader);
  EXPECT_EQ(Lines(ResultTableCsv(*s, CsvOptions{false, true}))[0], lines[5]);
  EXPECT_TRUE(ResultTableCsv(*s, CsvOptions{}) == ResultTableCsv(*s));

  // A record below the model's lowest temperature keeps its derived columns empty.
  s->resultTable[1].T = 5;
  // The lines were taken before the temperature was changed, so this row is still the full one: 7
  // commas for 8 columns.
  EXPECT_EQ(std::count(lines[7].begin(), lines[7].end(), ','), 7);
  const std::string row = Lines(ResultTableCsv(*s, CsvOptions{false, true}))[2];
  // One comma ends pT and three separate the four empty columns, so the row keeps its width and
  // later columns cannot shift.
  EXPECT_EQ(row.substr(row.size() - 4), ",,,,");
}

TEST_F(SweepCsv, WithParametersAndDerivedAsTheWindowWritesThem) {
  auto s = std::make_unique<SimulationState>();
  PointChartSet charts;
  RunPreset(*s, charts, 4);
  const std::string out = folder.Path("derived.csv");
  ASSERT_EQ(Sweep("--format csv --preset 4 --with-parameters --with-derived -o '" + out + "'"), 0) << Errors();
  EXPECT_TRUE(ReadBytes(out) == ResultTableCsv(*s, CsvOptions{true, true}));
  // Without --format the output is the result file, which has no place for extra columns, so the
  // option is refused and not ignored.
  EXPECT_EQ(Sweep("--with-derived -o '" + folder.Path("never.dat") + "'"), 2);
  EXPECT_EQ(Errors(), "carrier-sweep: --with-derived only with --format csv\n");
  EXPECT_EQ(Sweep("--format dat --with-parameters -o '" + folder.Path("never.dat") + "'"), 2);
  EXPECT_EQ(Errors(), "carrier-sweep: --with-parameters only with --format csv\n");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("never.dat")));
  // A sweep beyond the table streams the same columns.
  ASSERT_EQ(Sweep("--format csv --step 0.05 --with-derived -o '" + out + "'"), 0) << Errors();
  const std::vector<std::string> lines = Lines(ReadBytes(out));
  EXPECT_EQ(lines[0], "T[K],EF[eV],nT[cm^-3],pT[cm^-3],Nd1+/Nd1[1],Ei[eV],Ec[eV]");
  // Halving the step of 0.1 K doubles the intervals: 6900 become 13800, giving 13801 rows and a
  // header.
  EXPECT_GT(lines.size(), 13800u);
  // Seven fields in the last row show that it was written in full and that its final column is not
  // empty, since Fields would drop an empty one.
  EXPECT_EQ(Fields(lines.back()).size(), 7u);
}

}  // namespace
}  // namespace carrier
