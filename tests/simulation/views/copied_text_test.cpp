// Copy's text splits into the columns a spreadsheet expects.
#include "simulation/views/copied_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fakes.h"

namespace carrier {
namespace {

// Checks the tab-separated texts made for the clipboard, from plain points and read-out lines up
// to the tables derived from a whole simulation run. The simple ones are compared as complete
// strings. The long ones are parsed back into numbers by Rows and held against the result table or
// against physical laws, so that a swapped column or a wrong unit shows.
TEST(CopiedText, PointsUnderTheirAxisTitles) {
  // Noise in the last digits is rounded away, so 299.9999999999997 reads 300. 4.3762e6 is written
  // out in full, while 1e16 takes the exponent form.
  EXPECT_EQ(PointsAsTabs("T[K]", "nT[cm^-3]", {{10, 4.3762e6}, {299.9999999999997, 1e16}}),
            "T[K]\tnT[cm^-3]\n10\t4376200\n300\t1E16\n");
  // The decimal comma changes the numbers only; the columns are still parted by tabs.
  EXPECT_EQ(PointsAsTabs("T[K]", "EF[eV]", {{10.5, 1.148875}}, ','), "T[K]\tEF[eV]\n10,5\t1,148875\n");
  EXPECT_EQ(PointsAsTabs("T[K]", "EF[eV]", {}), "T[K]\tEF[eV]\n");
}

TEST(CopiedText, ReadOutColumnsBecomeTabs) {
  // A run of spaces becomes one tab, leading spaces and the carriage return go, a blank line
  // stays, and the last line gains its missing newline.
  EXPECT_EQ(ReadOutAsTabs("T[K]            EF[eV]      nT[cm^-3]\n"
                          "300.0   0.9187   9.968E15\r\n"
                          "\n"
                          "  301.0 0.9186 9.969E15"),
            "T[K]\tEF[eV]\tnT[cm^-3]\n300.0\t0.9187\t9.968E15\n\n301.0\t0.9186\t9.969E15\n");
  EXPECT_EQ(ReadOutAsTabs(""), "");
}

TEST(CopiedText, CurvesOnTheirOwnTemperaturesShareOneColumnOfT) {
  // A model on 10, 20, 30 and measurements at 20 (twice, repeated) and 25: every
  // value lands in its own row, and a cell without a value stays empty.
  EXPECT_EQ(ColumnsAsTabs("T[K]", {{"model", {{10, 1}, {20, 2}, {30, 3}}}, {"measured", {{25, 7}, {20, 5}, {20, 6}}}}),
            "T[K]\tmodel\tmeasured\n"
            "10\t1\t\n"
            "20\t2\t5\n"
            "20\t\t6\n"
            "25\t\t7\n"
            "30\t3\t\n");
  // A curve without points still keeps its column title.
  EXPECT_EQ(ColumnsAsTabs("T[K]", {{"a", {}}}, ','), "T[K]\ta\n");
  EXPECT_EQ(ColumnsAsTabs("T[K]", {{"a", {{0.5, 2.5}}}}, ','), "T[K]\ta\n0,5\t2,5\n");
}

// Parses a copied table into numbers and drops the header. An empty cell between tabs becomes NaN,
// so later columns keep their index. An empty last cell adds no entry, as getline finds nothing
// after the final tab, so a row's size needs checking before it is indexed. std::stod throws on a
// cell that is not a number.
std::vector<std::vector<double>> Rows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    rows.emplace_back();
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) rows.back().push_back(cell.empty() ? NAN : std::stod(cell));
  }
  return rows;
}

TEST(CopiedText, TransportColumnsHoldTogetherAsOhmsAndHallsLawsSay) {
  testing::FakeFields fields;  // the default donor crystal
  ModelChoice choice;
  // The default mobility model yields no transport table at all, not even a header.
  EXPECT_EQ(TransportAsTabs(testing::StateFor(fields, choice, testing::Stage::kAfterRun)), "");
  choice.mobility = MobilityModel::kScattering;
  const SimulationState s = testing::StateFor(fields, choice, testing::Stage::kAfterRun);
  const std::string text = TransportAsTabs(s);
  ASSERT_EQ(text.substr(0, text.find('\n')),
            "T[K]\tmu_n[cm^2/Vs]\tmu_p[cm^2/Vs]\trho[Ohm cm]\tRH[cm^3/C]\tmuH[cm^2/Vs]");
  const auto rows = Rows(text);
  ASSERT_EQ(rows.size(), 6901u);
  const double q = 1.602176634e-19;  // C, exact in the SI
  // The first row, the 300 K row and the last one. Text rows follow the order of resultTable, so
  // one index serves both.
  for (const std::size_t i : {0u, 2900u, 6900u}) {
    const ResultRecord& r = s.resultTable[i];
    const std::vector<double>& row = rows[i];
    ASSERT_EQ(row.size(), 6u);
    EXPECT_NEAR(row[0], r.T, 1e-9);
    // sigma = q (n mu_n + p mu_p); mu_H = |RH| / rho; an n-type crystal's RH < 0.
    const double sigma = q * (r.nT * row[1] + r.pT * row[2]);
    // The mobilities come from the text and the densities from the record, so the product is 1
    // only if the columns and units agree. The tight tolerance also needs the text to carry nearly
    // all digits of a double.
    EXPECT_NEAR(row[3] * sigma, 1, 1e-12) << r.T;
    EXPECT_NEAR(std::fabs(row[4]) / row[3] / row[5], 1, 1e-12) << r.T;
    EXPECT_LT(row[4], 0) << r.T;
  }
}

TEST(CopiedText, LevelsAndTheBandDiagramNameEveryLevelWithItsUnit) {
  const SimulationState s = testing::StateFor(testing::FakeFields(), ModelChoice(), testing::Stage::kAfterRun);
  const std::string levels = EnergyLevelsAsTabs(s);
  EXPECT_EQ(levels.substr(0, levels.find('\n')), "T[K]\tEc[eV]\tEc-Ed1[eV]\tEF[eV]\tEi[eV]\tEv[eV]");
  const auto rows = Rows(levels);
  ASSERT_EQ(rows.size(), 6901u);
  // Ev is the zero of the energies; Ec above it by the gap, EF between them at 300 K.
  EXPECT_EQ(rows[2900][5], 0);
  EXPECT_GT(rows[2900][1], 1.0);
  EXPECT_LT(rows[2900][1], 1.2);
  EXPECT_NEAR(rows[2900][3], s.resultTable[2900].EF, 1e-12);

  const std::string diagram = BandDiagramAsTabs(BandDiagramAt(s, 300));
  EXPECT_EQ(diagram.substr(0, diagram.find('\n')), "T[K]\tEc[eV]\tEc-Ed1[eV]\tEF[eV]\tEi[eV]\tEv[eV]");
  ASSERT_EQ(Rows(diagram).size(), 1u);
  // Exact equality works because both sides were read from text. It also needs every cell filled,
  // since NaN never equals itself.
  EXPECT_EQ(Rows(diagram)[0], rows[2900]);
  EXPECT_EQ(BandDiagramAsTabs(BandDiagram()), "");
  EXPECT_EQ(IonisationAsTabs(SimulationState(), false), "");
  // The 15 characters are T[K], the tab and the first column title, which the flag true turns into
  // the 1-Nd1+/Nd1 form.
  EXPECT_EQ(IonisationAsTabs(s, true).substr(0, 15), "T[K]\t1-Nd1+/Nd1");
}

}  // namespace
}  // namespace carrier
