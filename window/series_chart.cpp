#include "series_chart.h"

#include <algorithm>

#include <QFont>
#include <QPen>
#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include "axis_labels.h"
#include "number_locale.h"
#include "state.h"

namespace carrier {

AxisLabelDraw::AxisLabelDraw(Style style, const QLocale& locale)
    : style_(style), decimalPoint_(DecimalPointText(locale)), groupSeparator_(GroupSeparatorText(locale)) {}

QwtText AxisLabelDraw::label(double value) const {
  const std::string text = style_ == Style::Scientific ? FormatScientificLabel(value, decimalPoint_)
                                                       : FormatGroupedLabel(value, decimalPoint_, groupSeparator_);
  return QwtText(QString::fromStdString(text));
}

SeriesPointsData::SeriesPointsData(const QwtPlot* logAxisPlot) : logAxisPlot_(logAxisPlot) {
  points_.Reserve(kTableCapacity);
}

QPointF SeriesPointsData::sample(std::size_t i) const {
  const ChartPoint& p = points_[i];
  if (logAxisPlot_ != nullptr) {
    const double lowerEdge = logAxisPlot_->axisScaleDiv(QwtPlot::yLeft).lowerBound();
    if (!(p.y >= lowerEdge)) return QPointF(p.x, lowerEdge);
  }
  return QPointF(p.x, p.y);
}

QRectF SeriesPointsData::boundingRect() const {
  if (!haveX_) return QRectF(0.0, 0.0, -1.0, -1.0);  // invalid: nothing to scale to
  // A logarithmic series with nothing above zero still needs a range to draw
  // its points on the lower edge of.
  const double bottom = haveY_ ? yMin_ : 1.0;
  const double top = haveY_ ? yMax_ : 1.0;
  return QRectF(QPointF(xMin_, bottom), QPointF(xMax_, top));
}

int SeriesPointsData::Append(double x, double y) {
  xMin_ = haveX_ ? std::min(xMin_, x) : x;
  xMax_ = haveX_ ? std::max(xMax_, x) : x;
  haveX_ = true;
  if (logAxisPlot_ == nullptr || y > 0) {
    yMin_ = haveY_ ? std::min(yMin_, y) : y;
    yMax_ = haveY_ ? std::max(yMax_, y) : y;
    haveY_ = true;
  }
  return points_.Append(x, y);
}

void SeriesPointsData::Clear() {
  points_.Clear();
  haveX_ = haveY_ = false;
}

void SeriesChart::Series::ClearPoints() {
  chart_.data_->Clear();
  chart_.MarkForReplot();
}

int SeriesChart::Series::AppendPoint(double x, double y) {
  const int index = chart_.data_->Append(x, y);
  chart_.MarkForReplot();
  return index;
}

SeriesChart::SeriesChart(const QString& title, const QString& leftAxisTitle, bool logarithmicLeftAxis,
                         const QLocale& locale, QWidget* parent)
    : QwtPlot(parent), data_(new SeriesPointsData(logarithmicLeftAxis ? this : nullptr)), series_(*this) {
  setAutoReplot(false);

  QFont titleFont(QStringLiteral("ＭＳ Ｐゴシック"));
  titleFont.setPixelSize(14);
  titleFont.setBold(true);
  QwtText titleText(title);
  titleText.setFont(titleFont);
  setTitle(titleText);

  // The plot area has no fill of its own.
  setCanvasBackground(palette().brush(QPalette::Window));

  QFont axisFont(QStringLiteral("ＭＳ Ｐ明朝"));
  axisFont.setPixelSize(12);
  const struct {
    int axis;
    QString title;
    AxisLabelDraw::Style style;
  } axes[] = {
      {xBottom, QStringLiteral("T[K]"), AxisLabelDraw::Style::Grouped},
      {yLeft, leftAxisTitle,
       logarithmicLeftAxis ? AxisLabelDraw::Style::Scientific : AxisLabelDraw::Style::Grouped},
  };
  for (const auto& a : axes) {
    QwtText axisTitle(a.title);
    axisTitle.setFont(axisFont);
    axisTitle.setColor(Qt::black);
    setAxisTitle(a.axis, axisTitle);
    setAxisFont(a.axis, axisFont);
    setAxisScaleDraw(a.axis, new AxisLabelDraw(a.style, locale));
    QPalette black = axisWidget(a.axis)->palette();
    black.setColor(QPalette::Text, Qt::black);
    black.setColor(QPalette::WindowText, Qt::black);
    axisWidget(a.axis)->setPalette(black);
  }
  if (logarithmicLeftAxis) setAxisScaleEngine(yLeft, new QwtLogScaleEngine(10));

  auto* curve = new QwtPlotCurve();
  curve->setStyle(QwtPlotCurve::Lines);
  curve->setPen(QPen(Qt::red));
  curve->setData(data_);
  curve->attach(this);
}

void SeriesChart::MarkForReplot() {
  if (replotPending_) return;
  replotPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        replotPending_ = false;
        replot();
      },
      Qt::QueuedConnection);
}

}  // namespace carrier
