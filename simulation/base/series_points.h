#pragma once
// The points of one chart series, kept in ascending x; equal x keep the order in
// which they were added.
#include <cstddef>
#include <vector>

namespace carrier {

struct ChartPoint {
  double x;
  double y;
};

class SeriesPoints {
 public:
  int Append(double x, double y);
  void Clear() { points_.clear(); }
  std::size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  const ChartPoint& operator[](std::size_t i) const { return points_[i]; }
  const std::vector<ChartPoint>& points() const { return points_; }
  void Reserve(std::size_t n) { points_.reserve(n); }

 private:
  std::vector<ChartPoint> points_;
};

}  // namespace carrier
