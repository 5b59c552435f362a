/*
 * Fits a straight line to the logarithm of a density against 1/T over a temperature range and
 * shows the activation energy from its slope on the chart. A Shift drag in the picker, or a direct
 * call, ends in FitRange, which stores range, fit and line points before ShowFit draws them. The
 * stored range outlives the drag, so new results, another power of T or a switch to measured
 * points repeat the fit over the same kelvins. Switching the mode on or off discards the range and
 * changes the axis between T and 1000/T.
 */
#include "window/views/arrhenius_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_picker.h>
#include <qwt_plot_textlabel.h>
#include <qwt_text.h>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QVector>

#include "window/charts/chart_look.h"
#include "window/charts/deferred_replot.h"
#include "window/charts/reciprocal_axis.h"

namespace carrier {

namespace {

QString Kelvin(double T) { return QLocale().toString(T, 'f', 1); }

}  // namespace

// Shift and a left drag marks a band of temperatures over the whole height of the
// plot; the zoomer's plain left drag and the panner's middle drag stay as they are.
class RangePicker : public QwtPlotPicker {
 public:
  explicit RangePicker(QWidget* canvas)
      : QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::UserRubberBand, QwtPicker::AlwaysOff, canvas) {
    // The drag machine keeps two points, the press and the current position, which Band turns into
    // a strip.
    setStateMachine(new QwtPickerDragRectMachine());
    setMousePattern(QwtEventPattern::MouseSelect1, Qt::LeftButton, Qt::ShiftModifier);
    setRubberBandPen(QPen(QColor(0, 0, 200), 1));
  }

 protected:
  void drawRubberBand(QPainter* painter) const override {
    const QRect band = Band();
    if (band.isEmpty()) return;
    painter->fillRect(band, QColor(0, 0, 200, 40));
    // An outline drawn with a one pixel pen reaches one pixel past its rectangle, so it is pulled
    // in to stay within the mask.
    painter->drawRect(band.adjusted(0, 0, -1, -1));
  }
  QRegion rubberBandMask() const override { return QRegion(Band()); }

 private:
  QRect Band() const {
    const QPolygon& points = pickedPoints();
    // Before a drag has begun there are no two corners; the empty rectangle makes both the drawing
    // and the mask empty.
    if (points.size() < 2) return QRect();
    const QRect area = pickArea().boundingRect().toRect();
    const int left = std::min(points.first().x(), points.last().x());
    const int right = std::max(points.first().x(), points.last().x());
    return QRect(QPoint(left, area.top()), QPoint(right, area.bottom()));
  }
};

// The chart owns what is made here: the view is its child, the picker belongs to its canvas, and
// attached plot items are deleted with the plot.
ArrheniusView::ArrheniusView(SeriesChart& chart, QString densityName)
    : QObject(&chart),
      chart_(chart),
      densityName_(std::move(densityName)),
      fitLine_(new QwtPlotCurve(tr("近似直線"))),
      label_(new QwtPlotTextLabel()),
      picker_(new RangePicker(chart.canvas())) {
  QPen linePen(QColor(0, 0, 200), 2);
  linePen.setCosmetic(true);
  fitLine_->setPen(linePen);
  fitLine_->setZ(fitLine_->z() + 1);  // over the red line
  // The fitted line must not widen the automatic scales, which follow the chart's other curves.
  fitLine_->setItemAttribute(QwtPlotItem::AutoScale, false);
  fitLine_->attach(&chart_);
  label_->setMargin(6);
  label_->setZ(fitLine_->z() + 1);
  label_->setVisible(false);
  label_->attach(&chart_);

  picker_->setEnabled(false);
  // The signal is overloaded for points, rectangles and polygons; the drag machine selects a
  // rectangle.
  connect(picker_, qOverload<const QRectF&>(&QwtPlotPicker::selected), this, &ArrheniusView::RangeSelected);
}

void ArrheniusView::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  range_.reset();
  fit_ = ArrheniusFit();
  ShowFit();
  picker_->setEnabled(on);
  SetReciprocalTemperatureAxis(chart_, on);
}

// Measured points are used only when chosen and present; otherwise the fit falls back to the
// chart's own curve. The reference points into live data, so it must not be kept across a change
// of either.
const std::vector<ChartPoint>& ArrheniusView::FittedPoints() const {
  return fitsMeasured_ && !measured_.empty() ? measured_ : chart_.Points().points();
}

void ArrheniusView::SetMeasuredPoints(std::vector<ChartPoint> points) {
  measured_ = std::move(points);
  if (fitsMeasured_) ResultsChanged();
}

void ArrheniusView::SetFitsMeasured(bool measured) {
  if (measured == fitsMeasured_) return;
  fitsMeasured_ = measured;
  ResultsChanged();
}

void ArrheniusView::FitRange(double T1, double T2) {
  // The ends may come in either order: 400 and 300 are stored as 300 to 400.
  range_ = std::make_pair(std::min(T1, T2), std::max(T1, T2));
  const std::vector<ChartPoint>& points = FittedPoints();
  fit_ = FitArrhenius(points, range_->first, range_->second, constants_, power_);
  linePoints_ = ArrheniusFitLine(fit_, points, range_->first, range_->second);
  ShowFit();
  DeferredReplot(chart_);
}

