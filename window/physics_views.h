#pragma once
// What happens inside the crystal, from the stored records: the ionised fraction
// of every species and the energy levels against T, each on a tab of its own,
// and the temperatures where EF comes so near a band edge that the model's
// Boltzmann statistics no longer hold, shaded on the EF chart.
#include <string>
#include <vector>

#include <qwt_plot.h>
#include <QCoreApplication>
#include <QLocale>
#include <QPen>
#include <QString>

#include "simulation/analysis/model_records.h"
#include "simulation/series_points.h"
#include "simulation/state.h"

class QwtPlotCurve;
class QwtPlotTextLabel;
class QwtPlotZoneItem;
class QwtPlotZoomer;

namespace carrier {

struct StyledCurve {
  QString title;
  std::vector<ChartPoint> points;
  QPen pen;
  bool reference = false;  // a kept run's: drawn under the current one's
};

// The ionised fractions, or with `neutral` the shares 1 - fraction left neutral.
std::vector<StyledCurve> IonisationStyledCurves(const SimulationState& s, bool neutral = false);
std::vector<StyledCurve> EnergyLevelStyledCurves(const SimulationState& s);
// The pen of a level on the energy-level tab and the band diagram: Ec and Ev
// black, EF red, Ei grey dash-dotted, dopant levels dashed in their species' colour.
QPen LevelPen(const std::string& name, const DopantSpecies& species);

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

class ValidityZones {
  Q_DECLARE_TR_FUNCTIONS(carrier::ValidityZones)

 public:
  explicit ValidityZones(QwtPlot& efChart);
  ValidityZones(const ValidityZones&) = delete;
  ValidityZones& operator=(const ValidityZones&) = delete;

  // Replaces the shaded ranges by those of the records; none when there are none.
  void Show(const SimulationState& s);
  const std::vector<QwtPlotZoneItem*>& Zones() const { return zones_; }

 private:
  void SetNote(bool unmetBalance);

  QwtPlot& chart_;
  std::vector<QwtPlotZoneItem*> zones_;
  QwtPlotTextLabel* note_;
};

}  // namespace carrier
