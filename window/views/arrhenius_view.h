#pragma once
// The Arrhenius option of a density chart: the x axis as 1000/T, and a straight
// line fitted to ln(density) against 1/T over a temperature range that the user
// picks with Shift and a left drag (a plain drag zooms), with the slope shown as an
// activation energy on the chart.
#include <optional>
#include <utility>
#include <vector>

#include <QObject>
#include <QRectF>
#include <QString>

#include "simulation/analysis/arrhenius_fit.h"
#include "simulation/analysis/boltzmann_validity.h"
#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "simulation/base/series_points.h"
#include "window/charts/series_chart.h"

class QwtPlotCurve;
class QwtPlotTextLabel;

namespace carrier {

class RangePicker;

class ArrheniusView : public QObject {
  Q_OBJECT

 public:
  // densityName: "n" or "p", as the label names the fitted quantity.
  ArrheniusView(SeriesChart& chart, QString densityName);

  // Off by default; switching it off also drops the fit.
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }

  // Fits the chart's points with T1 <= T <= T2 (either order) and draws the line.
  void FitRange(double T1, double T2);
  // New points on the chart: the chosen range is fitted again, or forgotten when
  // the chart is empty.
  void ResultsChanged();
  // The constants of the results' material: k/q reads the slope as an energy.
  void SetConstants(const MaterialConstants& c) { constants_ = c; }
  // Fits ln(density / T^power) instead of ln(density): 3/2 or 3/4 takes the
  // densities of states' T-power out of the reading. 0 by default.
  void SetTemperaturePower(double power);
  double TemperaturePower() const { return power_; }

  // The measured densities shown on this chart (none: empty), and whether the line
  // is fitted to them instead of the model's points. Off by default.
  void SetMeasuredPoints(std::vector<ChartPoint> points);
  void SetFitsMeasured(bool measured);
  bool FitsMeasured() const { return fitsMeasured_; }
  bool HasMeasuredPoints() const { return !measured_.empty(); }

  const ArrheniusFit& Fit() const { return fit_; }
  std::optional<std::pair<double, double>> Range() const { return range_; }
  QString LabelText() const;
  const std::vector<ChartPoint>& FitLinePoints() const { return linePoints_; }

 private:
  void ShowFit();
  QString FittedQuantity() const;
  QString Meaning() const;
  MaterialConstants constants_ = RunConstants();
  void RangeSelected(const QRectF& rect);

  SeriesChart& chart_;
  QString densityName_;
  double power_ = 0;
  bool enabled_ = false;
  bool fitsMeasured_ = false;
  std::vector<ChartPoint> measured_;
  // The points a fit uses: the measured ones where chosen and shown, else the model's.
  const std::vector<ChartPoint>& FittedPoints() const;
  QwtPlotCurve* fitLine_;
  QwtPlotTextLabel* label_;
  RangePicker* picker_;
  std::vector<ChartPoint> linePoints_;
  std::optional<std::pair<double, double>> range_;
  ArrheniusFit fit_;
};

}  // namespace carrier
