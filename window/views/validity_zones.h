#pragma once
// The temperatures where EF comes so near a band edge that the model's Boltzmann
// statistics no longer hold, and those whose balance the solver could not meet,
// shaded on the EF chart.
#include <vector>

#include <qwt_plot.h>
#include <QCoreApplication>

#include "simulation/state.h"

class QwtPlotTextLabel;
class QwtPlotZoneItem;

namespace carrier {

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
