#include "simulation/analysis/scan_figures.h"

#include <cmath>
#include <limits>
#include <map>

#include "simulation/solver/sweep_records.h"
#include "simulation/solver/temperature_sweep.h"

namespace carrier {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr long kMaxLength = 10000000L;

// Solutions at the sweep's temperatures by index, each solved once.
class GridSolutions {
 public:
  GridSolutions(const EnteredParameters& e, const ModelChoice& choice, std::vector<double> grid)
      : solver_(e, choice), grid_(std::move(grid)) {}

  const ResultRecord& At(long i) {
    auto found = solved_.find(i);
    if (found != solved_.end()) return found->second;
    const ResultRecord r = solver_.Solve(grid_[static_cast<std::size_t>(i)], &unmet_);
    // The solves lie far apart: none joins the span of the one before.
    unmet_.lastWasUnmet = false;
    ++count_;
    return solved_.emplace(i, r).first->second;
  }
  double Majority(long i, bool electrons) {
    const ResultRecord& r = At(i);
    return electrons ? r.nT : r.pT;
  }
  long size() const { return static_cast<long>(grid_.size()); }
  double T(long i) const { return grid_[static_cast<std::size_t>(i)]; }
  long count() const { return count_; }
  const UnmetBalance& unmet() const { return unmet_; }

 private:
  PointSolver solver_;
  std::vector<double> grid_;
  std::map<long, ResultRecord> solved_;
  UnmetBalance unmet_;
  long count_ = 0;
};

// The index nearest T as the smallest |grid[i] - T| (the first on a tie); -1
// outside the sweep (beyond a billionth of a kelvin).
long NearestIndex(const GridSolutions& g, double T) {
  if (g.size() == 0 || T < g.T(0) - 1e-9 || T > g.T(g.size() - 1) + 1e-9) return -1;
  long lo = 0, hi = g.size() - 1;
  while (lo < hi) {  // the first index with grid >= T
    const long mid = lo + (hi - lo) / 2;
    if (g.T(mid) < T)
      lo = mid + 1;
    else
      hi = mid;
  }
  long best = lo;
  if (lo > 0 && std::fabs(g.T(lo - 1) - T) <= std::fabs(g.T(lo) - T)) best = lo - 1;
  return best;
}

double FirstReaching(GridSolutions& g, double level, bool electrons) {
  if (!(level > 0) || g.size() == 0) return kNaN;
  // The first sample at or above the level, every kScanStride and the last.
  long previous = -1, reached = -1;
  for (long i = 0;; i = std::min(i + kScanStride, g.size() - 1)) {
    if (g.Majority(i, electrons) >= level) {
      reached = i;
      break;
    }
    previous = i;
    if (i == g.size() - 1) break;
  }
  if (reached <= 0) return kNaN;     // never, or from the start
  long lo = previous, hi = reached;  // below at lo, at or above at hi
  while (hi - lo > 1) {
    const long mid = lo + (hi - lo) / 2;
    if (g.Majority(mid, electrons) >= level)
      hi = mid;
    else
      lo = mid;
  }
  const double d0 = g.Majority(hi - 1, electrons), d1 = g.Majority(hi, electrons);
  if (!(d0 > 0)) return g.T(hi);
  const double share = (std::log(level) - std::log(d0)) / (std::log(d1) - std::log(d0));
  return g.T(hi - 1) + share * (g.T(hi) - g.T(hi - 1));
}

}  // namespace

ScanFigures DirectScanFigures(const EnteredParameters& e, const ModelChoice& choice,
                              const std::vector<double>& temperatures, const std::vector<double>& levels,
                              bool electrons) {
  GridSolutions g(e, choice, SweepTemperatureList(e.To, e.Te, choice.stepK, kMaxLength));
  ScanFigures out;
  for (const double T : temperatures) {
    const long i = NearestIndex(g, T);
    out.nearest.push_back(i < 0 ? ResultRecord{kNaN, kNaN, kNaN, kNaN} : g.At(i));
  }
  for (const double level : levels) out.firstReaching.push_back(FirstReaching(g, level, electrons));
  out.solves = g.count();
  out.unmet = g.unmet();
  return out;
}

}  // namespace carrier