void ArrheniusView::SetTemperaturePower(double power) {
  if (power == power_) return;
  power_ = power;
  // With no range there is nothing to fit again, but the label is still rebuilt.
  if (range_) {
    FitRange(range_->first, range_->second);
  } else {
    ShowFit();
    DeferredReplot(chart_);
  }
}

void ArrheniusView::ResultsChanged() {
  if (!range_) return;
  // Without points the range is forgotten too, so later results are not fitted until a range is
  // chosen again.
  if (FittedPoints().empty()) {
    range_.reset();
    fit_ = ArrheniusFit();
    ShowFit();
    DeferredReplot(chart_);
    return;
  }
  FitRange(range_->first, range_->second);
}

QString ArrheniusView::LabelText() const {
  // FitRange does not ask whether the mode is on, so a range set by a call gets its label even
  // when it is off.
  if (!enabled_ && !range_) return QString();
  if (!range_) return tr("Shift+ドラッグで近似する温度範囲を選びます");
  const QString span = tr("%1～%2 K").arg(Kelvin(range_->first), Kelvin(range_->second));
  switch (fit_.status) {
    case ArrheniusFitStatus::kFitted: {
      const QLocale locale;
      // Two points determine the line exactly and leave no scatter to estimate an error from,
      // hence the separate wording.
      const QString error =
          std::isfinite(fit_.activationEnergyStandardErrorMeV)
              ? tr("標準誤差 %1 meV").arg(locale.toString(fit_.activationEnergyStandardErrorMeV, 'g', 2))
              : tr("標準誤差なし: 2 点");
      // The temperatures are those of the points really used, which can lie inside the chosen
      // range. The reciprocals swap ends to stay ascending: 300 to 400 K reads 1000/T = 2.500 to
      // 3.333.
      const QString used =
          tr("%1～%2 K (1000/T = %3～%4), %5 点")
              .arg(Kelvin(fit_.lowestT), Kelvin(fit_.highestT), locale.toString(1000 / fit_.highestT, 'f', 3),
                   locale.toString(1000 / fit_.lowestT, 'f', 3))
              .arg(fit_.pointCount);
      return tr("活性化エネルギー %1 meV (%2)\n%3 の 1/T に対する傾き × k/q\n%4\n%5")
          .arg(locale.toString(fit_.activationEnergyMeV, 'f', 1), error, FittedQuantity(), used, Meaning());
    }
    case ArrheniusFitStatus::kTooFewPoints:
      return tr("%1: 近似できる点が足りません").arg(span);
    case ArrheniusFitStatus::kNoTemperatureSpread:
      return tr("%1: 温度が一つしかありません").arg(span);
  }
  return QString();
}

QString ArrheniusView::FittedQuantity() const {
  const QString quantity = power_ == 0
                               ? QStringLiteral("ln(%1)").arg(densityName_)
                               : QStringLiteral("ln(%1/T^%2)")
                                     .arg(densityName_, power_ == 1.5 ? QStringLiteral("3/2") : QStringLiteral("3/4"));
  return fitsMeasured_ && !measured_.empty() ? tr("測定値の %1").arg(quantity) : quantity;
}

QString ArrheniusView::Meaning() const {
  // What the reading is in the regions where a straight line is expected.
  if (power_ == 1.5) return tr("真性域: Eg/2");
  // The holes' freeze-out is the acceptors'.
  if (power_ == 0.75)
    return densityName_ == QLatin1String("p") ? tr("補償のない凍結域: Ea/2 (補償ありなら Ea)")
                                              : tr("補償のない凍結域: Ed/2 (補償ありなら Ed)");
  // Undivided, a prefactor T^1.5 adds 3kT/2 to the slope's energy, about 39 meV at 300 K; dividing
  // by T^1.5 first removes it.
  return tr("状態密度の T 依存を含みます (真性域 Eg/2 + 3kT/2 など)");
}

void ArrheniusView::ShowFit() {
  const QString text = LabelText();
  QFont font = ChartNoteFont();
  font.setPixelSize(12);
  QwtText t(text);
  t.setFont(font);
  t.setColor(QColor(0, 0, 160));
  t.setRenderFlags(Qt::AlignTop | Qt::AlignRight);
  t.setBackgroundBrush(QColor(255, 255, 255, 210));
  label_->setText(t);
  label_->setVisible(!text.isEmpty());
  // A failed or discarded fit must not leave the previous line on the chart; empty samples erase
  // it.
  if (!fit_.fitted()) linePoints_.clear();
  QVector<QPointF> samples;
  for (const ChartPoint& p : linePoints_) samples.append(QPointF(p.x, p.y));
  fitLine_->setSamples(samples);
  chart_.UpdateLegend();
}

void ArrheniusView::RangeSelected(const QRectF& rect) {
  // In the plot's coordinates, which stay T under the 1000/T axis.
  FitRange(rect.left(), rect.right());
}

}  // namespace carrier
