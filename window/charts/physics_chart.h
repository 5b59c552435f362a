#pragma once
// The chart of the physics tabs: any number of labelled curves against T.
#include <string>
#include <vector>

#include <qwt_plot.h>
#include <QLocale>
#include <QString>

#include "window/charts/styled_curve.h"

class QwtPlotCurve;
class QwtPlotZoomer;

namespace carrier {

// A chart in the style of the window's charts, with any number of labelled
// curves and a legend under the plot; zoom, pan and the cursor read-out as on
// the result charts.
class PhysicsChart : public QwtPlot {
  Q_OBJECT

 public:
  PhysicsChart(const QString& title, const QString& leftAxisTitle, const QLocale& locale, QWidget* parent = nullptr);

  // Replaces every curve and shows the whole data; an empty list leaves the chart empty.
  void ShowCurves(const std::vector<StyledCurve>& curves);
  const std::vector<QwtPlotCurve*>& Curves() const { return curves_; }

  // A left drag zooms, a right click steps back, Ctrl and a right click (or
  // ResetZoom) show the whole data, a middle drag pans.
  void ResetZoom();
  QwtPlotZoomer* Zoomer() const { return zoomer_; }
  // A left scale that showing the whole data keeps (the fractions' 0 to 1.05);
  // a step of 0 lets the scale follow the data again.
  void SetFixedLeftScale(double low, double high, double step);
  // The left axis logarithmic (down to the smallest positive double) or linear, with its title.
  void SetLogarithmicLeftAxis(bool on, const QString& title);
  bool LogarithmicLeftAxis() const { return logarithmic_; }

  // "T = 300.0 K   Nd1+/Nd1 = 0.999983   Na1-/Na1 = 1": each curve at the
  // temperature nearest the cursor; empty without curves, or where x is not T.
  QString ReadOutAt(const QPoint& canvasPosition) const;
  void SetReadOutEnabled(bool on) { readOutEnabled_ = on; }
  // The legend below the chart, or none (View menu).
  void SetLegendShown(bool on);

 Q_SIGNALS:
  void readOutChanged(const QString& text);

 private:
  void FollowData();

  std::vector<QwtPlotCurve*> curves_;
  std::vector<std::vector<ChartPoint>> points_;  // per curve, for the read-out
  QwtPlotZoomer* zoomer_;
  double fixedLow_ = 0, fixedHigh_ = 0, fixedStep_ = 0;
  bool logarithmic_ = false;
  bool readOutEnabled_ = true;
  std::string unit_;
  char decimalSeparator_;
};

}  // namespace carrier
