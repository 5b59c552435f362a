/*
 * Extends Qwt's logarithmic scale from 1E-100 down to the smallest positive double. autoScale
 * widens the range to whole decades and hands on a step counted in decades, from which divideScale
 * places the ticks; the transform keeps the mapping from clamping such values. Both engine methods
 * leave the work to Qwt when the lower end is at least kQwtLowest or not positive.
 */
#include "window/charts/deep_log_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <qwt_interval.h>
#include <qwt_scale_div.h>

namespace carrier {

namespace {

constexpr double kQwtLowest = 1e-100;  // below it Qwt's engine clamps the range
constexpr int kLowestDecade = -323;    // 1E-323, the last power of ten a double holds (subnormal)

// The bottom decade gives the smallest positive double, about 4.9E-324, so that an axis starting
// there takes in all positive values.
double Decade(int k) { return k <= kLowestDecade ? std::numeric_limits<double>::denorm_min() : std::pow(10.0, k); }

// Decades per major step: 1, 2, 5, 10, 20, 50, ...
int DecadeStep(double decades, int maxSteps) {
  // With 232 decades and at most 8 steps, 29 are wanted and 50 is returned. A maximum below 1
  // counts as 1, which avoids a division by zero.
  const double wanted = decades / std::max(maxSteps, 1);
  for (int scale = 1;; scale *= 10) {
    for (int m : {1, 2, 5})
      if (m * scale >= wanted) return m * scale;
  }
}

// Rounds down for a positive b, where C++ division rounds towards zero: -215 by 50 gives -5, not
// -4.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

double DeepLogTransform::bounded(double value) const {
  return std::clamp(value, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max());
}

DeepLogScaleEngine::DeepLogScaleEngine() : QwtLogScaleEngine(10) { setTransformation(new DeepLogTransform()); }

void DeepLogScaleEngine::autoScale(int maxNumSteps, double& x1, double& x2, double& stepSize) const {
  if (x1 > x2) std::swap(x1, x2);
  if (!(x1 > 0) || x1 >= kQwtLowest) {
    QwtLogScaleEngine::autoScale(maxNumSteps, x1, x2, stepSize);
    return;
  }
  const int high = std::max(static_cast<int>(std::ceil(std::log10(x2))), kLowestDecade + 1);
  const int step = DecadeStep(high - std::floor(std::log10(x1)), maxNumSteps);
  // The lower end moves down to a multiple of the step: from 3E-215 to 3E16 in 8 steps, the step
  // is 50 and the axis runs from 1E-250 to 1E17.
  const int low = std::max(FloorDiv(static_cast<int>(std::floor(std::log10(x1))), step) * step, kLowestDecade);
  x1 = Decade(low);
  x2 = std::pow(10.0, high);
  stepSize = step;
}

QwtScaleDiv DeepLogScaleEngine::divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                                            double stepSize) const {
  const double low = std::min(x1, x2), high = std::max(x1, x2);
  if (!(low > 0) || low >= kQwtLowest)
    return QwtLogScaleEngine::divideScale(x1, x2, maxMajorSteps, maxMinorSteps, stepSize);
  const int lowDecade = std::max(static_cast<int>(std::floor(std::log10(low))), kLowestDecade);
  const int highDecade = static_cast<int>(std::floor(std::log10(high)));
  // A step below 1 means that none was given, and one is derived from the range.
  const int step = stepSize >= 1 ? static_cast<int>(std::lround(stepSize))
                                 : DecadeStep(std::log10(high) - std::log10(low), maxMajorSteps);
  // Minor ticks a fifth (or half) of a major step apart, so that a long axis
  // stays a line and not a comb.
  const int minorStep = step % 5 == 0 ? step / 5 : step % 2 == 0 ? step / 2 : step;
  QList<double> ticks[QwtScaleDiv::NTickTypes];
  for (int k = lowDecade; k <= highDecade; ++k) {
    const double v = Decade(k);
    if (v < low || v > high) continue;
    // Major ticks sit on multiples of the step, not at distances from the lower end, so they keep
    // their places as the range moves.
    if (k % step == 0)
      ticks[QwtScaleDiv::MajorTick] << v;
    else if (maxMinorSteps > 0 && k % minorStep == 0)
      ticks[QwtScaleDiv::MinorTick] << v;
  }
  if (step == 1 && maxMinorSteps > 0) {
    for (int k = lowDecade; k <= highDecade; ++k)
      for (int m = 2; m <= 9; ++m) {
        const double v = m * Decade(k);
        if (v >= low && v <= high) ticks[QwtScaleDiv::MinorTick] << v;
      }
    std::sort(ticks[QwtScaleDiv::MinorTick].begin(), ticks[QwtScaleDiv::MinorTick].end());
  }
  // The ticks were built in ascending order; a range given from high to low is turned round only
  // here.
  QwtScaleDiv div(QwtInterval(low, high), ticks);
  if (x1 > x2) div.invert();
  return div;
}

}  // namespace carrier
