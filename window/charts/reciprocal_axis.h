#pragma once
// An x axis that reads 1000/T while the plot's coordinates stay T: the points,
// the zoom, the pan, the cursor read-out and every curve keep working in kelvin,
// and only the axis maps T onto 1000/T (low temperatures to the right) with its
// ticks at round values of 1000/T.
#include <qwt_plot.h>
#include <qwt_scale_engine.h>

namespace carrier {

class ReciprocalTemperatureEngine : public QwtScaleEngine {
 public:
  ReciprocalTemperatureEngine();
  void autoScale(int maxNumSteps, double& x1, double& x2, double& stepSize) const override;
  QwtScaleDiv divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                          double stepSize = 0.0) const override;
};

bool HasReciprocalTemperatureAxis(const QwtPlot& plot);
// Switches the bottom axis between T and 1000/T and shows the whole data again.
void SetReciprocalTemperatureAxis(QwtPlot& plot, bool on);

}  // namespace carrier
