// The scan's direct figures are those read from the full sweep's records.
#include "simulation/analysis/scan_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "simulation/solver/sweep_records.h"

namespace carrier {
namespace {

// From the records, as a reader of the whole sweep would: the first record at or
// above the level, interpolated in ln(density) from the one before.
double FirstReachingInRecords(const std::vector<ResultRecord>& records, double level, bool electrons) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double d = electrons ? records[i].nT : records[i].pT;
    // Negating >= also passes over a NaN density, which a plain d < level test would let through.
    if (!(d >= level)) continue;
    // Already at the level in the first record: there is no earlier one to interpolate from, so no
    // crossing is reported.
    if (i == 0) return std::numeric_limits<double>::quiet_NaN();
    const double d0 = electrons ? records[i - 1].nT : records[i - 1].pT;
    // Linear in ln(density): with 1e15 before, 1e17 here and a level of 1e16 the share is 0.5,
    // halfway between the two temperatures. A density of 0 before has a logarithm of minus
    // infinity, which makes the share and the result NaN.
    const double share = (std::log(level) - std::log(d0)) / (std::log(d) - std::log(d0));
    return records[i - 1].T + share * (records[i].T - records[i - 1].T);
  }
  return std::numeric_limits<double>::quiet_NaN();
}

struct FiguresCase {
  const char* name;
  EnteredParameters e;
  bool electrons;
  double net;
};

EnteredParameters Parameters(double Ed1, double Nd1, double Ea1, double Na1, double To = 10, double Te = 700) {
  EnteredParameters e;
  e.Ed1 = Ed1, e.Nd1 = Nd1, e.Ea1 = Ea1, e.Na1 = Na1, e.To = To, e.Te = Te;
  return e;
}

class DirectFigures : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(DirectFigures, AreTheFullSweeps) {
  const FiguresCase& c = GetParam();
  const ModelChoice choice;
  const std::vector<ResultRecord> records = SweepRecords(c.e, choice, 1);
  // For a net of 1e16 the levels are 5e15, 2e16 and 0. Only the first two are compared with the
  // records; the last has its own check at the end.
  const std::vector<double> levels = {c.net / 2, 2 * c.net, 0.0};
  const ScanFigures f = DirectScanFigures(c.e, choice, {77.0, 300.0, 5.0}, levels, c.electrons);
  EXPECT_LT(f.solves, 100) << "a few solutions, not a sweep";
  ASSERT_EQ(f.nearest.size(), 3u);
  for (int k = 0; k < 2; ++k) {
    const double T = k == 0 ? 77.0 : 300.0;
    // ShortRange ends at 250 K, so its 300 K figure must be NaN and not the last record.
    if (T > records.back().T) {
      EXPECT_TRUE(std::isnan(f.nearest[k].T)) << T << " K lies beyond the sweep";
      continue;
    }
    std::size_t best = 0;
    // The strict comparison keeps the earlier record on a tie.
    for (std::size_t i = 1; i < records.size(); ++i)
      if (std::fabs(records[i].T - T) < std::fabs(records[best].T - T)) best = i;
    // Equality is exact on purpose: a direct solution has to repeat the sweep's arithmetic to the
    // last bit.
    EXPECT_EQ(f.nearest[k].T, records[best].T);
    EXPECT_EQ(f.nearest[k].nT, records[best].nT);
    EXPECT_EQ(f.nearest[k].EF, records[best].EF);
  }
  EXPECT_TRUE(std::isnan(f.nearest[2].T)) << "5 K lies before the sweep";
  for (std::size_t k = 0; k < 2; ++k) {
    const double expected = FirstReachingInRecords(records, levels[k], c.electrons);
    // NaN never equals itself, so an expected NaN needs its own branch.
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(f.firstReaching[k])) << k;
    else
      EXPECT_EQ(f.firstReaching[k], expected) << k;
  }
  EXPECT_TRUE(std::isnan(f.firstReaching[2])) << "a level of 0 is never crossed";
}

INSTANTIATE_TEST_SUITE_P(Sets, DirectFigures,
                         ::testing::Values(FiguresCase{"NType", Parameters(39, 1e16, 0, 0), true, 1e16},
                                           FiguresCase{"Compensated", Parameters(45, 3e16, 45, 1e15), true, 2.9e16},
                                           FiguresCase{"PType", Parameters(0, 0, 45, 2e16), false, 2e16},
                                           FiguresCase{"ShortRange", Parameters(45, 1e16, 0, 0, 20, 250), true, 1e16}),
                         [](const ::testing::TestParamInfo<FiguresCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace carrier
