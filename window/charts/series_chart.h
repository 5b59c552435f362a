#pragma once
// One chart of the window: a QwtPlot with one red line series kept by the core's
// SeriesPoints, axis labels in the user's separators, and a logarithmic left axis
// where asked. The view zooms and pans without touching the points, and the
// cursor reads out the nearest stored point.
#include <string>
#include <vector>

#include <qwt_plot.h>
#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QRectF>

#include "simulation/base/series_points.h"
#include "simulation/commands/interfaces.h"
#include "window/charts/chart_data.h"
#include "window/charts/chart_look.h"

class QwtPlotCurve;
class QwtPlotPanner;
class QwtPlotZoomer;

namespace carrier {

class SeriesChart : public QwtPlot {
  Q_OBJECT

 public:
  SeriesChart(const QString& title, const QString& leftAxisTitle, bool logarithmicLeftAxis, const QLocale& locale,
              QWidget* parent = nullptr);

  // The chart's one series, as the core's commands use it.
  ChartSeries& FirstSeries() { return series_; }
  const SeriesPoints& Points() const { return data_->points(); }

  // A left drag zooms into its rectangle, a right click steps back one zoom,
  // Ctrl and a right click (or ResetZoom) return to the whole data; a middle
  // drag pans. New points always bring back the whole data.
  void ResetZoom();
  QwtPlotZoomer* Zoomer() const { return zoomer_; }

  // The read-out for the cursor at a position on the canvas: the stored point
  // nearest in temperature; empty when the chart has no points.
  QString ReadOutAt(const QPoint& canvasPosition) const;

  // Measured points drawn on the chart: the read-out names the one under the
  // cursor (within a few pixels) instead of the model's nearest point.
  void SetMarkers(std::vector<ChartPoint> points);

  // The legend under the chart: shown while anything beside the chart's own line
  // is drawn (a comparison, measured points, a fit), naming every named line that
  // has points, the chart's own first. Call after adding or removing a line.
  void UpdateLegend();
  // Off: no legend whatever the chart shows (View menu).
  void SetLegendShown(bool on);
  // What the legend calls the chart's own line (the current run).
  void SetRunName(const QString& name);

 Q_SIGNALS:
  // The cursor moved over the canvas (the text of ReadOutAt), or left it (empty).
  void readOutChanged(const QString& text);

 private:
  class Series : public ChartSeries {
   public:
    explicit Series(SeriesChart& chart) : chart_(chart) {}
    void ClearPoints() override;
    int AppendPoint(double x, double y) override;

   private:
    SeriesChart& chart_;
  };

  // Changes show at the next redraw: one per pass of the event loop, not per point.
  void MarkForReplot();
  void MarkForReplotOnly();

  // Autoscaling on both axes, and the zoom stack rebuilt on the new range.
  void FollowData();
  // With measured points on a logarithmic axis: the range reaches no further than
  // a few decades below them.
  void KeepMarkersReadable();

  SeriesPointsData* data_;  // owned by the curve
  QwtPlotCurve* curve_;     // the chart's own line, owned by the chart
  Series series_;
  bool replotPending_ = false;
  bool legendShown_ = true;
  QwtPlotZoomer* zoomer_;        // owned by the canvas
  std::string quantity_, unit_;  // "EF" and "eV", from the left axis title
  std::vector<ChartPoint> markers_;
  char decimalSeparator_;
};

}  // namespace carrier
