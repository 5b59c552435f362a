/*
 * Gives a plot its fonts, titles, colours and number labels. ApplyChartLook sets the title and
 * canvas, then runs the bottom and left axes through one loop, where each gets its own
 * AxisLabelDraw; Qwt later calls that object's label() for the tick values. The separators are
 * fixed when the object is made, so a new locale needs a new call.
 */
#include "window/chart_look.h"

#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <QPen>

#include "simulation/views/axis_labels.h"
#include "window/number_locale.h"

namespace carrier {

AxisLabelDraw::AxisLabelDraw(Style style, const QLocale& locale)
    : style_(style), decimalPoint_(DecimalPointText(locale)), groupSeparator_(GroupSeparatorText(locale)) {}

QwtText AxisLabelDraw::label(double value) const {
  const std::string text = style_ == Style::Scientific ? FormatScientificLabel(value, decimalPoint_)
                                                       : FormatGroupedLabel(value, decimalPoint_, groupSeparator_);
  return QwtText(QString::fromStdString(text));
}

QFont ChartAxisFont() {
  QFont axisFont(QStringLiteral("ＭＳ Ｐ明朝"));
  axisFont.setPixelSize(12);
  return axisFont;
}

void ApplyChartLook(QwtPlot& plot, const QString& title, const QString& leftAxisTitle,
                    AxisLabelDraw::Style leftAxisStyle, const QLocale& locale) {
  // Changes to the plot are not drawn by themselves from here on; whoever changes data or scales
  // must call replot().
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
    // The plot takes ownership of the scale draw and deletes the one it replaces.
    plot.setAxisScaleDraw(a.axis, new AxisLabelDraw(a.style, locale));
    QPalette black = plot.axisWidget(a.axis)->palette();
    // Qwt draws tick labels with Text and the backbone and ticks with WindowText.
    black.setColor(QPalette::Text, Qt::black);
    black.setColor(QPalette::WindowText, Qt::black);
    plot.axisWidget(a.axis)->setPalette(black);
  }
}

}  // namespace carrier
