#include "window/views/validity_zones.h"

#include <algorithm>

#include <qwt_plot_textlabel.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_map.h>
#include <qwt_text.h>
#include <QColor>
#include <QFont>
#include <QPainter>

#include "simulation/analysis/boltzmann_validity.h"
#include "window/charts/chart_look.h"
#include "window/charts/deferred_replot.h"

namespace carrier {

namespace {

// A shaded band of temperatures over the whole height of the canvas. Qwt's own
// zone clips its rectangle to the paint device's window in device pixels, which
// a renderer that scales the painter (an SVG at another resolution than the
// screen's) cuts short: the band stopped near 688 K instead of 700 K.
class ShadedTemperatures : public QwtPlotZoneItem {
 public:
  void draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap&, const QRectF& canvasRect) const override {
    const QwtInterval range = interval().normalized();
    const double x1 = xMap.transform(range.minValue()), x2 = xMap.transform(range.maxValue());
    const QRectF band =
        QRectF(QPointF(std::min(x1, x2), canvasRect.top()), QPointF(std::max(x1, x2), canvasRect.bottom()))
            .intersected(canvasRect);
    if (!band.isEmpty()) painter->fillRect(band, brush());
  }
};

}  // namespace

ValidityZones::ValidityZones(QwtPlot& efChart) : chart_(efChart), note_(new QwtPlotTextLabel()) {
  SetNote(false);
  note_->setMargin(4);
  note_->setVisible(false);
  note_->attach(&chart_);
}

void ValidityZones::SetNote(bool unmetBalance) {
  QFont font = ChartNoteFont();
  font.setPixelSize(11);
  QString words = tr("網掛け: EF がバンド端から 3kT 以内 (ボルツマン近似が不正確)");
  if (unmetBalance) words = tr("赤: 電荷中性が満たされていない温度") + QStringLiteral("\n") + words;
  QwtText text(words);
  text.setFont(font);
  text.setColor(QColor(60, 60, 60));
  text.setRenderFlags(Qt::AlignBottom | Qt::AlignRight);
  note_->setText(text);
}

void ValidityZones::Show(const SimulationState& s) {
  for (QwtPlotZoneItem* zone : zones_) {
    zone->detach();
    delete zone;
  }
  zones_.clear();
  for (const TemperatureRange& r : BoltzmannInvalidRanges(s)) {
    auto* zone = new ShadedTemperatures();
    zone->setTitle(r.edge == NearBandEdge::kConduction ? tr("Ec から 3kT 以内") : tr("Ev から 3kT 以内"));
    zone->setOrientation(Qt::Vertical);
    // A run of a single record still gets a visible sliver: half a step either side.
    zone->setInterval(r.Tstart - 0.05, r.Tend + 0.05);
    const QColor colour = r.edge == NearBandEdge::kConduction ? QColor(0, 90, 255, 45) : QColor(255, 140, 0, 55);
    zone->setBrush(colour);
    zone->setPen(QPen(Qt::NoPen));
    zone->attach(&chart_);
    zones_.push_back(zone);
  }
  // Records the solver could not make neutral: over the shading, in red.
  for (const auto& span : s.unmetBalance.spans) {
    auto* zone = new ShadedTemperatures();
    zone->setTitle(tr("電荷中性が満たされていない"));
    zone->setOrientation(Qt::Vertical);
    zone->setInterval(span.first - 0.05, span.second + 0.05);
    zone->setBrush(QColor(220, 0, 0, 60));
    zone->setPen(QPen(Qt::NoPen));
    zone->setZ(zone->z() + 1);
    zone->attach(&chart_);
    zones_.push_back(zone);
  }
  SetNote(s.unmetBalance.Any());
  note_->setVisible(!zones_.empty());
  DeferredReplot(chart_);
}

}  // namespace carrier
