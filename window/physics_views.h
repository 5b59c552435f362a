#pragma once
// What happens inside the crystal, from the stored records: the ionised fraction
// of every species and the energy levels against T, each on a tab of its own,
// and the temperatures where EF comes so near a band edge that the model's
// Boltzmann statistics no longer hold, shaded on the EF chart.
#include <vector>

#include <qwt_plot.h>
#include <QLocale>
#include <QPen>
#include <QString>

#include "simulation/series_points.h"
#include "simulation/state.h"

class QwtPlotCurve;
class QwtPlotTextLabel;
class QwtPlotZoneItem;

namespace carrier {

struct StyledCurve {
  QString title;
  std::vector<ChartPoint> points;
  QPen pen;
};

std::vector<StyledCurve> IonisationStyledCurves(const SimulationState& s);
std::vector<StyledCurve> EnergyLevelStyledCurves(const SimulationState& s);

// A chart in the style of the window's charts, with any number of labelled
// curves and a legend under the plot.
class PhysicsChart : public QwtPlot {
  Q_OBJECT

 public:
  PhysicsChart(const QString& title, const QString& leftAxisTitle, const QLocale& locale, QWidget* parent = nullptr);

  // Replaces every curve; an empty list leaves the chart empty.
  void ShowCurves(const std::vector<StyledCurve>& curves);
  const std::vector<QwtPlotCurve*>& Curves() const { return curves_; }

 private:
  std::vector<QwtPlotCurve*> curves_;
};

class ValidityZones {
 public:
  explicit ValidityZones(QwtPlot& efChart);
  ValidityZones(const ValidityZones&) = delete;
  ValidityZones& operator=(const ValidityZones&) = delete;

  // Replaces the shaded ranges by those of the records; none when there are none.
  void Show(const SimulationState& s);
  const std::vector<QwtPlotZoneItem*>& Zones() const { return zones_; }

 private:
  QwtPlot& chart_;
  std::vector<QwtPlotZoneItem*> zones_;
  QwtPlotTextLabel* note_;
};

}  // namespace carrier
