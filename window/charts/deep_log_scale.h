#pragma once
// A logarithmic density axis that reaches as far down as a double does. Qwt's own
// logarithmic scale stops at 1E-100 and its transform at 1E-150, so that smaller
// positive values (pT in freeze-out goes down to 1E-323) were drawn flat on the
// lower edge as if constant. Where the data stay above Qwt's limit the scale is
// Qwt's own, tick for tick.
#include <qwt_scale_engine.h>
#include <qwt_transform.h>

namespace carrier {

class DeepLogTransform : public QwtLogTransform {
 public:
  double bounded(double value) const override;
  QwtTransform* copy() const override { return new DeepLogTransform(); }
};

class DeepLogScaleEngine : public QwtLogScaleEngine {
 public:
  DeepLogScaleEngine();
  void autoScale(int maxNumSteps, double& x1, double& x2, double& stepSize) const override;
  QwtScaleDiv divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                          double stepSize = 0.0) const override;
};

}  // namespace carrier
