#pragma once
// The look every chart of the window shares, and its axis labels in the user's
// separators.
#include <string>

#include <qwt_plot.h>
#include <qwt_scale_draw.h>
#include <qwt_text.h>
#include <QFont>
#include <QLocale>
#include <QString>

namespace carrier {

class AxisLabelDraw : public QwtScaleDraw {
 public:
  enum class Style { Grouped, Scientific };  // "#,##0.###" / "0.###E+"
  AxisLabelDraw(Style style, const QLocale& locale);
  QwtText label(double value) const override;

 private:
  Style style_;
  std::string decimalPoint_;
  std::string groupSeparator_;
};

// The look every chart of the window shares: titles, fonts, black axes, label
// formats, no fill, and no replot per change.
QFont ChartAxisFont();
// Chart titles and the notes on a chart (12 px; a title sets its own size).
QFont ChartNoteFont();
void ApplyChartLook(QwtPlot& plot, const QString& title, const QString& leftAxisTitle,
                    AxisLabelDraw::Style leftAxisStyle, const QLocale& locale);

// The most of a chart's height its legend may take: more entries scroll inside
// it, and the plot keeps the rest.
inline constexpr double kLegendShare = 0.25;
// A legend below the chart, in columns as its width allows; with `shown` false
// none (View menu), the curves' entries kept for when it comes back.
void ShowChartLegend(QwtPlot& plot, bool shown);

}  // namespace carrier
