#include "window/series_chart.h"
#include <algorithm>

#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPen>
#include <qwt_plot_curve.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_map.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include "window/axis_labels.h"
#include "window/chart_readout.h"
#include "window/number_locale.h"
#include "simulation/state.h"
namespace carrier {

namespace {

// The zoomer of a chart. Qwt 6.1 turns the dragged rectangle into a QRectF with
// its upper edge as origin and the height as a difference, which on a logarithmic
// axis spanning decades rounds the lower edge to zero; here the lower edge is the
// origin, kept exactly. Qwt's widening of a tiny rectangle to a fraction of the
// whole range is kept on linear axes only, where it means something.
class ChartZoomer : public QwtPlotZoomer {
 public:
  ChartZoomer(QWidget* canvas, bool logarithmicLeftAxis)
      : QwtPlotZoomer(canvas, false), logarithmicLeftAxis_(logarithmicLeftAxis) {}

 protected:
  bool end(bool ok) override {
    // The picker's own end (selection and signals), not the zoomer's conversion.
    if (!QwtPlotPicker::end(ok) || plot() == nullptr) return false;
    const QPolygon& drawn = selection();
    if (drawn.count() < 2) return false;
    const QRect r = QRect(drawn.first(), drawn.last()).normalized();
    const QwtScaleMap xMap = plot()->canvasMap(xAxis());
    const QwtScaleMap yMap = plot()->canvasMap(yAxis());
    const double x1 = xMap.invTransform(r.left()), x2 = xMap.invTransform(r.right());
    const double y1 = yMap.invTransform(r.top()), y2 = yMap.invTransform(r.bottom());
    QRectF area(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    const QRectF base = zoomBase();
    const double minWidth = base.width() / 1e4;
    if (area.width() < minWidth) {
      const double mid = area.center().x();
      area.setLeft(mid - minWidth / 2);
      area.setRight(mid + minWidth / 2);
    }
    const double minHeight = base.height() / 1e4;
    if (!logarithmicLeftAxis_ && area.height() < minHeight) {
      const double mid = area.center().y();
      area.setTop(mid - minHeight / 2);
      area.setBottom(mid + minHeight / 2);
    }
    zoom(area);
    return true;
  }

 private:
  bool logarithmicLeftAxis_;
};

}  // namespace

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

QFont ChartAxisFont() {
  QFont axisFont(QStringLiteral("ＭＳ Ｐ明朝"));
  axisFont.setPixelSize(12);
  return axisFont;
}

void ApplyChartLook(QwtPlot& plot, const QString& title, const QString& leftAxisTitle,
                    AxisLabelDraw::Style leftAxisStyle, const QLocale& locale) {
  plot.setAutoReplot(false);
  QFont titleFont(QStringLiteral("ＭＳ Ｐゴシック"));
  titleFont.setPixelSize(14);
  titleFont.setBold(true);
  QwtText titleText(title);
  titleText.setFont(titleFont);
  plot.setTitle(titleText);

  // The plot area has no fill of its own.
  plot.setCanvasBackground(plot.palette().brush(QPalette::Window));

  const QFont axisFont = ChartAxisFont();
  const struct {
    int axis;
    QString title;
    AxisLabelDraw::Style style;
  } axes[] = {
      {QwtPlot::xBottom, QStringLiteral("T[K]"), AxisLabelDraw::Style::Grouped},
      {QwtPlot::yLeft, leftAxisTitle, leftAxisStyle},
  };
  for (const auto& a : axes) {
    QwtText axisTitle(a.title);
    axisTitle.setFont(axisFont);
    axisTitle.setColor(Qt::black);
    plot.setAxisTitle(a.axis, axisTitle);
    plot.setAxisFont(a.axis, axisFont);
    plot.setAxisScaleDraw(a.axis, new AxisLabelDraw(a.style, locale));
    QPalette black = plot.axisWidget(a.axis)->palette();
    black.setColor(QPalette::Text, Qt::black);
    black.setColor(QPalette::WindowText, Qt::black);
    plot.axisWidget(a.axis)->setPalette(black);
  }
}

SeriesChart::SeriesChart(const QString& title, const QString& leftAxisTitle, bool logarithmicLeftAxis,
                         const QLocale& locale, QWidget* parent)
    : QwtPlot(parent),
      data_(new SeriesPointsData(logarithmicLeftAxis ? this : nullptr)),
      series_(*this),
      decimalSeparator_(DecimalSeparator(locale)) {
  ApplyChartLook(*this, title, leftAxisTitle,
                 logarithmicLeftAxis ? AxisLabelDraw::Style::Scientific : AxisLabelDraw::Style::Grouped, locale);
  if (logarithmicLeftAxis) setAxisScaleEngine(yLeft, new QwtLogScaleEngine(10));

  auto* curve = new QwtPlotCurve();
  curve->setStyle(QwtPlotCurve::Lines);
  curve->setPen(QPen(Qt::red));
  curve->setData(data_);
  curve->attach(this);

  // "nT[cm^-3]" names the quantity and its unit for the read-out.
  const int bracket = leftAxisTitle.indexOf(QLatin1Char('['));
  quantity_ = leftAxisTitle.left(bracket).toStdString();
  if (bracket >= 0) unit_ = leftAxisTitle.mid(bracket + 1).remove(QLatin1Char(']')).toStdString();

  zoomer_ = new ChartZoomer(canvas(), logarithmicLeftAxis);
  zoomer_->setTrackerMode(QwtPicker::AlwaysOff);  // the read-out names the point instead
  zoomer_->setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ControlModifier);
  zoomer_->setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton);
  panner_ = new QwtPlotPanner(canvas());
  panner_->setMouseButton(Qt::MiddleButton);
  connect(panner_, &QwtPanner::panned, this, &SeriesChart::KeepPannedView);

  canvas()->setMouseTracking(true);
  canvas()->installEventFilter(this);
}

void SeriesChart::ResetZoom() { FollowData(); }

void SeriesChart::FollowData() {
  setAxisAutoScale(xBottom, true);
  setAxisAutoScale(yLeft, true);
  replot();
  zoomer_->setZoomBase(false);
}

// A panned view goes on the zoom stack, so that a right click steps back to the
// view before the pan and Ctrl with a right click to the whole data.
void SeriesChart::KeepPannedView() {
  const QwtScaleDiv& x = axisScaleDiv(xBottom);
  const QwtScaleDiv& y = axisScaleDiv(yLeft);
  zoomer_->zoom(QRectF(QPointF(x.lowerBound(), y.lowerBound()), QPointF(x.upperBound(), y.upperBound())));
}

QString SeriesChart::ReadOutAt(const QPoint& canvasPosition) const {
  const std::size_t i = NearestPointIndex(Points().points(), invTransform(xBottom, canvasPosition.x()));
  if (i == kNoPoint) return QString();
  return QString::fromStdString(ReadOutText(Points()[i], quantity_, unit_, decimalSeparator_));
}

bool SeriesChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == canvas()) {
    if (event->type() == QEvent::MouseMove)
      emit readOutChanged(ReadOutAt(static_cast<QMouseEvent*>(event)->pos()));
    else if (event->type() == QEvent::Leave)
      emit readOutChanged(QString());
  }
  return QwtPlot::eventFilter(watched, event);
}

void SeriesChart::MarkForReplot() {
  if (replotPending_) return;
  replotPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        replotPending_ = false;
        FollowData();
      },
      Qt::QueuedConnection);
}

}  // namespace carrier
