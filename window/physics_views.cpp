#include "window/physics_views.h"
#include "window/canvas_read_out.h"

#include <algorithm>

#include <qwt_curve_fitter.h>
#include <qwt_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_textlabel.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QVector>

#include "simulation/analysis/arrhenius_fit.h"
#include "simulation/analysis/boltzmann_validity.h"
#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "simulation/text_formats.h"
#include "simulation/views/chart_readout.h"
#include "window/chart_look.h"
#include "window/chart_zoom.h"
#include "window/deep_log_scale.h"
#include "window/deferred_replot.h"
#include "window/number_locale.h"
#include "window/series_chart.h"

namespace carrier {

namespace {

QPen Pen(const QColor& colour, qreal width = 1.5, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, width, style);
  pen.setCosmetic(true);
  return pen;
}

// Donors in blues, acceptors in greens: the first species solid, the second dashed.
QPen SpeciesPen(const DopantSpecies& species) {
  const bool second = species.number == 2;
  const QColor colour = species.donor ? (second ? QColor(0, 150, 220) : QColor(0, 0, 200))
                                      : (second ? QColor(120, 170, 0) : QColor(0, 130, 0));
  return Pen(colour, 1.5, second ? Qt::DashLine : Qt::SolidLine);
}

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

std::vector<StyledCurve> IonisationStyledCurves(const SimulationState& s, bool neutral) {
  std::vector<LabelledCurve> fractions = IonisedFractionCurves(s, neutral);
  // No records, no curves: an empty legend would say otherwise.
  if (fractions.empty() || fractions.front().points.empty()) return {};
  std::vector<StyledCurve> curves;
  curves.reserve(fractions.size());
  for (LabelledCurve& c : fractions)
    curves.push_back({QString::fromStdString(c.label), std::move(c.points), SpeciesPen(c.species)});
  return curves;
}

QPen LevelPen(const std::string& name, const DopantSpecies& species) {
  if (species.number != 0) {
    QPen pen = SpeciesPen(species);
    pen.setStyle(Qt::DashLine);
    return pen;
  }
  if (name == "EF") return Pen(Qt::red, 2);
  if (name == "Ei") return Pen(Qt::darkGray, 1.5, Qt::DashDotLine);
  return Pen(Qt::black, 2);
}

std::vector<StyledCurve> EnergyLevelStyledCurves(const SimulationState& s) {
  EnergyLevelCurves levels = ComputeEnergyLevelCurves(s);
  if (levels.EF.empty()) return {};
  std::vector<StyledCurve> curves;
  curves.push_back({QStringLiteral("Ec"), std::move(levels.Ec), LevelPen("Ec", {})});
  for (LabelledCurve& c : levels.dopantLevels)
    curves.push_back({QString::fromStdString(c.label), std::move(c.points), LevelPen(c.label, c.species)});
  curves.push_back({QStringLiteral("EF"), std::move(levels.EF), LevelPen("EF", {})});
  curves.push_back({QStringLiteral("Ei"), std::move(levels.Ei), LevelPen("Ei", {})});
  curves.push_back({QStringLiteral("Ev"), std::move(levels.Ev), LevelPen("Ev", {})});
  return curves;
}

PhysicsChart::PhysicsChart(const QString& title, const QString& leftAxisTitle, const QLocale& locale, QWidget* parent)
    : QwtPlot(parent), decimalSeparator_(DecimalSeparator(locale)) {
  ApplyChartLook(*this, title, leftAxisTitle, AxisLabelDraw::Style::Grouped, locale);
  // "E[eV]": every value of the read-out is in eV.
  const int bracket = leftAxisTitle.indexOf(QLatin1Char('['));
  if (bracket >= 0) unit_ = leftAxisTitle.mid(bracket + 1).remove(QLatin1Char(']')).toStdString();
  auto* legend = new QwtLegend();
  legend->setFont(ChartAxisFont());
  insertLegend(legend, BottomLegend);

  zoomer_ = InstallChartNavigation(*this, false);
  new CanvasReadOut(
      *canvas(), [this](const QPoint& at) { return ReadOutAt(at); },
      [this](const QString& text) { emit readOutChanged(text); });
}

void PhysicsChart::ResetZoom() { FollowData(); }

void PhysicsChart::FollowData() {
  setAxisAutoScale(xBottom, true);
  if (fixedStep_ > 0)
    setAxisScale(yLeft, fixedLow_, fixedHigh_, fixedStep_);
  else
    setAxisAutoScale(yLeft, true);
  replot();
  zoomer_->setZoomBase(false);
}

void PhysicsChart::SetFixedLeftScale(double low, double high, double step) {
  fixedLow_ = low;
  fixedHigh_ = high;
  fixedStep_ = step;
  FollowData();
}

void PhysicsChart::SetLogarithmicLeftAxis(bool on, const QString& title) {
  logarithmic_ = on;
  if (on)
    setAxisScaleEngine(yLeft, new DeepLogScaleEngine());
  else
    setAxisScaleEngine(yLeft, new QwtLinearScaleEngine());
  setAxisScaleDraw(yLeft,
                   new AxisLabelDraw(on ? AxisLabelDraw::Style::Scientific : AxisLabelDraw::Style::Grouped, QLocale()));
  QwtText t = axisTitle(yLeft);
  t.setText(title);
  setAxisTitle(yLeft, t);
  FollowData();
}

QString PhysicsChart::ReadOutAt(const QPoint& canvasPosition) const {
  if (!readOutEnabled_ || points_.empty() || points_.front().empty()) return QString();
  const double T = invTransform(xBottom, canvasPosition.x());
  const std::size_t i = NearestPointIndex(points_.front(), T);
  if (i == kNoPoint) return QString();
  const ChartPoint& at = points_.front()[i];
  const std::string unit = unit_.empty() ? "" : " " + unit_;
  std::string text = ReadOutText(at, curves_.front()->title().text().toStdString(), unit_, decimalSeparator_);
  if (unit_.empty()) text.pop_back();  // the space before a unit there is not
  for (std::size_t k = 1; k < points_.size(); ++k) {
    const std::size_t j = NearestPointIndex(points_[k], at.x);
    if (j == kNoPoint) continue;
    text += "   " + curves_[k]->title().text().toStdString() + " = " +
            FormatSignificant(points_[k][j].y, 6, decimalSeparator_) + unit;
  }
  return QString::fromStdString(text);
}

void PhysicsChart::ShowCurves(const std::vector<StyledCurve>& curves) {
  for (QwtPlotCurve* curve : curves_) {
    curve->detach();
    delete curve;
  }
  curves_.clear();
  points_.clear();
  for (const StyledCurve& c : curves) {
    points_.push_back(c.points);
    QVector<QPointF> samples;
    samples.reserve(static_cast<int>(c.points.size()));
    for (const ChartPoint& p : c.points) {
      // A share that underflowed to 0 has no place on a logarithmic axis: a gap, not a false edge.
      if (logarithmic_ && !(p.y > 0)) continue;
      samples.append(QPointF(p.x, p.y));
    }
    auto* curve = new QwtPlotCurve(c.title);
    curve->setPen(c.pen);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    if (c.pen.style() != Qt::SolidLine) {
      // Qwt draws long lines in short pieces, each starting the dash pattern
      // afresh: thinned to the points that matter on screen (within half a
      // pixel), a dashed line shows its dashes.
      curve->setCurveAttribute(QwtPlotCurve::Fitted);
      curve->setCurveFitter(new QwtWeedingCurveFitter(0.5));
    }
    curve->setSamples(samples);
    if (c.reference) curve->setZ(curve->z() - 1);
    curve->attach(this);
    curves_.push_back(curve);
  }
  // An empty legend hides itself and then asks for no room when entries come
  // back: lay the plot out again whenever the curves change.
  updateLayout();
  FollowData();
}

ValidityZones::ValidityZones(QwtPlot& efChart) : chart_(efChart), note_(new QwtPlotTextLabel()) {
  SetNote(false);
  note_->setMargin(4);
  note_->setVisible(false);
  note_->attach(&chart_);
}

void ValidityZones::SetNote(bool unmetBalance) {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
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
