// The cursor read-out: the stored point nearest in temperature.
#include "simulation/views/chart_readout.h"
#include "simulation/views/comparison_label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace carrier {
namespace {

// Follows a cursor read-out from the search to the text. NearestPointIndex picks a stored point by
// its x, and ReadOutText turns such a point into a line for the reader. ComparisonLabel, tested
// last, names a run by its doping and by the model choices that differ from the defaults.
TEST(NearestPointIndex, NearestInXOfPointsInAscendingOrder) {
  // The value 11 stands at indexes 3 to 5, so 10.9, 11 and 11.2 must all give 3: the first of
  // equal points wins from either side.
  const std::vector<double> kXs = {10, 10.1, 10.2, 11, 11, 11, 12};
  const struct {
    const char* what;
    std::vector<double> xs;
    double x;
    int index;  // -1: none
  } cases[] = {
      {"empty", {}, 10.0, -1},
      {"not a number", kXs, std::nan(""), -1},
      {"single point, far left", {300}, -1e300, 0},
      {"single point, far right", {300}, 1e300, 0},
      {"before the first", kXs, 9.0, 0},
      {"on a point", kXs, 10.1, 1},
      {"nearer the left", kXs, 10.14, 1},
      {"nearer the right", kXs, 10.16, 2},
      {"halfway: the left", kXs, 10.6, 2},
      {"equal x: the first", kXs, 11.0, 3},
      {"just right of equal x", kXs, 11.2, 3},
      {"just left of equal x", kXs, 10.9, 3},
      {"after the last", kXs, 1e9, 6},
      {"infinity", kXs, HUGE_VAL, 6},
  };
  for (const auto& c : cases) {
    std::vector<ChartPoint> points;
    // The y value is mere filling; the expected index follows from x alone.
    for (double v : c.xs) points.push_back({v, v * 2});
    const std::size_t found = NearestPointIndex(points, c.x);
    // kNoPoint is compared before the cast, so that the table can write "none" as a plain -1.
    EXPECT_EQ(found == kNoPoint ? -1 : static_cast<int>(found), c.index) << c.what;
  }
}

}  // namespace
}  // namespace carrier

namespace carrier {
namespace {

// For reading, not for files: T to 0.1 K, the value to 6 significant digits.
TEST(ReadOutText, RoundsForReading) {
  struct Case {
    ChartPoint point;
    const char* quantity;
    const char* unit;
    char separator;
    bool reciprocal;
    const char* expected;
  };
  // The reciprocal has four significant digits: 1000/48.6 = 20.576 reads 20.58. 77.25 is exact in
  // binary, and its tie goes to the even digit, 77.2. 9.88131E-324 is a subnormal double and must
  // still print as a number, not as 0.
  const Case cases[] = {
      {{315.200000000003, 8633497686651.48}, "nT", "cm^-3", '.', false, "T = 315.2 K   nT = 8.6335E12 cm^-3"},
      {{10, 1.14889826731842}, "EF", "eV", ',', false, "T = 10,0 K   EF = 1,1489 eV"},
      {{48.6, 9.88131291682493E-324},
       "pT",
       "cm^-3",
       '.',
       true,
       "T = 48.6 K (1000/T = 20.58)   pT = 9.88131E-324 cm^-3"},
      {{699.96, 3631.6311468795}, "pT", "cm^-3", '.', false, "T = 700.0 K   pT = 3631.63 cm^-3"},
      {{300, 0}, "pT", "cm^-3", '.', true, "T = 300.0 K (1000/T = 3.333)   pT = 0 cm^-3"},
      {{77.25, 0.000123456789}, "EF", "eV", '.', false, "T = 77.2 K   EF = 0.000123457 eV"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadOutText(c.point, c.quantity, c.unit, c.separator, c.reciprocal), c.expected);
  }
}

}  // namespace
}  // namespace carrier

namespace carrier {
namespace {

TEST(ComparisonLabel, NamesTheSpeciesAndAChoiceBeyondTheDefaults) {
  EnteredParameters e;
  // With nothing entered there is no species to name, and default choices add no brackets.
  EXPECT_EQ(ComparisonLabel(e, ModelChoice()), "undoped");
  e.Ed1 = 39, e.Nd1 = 1e16, e.Ea1 = 45, e.Na1 = 1e15, e.Ed2 = 120.5, e.Nd2 = 3.25e14;
  EXPECT_EQ(ComparisonLabel(e, ModelChoice()), "Nd1 1E16 (39 meV), Nd2 3.25E14 (120.5 meV), Na1 1E15 (45 meV)");
  ModelChoice gaas;
  // The name must be a built-in one, because the result is dereferenced at once.
  gaas.material = *FindBuiltInMaterial("GaAs");
  gaas.statistics = Statistics::kFermiDirac;
  // The doping part stays as it was; the two changed choices follow it in one pair of brackets,
  // material first.
  EXPECT_EQ(ComparisonLabel(e, gaas),
            "Nd1 1E16 (39 meV), Nd2 3.25E14 (120.5 meV), Na1 1E15 (45 meV) [GaAs, Fermi-Dirac]");
}

}  // namespace
}  // namespace carrier
