/*
 * Lays measured densities and a fitted line over one of two charts as Qwt curves. shownOn_ holds
 * the chart in use, and drawing, removal and replots go through it. Show comes before ShowFit,
 * which draws nothing without markers; since Show also removes an earlier fit, the fit has to be
 * passed again after new data.
 */
#include "window/views/measured_overlay.h"

#include <qwt_plot_curve.h>
#include <qwt_symbol.h>
#include <QPen>
#include <QVector>

#include "window/charts/deferred_replot.h"
#include "window/charts/series_chart.h"

namespace carrier {

namespace {
// Okabe and Ito's black and blue: the data and the fit apart from each other, from
// the current run's red and from the comparisons, with any colour vision.
const QColor kMeasuredColour(0, 0, 0);
const QColor kFitColour(0, 114, 178);
}  // namespace

MeasuredOverlay::MeasuredOverlay(SeriesChart& electronChart, SeriesChart& holeChart)
    : electronChart_(&electronChart), holeChart_(&holeChart) {}

MeasuredOverlay::~MeasuredOverlay() {
  Drop(fit_);
  Drop(markers_);
}

void MeasuredOverlay::Show(const MeasuredData& data) {
  // This has to come before shownOn_ changes: the old curves are detached from the chart they are
  // on, and that chart is the one to replot.
  Remove();
  shownOn_ = data.electrons ? electronChart_ : holeChart_;
  if (shownOn_.isNull()) return;
  QVector<QPointF> points;
  std::vector<ChartPoint> readable;
  for (const MeasuredPoint& p : data.points) {
    points.append(QPointF(p.T, p.value));
    readable.push_back(ChartPoint{p.T, p.value});
  }
  shownOn_->SetMarkers(std::move(readable));
  markers_ = new QwtPlotCurve(tr("測定値"));
  markers_->setStyle(QwtPlotCurve::NoCurve);
  markers_->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::NoBrush), QPen(kMeasuredColour, 1.2), QSize(6, 6)));
  markers_->setSamples(points);
  // Two steps up against the fit's one, so the markers stay visible where the dashed line crosses
  // them.
  markers_->setZ(markers_->z() + 2);
  markers_->attach(shownOn_.data());
  shownOn_->UpdateLegend();
  DeferredReplot(*shownOn_);
}

void MeasuredOverlay::ShowFit(const std::vector<ChartPoint>& curve) {
  Drop(fit_);
  if (!Present() || shownOn_.isNull()) return;
  QVector<QPointF> points;
  for (const ChartPoint& p : curve) points.append(QPointF(p.x, p.y));
  fit_ = new QwtPlotCurve(tr("フィット"));
  fit_->setPen(QPen(kFitColour, 1.5, Qt::DashLine));
  fit_->setSamples(points);
  fit_->setZ(fit_->z() + 1);
  fit_->attach(shownOn_.data());
  shownOn_->UpdateLegend();
  DeferredReplot(*shownOn_);
}

void MeasuredOverlay::Remove() {
  Drop(fit_);
  Drop(markers_);
  if (!shownOn_.isNull()) shownOn_->SetMarkers({});
}

// The pointer is taken by reference so that the member itself becomes null; Present() and Chart()
// read markers_ to tell whether data are shown.
void MeasuredOverlay::Drop(QwtPlotCurve*& curve) {
  if (curve == nullptr) return;
  // A chart that went first has deleted its items itself.
  if (!shownOn_.isNull()) {
    curve->detach();
    delete curve;
    shownOn_->UpdateLegend();
    DeferredReplot(*shownOn_);
  }
  curve = nullptr;
}

}  // namespace carrier
