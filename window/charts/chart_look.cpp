#include "window/charts/chart_look.h"

#include <qwt_legend.h>

#include <cmath>

#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <QPen>

#include "simulation/views/axis_labels.h"
#include "window/app/language.h"
#include "window/app/number_locale.h"

namespace carrier {

AxisLabelDraw::AxisLabelDraw(Style style, const QLocale& locale)
    : style_(style), decimalPoint_(DecimalPointText(locale)), groupSeparator_(GroupSeparatorText(locale)) {}

QwtText AxisLabelDraw::label(double value) const {
  if (style_ == Style::Scientific) return QwtText(QString::fromStdString(FormatScientificLabel(value, decimalPoint_)));
  // A zoom into a small range gets the digits its ticks need; a whole axis keeps three.
  const QList<double> ticks = scaleDiv().ticks(QwtScaleDiv::MajorTick);
  double step = 0;
  for (int i = 1; i < ticks.size(); ++i) {
    const double d = std::fabs(ticks[i] - ticks[i - 1]);
    if (d > 0 && (step == 0 || d < step)) step = d;
  }
  return QwtText(
      QString::fromStdString(FormatGroupedLabel(value, decimalPoint_, groupSeparator_, LabelDecimals(step))));
}

QFont ChartAxisFont() {
  // The window's Mincho beside Japanese text; in English a sans font, as the
  // window's own texts are (Japanese glyphs, as in a file name, fall back).
  QFont axisFont;
  if (InstalledLanguage() == InterfaceLanguage::kEnglish)
    axisFont.setFamilies(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("IPAPGothic")});
  else
    axisFont.setFamily(QStringLiteral("ＭＳ Ｐ明朝"));
  axisFont.setPixelSize(12);
  return axisFont;
}

QFont ChartNoteFont() {
  // The window's Gothic beside Japanese text; in English the sans of the axes.
  QFont font;
  if (InstalledLanguage() == InterfaceLanguage::kEnglish)
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("IPAPGothic")});
  else
    font.setFamily(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  return font;
}

void ApplyChartLook(QwtPlot& plot, const QString& title, const QString& leftAxisTitle,
                    AxisLabelDraw::Style leftAxisStyle, const QLocale& locale) {
  plot.setAutoReplot(false);
  QFont titleFont = ChartNoteFont();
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

void ShowChartLegend(QwtPlot& plot, bool shown) {
  if (!shown) {
    if (plot.legend() != nullptr) plot.insertLegend(nullptr);
    return;
  }
  if (plot.legend() != nullptr) return;
  auto* legend = new QwtLegend();
  legend->setFont(ChartAxisFont());
  plot.insertLegend(legend, QwtPlot::BottomLegend, kLegendShare);
}

}  // namespace carrier
