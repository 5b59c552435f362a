#pragma once
// Measured densities drawn as markers over the nT or pT chart (its 1000/T view
// too), and the fitted model through them. They stay through Runs until removed.
#include <vector>

#include <QCoreApplication>
#include <QPointer>

#include "simulation/base/series_points.h"
#include "simulation/fit/measured_data.h"
#include "window/charts/series_chart.h"

class QwtPlotCurve;

namespace carrier {

class MeasuredOverlay {
  Q_DECLARE_TR_FUNCTIONS(carrier::MeasuredOverlay)

 public:
  MeasuredOverlay(SeriesChart& electronChart, SeriesChart& holeChart);
  ~MeasuredOverlay();
  MeasuredOverlay(const MeasuredOverlay&) = delete;
  MeasuredOverlay& operator=(const MeasuredOverlay&) = delete;

  void Show(const MeasuredData& data);
  void ShowFit(const std::vector<ChartPoint>& curve);
  void Remove();
  bool Present() const { return markers_ != nullptr; }
  // The chart the data are on; null without data.
  SeriesChart* Chart() const { return Present() ? shownOn_.data() : nullptr; }
  const QwtPlotCurve* Markers() const { return markers_; }
  const QwtPlotCurve* FitCurve() const { return fit_; }

 private:
  void Drop(QwtPlotCurve*& curve);

  QPointer<SeriesChart> electronChart_, holeChart_, shownOn_;
  QwtPlotCurve* markers_ = nullptr;
  QwtPlotCurve* fit_ = nullptr;
};

}  // namespace carrier
