// Working with the results in the real window, offscreen: zoom and pan, the cursor
// read-out and the progress bar of a long Run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qwt_plot_zoomer.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include "simulation/base/text_formats.h"
#include "simulation/views/chart_readout.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"
#include "tests/window/window_fakes.h"
#include "window/charts/series_chart.h"
#include "window/main_window/form1.h"
#include "window/views/result_views.h"

using carrier::ChartPoint;
using carrier::testing::BoxAnswerer;
using carrier::testing::Click;
using carrier::testing::Drag;
using carrier::testing::Mouse;
using carrier::testing::SameRecords;
using carrier::testing::ScriptedExport;
using carrier::testing::ScriptedPrompt;

namespace {

struct Range {
  double xLow, xHigh, yLow, yHigh;
  bool operator==(const Range& o) const {
    return xLow == o.xLow && xHigh == o.xHigh && yLow == o.yLow && yHigh == o.yHigh;
  }
};

Range ShownRange(const QwtPlot& chart) {
  const QwtScaleDiv& x = chart.axisScaleDiv(QwtPlot::xBottom);
  const QwtScaleDiv& y = chart.axisScaleDiv(QwtPlot::yLeft);
  return {x.lowerBound(), x.upperBound(), y.lowerBound(), y.upperBound()};
}

}  // namespace

class ChartToolsTest : public QObject, carrier::testing::ChartWindow {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void zoomThenResetGivesTheFullRange();
  void panStepsBackLikeAZoom();
  void newResultsBringBackTheWholeData();
  void readOutNamesTheNearestPoint_data();
  void readOutNamesTheNearestPoint();
  void statusBarLeavesTheControlsInPlace();
  void progressBarDuringALongRun();
  void logAxisReachesTheSmallestDensities();
  void zoomedAxisLabelsReadApart();
};

void ChartToolsTest::init() {
  ShowNewWindow();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void ChartToolsTest::cleanup() { form_.reset(); }

void ChartToolsTest::zoomThenResetGivesTheFullRange() {
  Run(*form_, 1);
  for (int page = 0; page < 3; ++page) {
    form_->PageControl1->setCurrentIndex(page);
    carrier::SeriesChart* chart = page == 0 ? form_->Chart1 : page == 1 ? form_->Chart2 : form_->Chart3;
    QWidget* canvas = chart->canvas();
    const Range full = ShownRange(*chart);
    QVERIFY(full.xLow <= 10 && full.xHigh >= 700);
    const std::vector<ChartPoint> points = chart->Points().points();

    // Two zooms into the middle of the canvas, then right clicks step back.
    const QRect area = canvas->rect();
    Drag(canvas, area.topLeft() + QPoint(area.width() / 4, area.height() / 4), area.center(), Qt::LeftButton);
    const Range once = ShownRange(*chart);
    QCOMPARE(chart->Zoomer()->zoomRectIndex(), 1u);
    QVERIFY(once.xLow > full.xLow && once.xHigh < full.xHigh && once.yLow > full.yLow && once.yHigh < full.yHigh);
    Drag(canvas, area.center(), area.bottomRight() - QPoint(area.width() / 4, area.height() / 4), Qt::LeftButton);
    const Range twice = ShownRange(*chart);
    QVERIFY(twice.xLow > once.xLow && twice.xHigh < once.xHigh);

    Click(canvas, area.center(), Qt::RightButton);
    QVERIFY(ShownRange(*chart) == once);
    Click(canvas, area.center(), Qt::RightButton);
    QVERIFY(ShownRange(*chart) == full);

    // Ctrl with a right click, and the menu entry, go back to everything at once.
    Drag(canvas, area.center(), area.bottomRight(), Qt::LeftButton);
    Drag(canvas, area.center(), area.bottomRight(), Qt::LeftButton);
    QCOMPARE(chart->Zoomer()->zoomRectIndex(), 2u);
    Click(canvas, area.center(), Qt::RightButton, Qt::ControlModifier);
    QVERIFY(ShownRange(*chart) == full);
    Drag(canvas, area.center(), area.bottomRight(), Qt::LeftButton);
    QVERIFY(!(ShownRange(*chart) == full));
    form_->ZoomReset1->trigger();
    QVERIFY(ShownRange(*chart) == full);
    QCOMPARE(chart->Zoomer()->zoomRectIndex(), 0u);

    // The points themselves never changed.
    QCOMPARE(chart->Points().size(), points.size());
    QVERIFY(std::equal(points.begin(), points.end(), chart->Points().points().begin(),
                       [](const ChartPoint& a, const ChartPoint& b) { return a.x == b.x && a.y == b.y; }));
  }
}

void ChartToolsTest::panStepsBackLikeAZoom() {
  Run(*form_, 1);
  carrier::SeriesChart* chart = form_->Chart1;
  QWidget* canvas = chart->canvas();
  const Range full = ShownRange(*chart);
  const QRect area = canvas->rect();
  Drag(canvas, area.topLeft() + QPoint(40, 40), area.center(), Qt::LeftButton);
  const Range zoomed = ShownRange(*chart);

  // A middle drag to the left moves the view to higher temperatures.
  Drag(canvas, area.center(), area.center() - QPoint(60, 0), Qt::MiddleButton);
  const Range panned = ShownRange(*chart);
  QVERIFY(panned.xLow > zoomed.xLow && panned.xHigh > zoomed.xHigh);
  QVERIFY(std::fabs((panned.xHigh - panned.xLow) - (zoomed.xHigh - zoomed.xLow)) < 1e-9 * full.xHigh);
  QCOMPARE(chart->Zoomer()->zoomRectIndex(), 2u);

  Click(canvas, area.center(), Qt::RightButton);
  QVERIFY(ShownRange(*chart) == zoomed);
  Drag(canvas, area.center(), area.center() + QPoint(30, 30), Qt::MiddleButton);
  Click(canvas, area.center(), Qt::RightButton, Qt::ControlModifier);
  QVERIFY(ShownRange(*chart) == full);
}

void ChartToolsTest::newResultsBringBackTheWholeData() {
  Run(*form_, 1);
  QWidget* canvas = form_->Chart2->canvas();
  Drag(canvas, QPoint(30, 30), QPoint(90, 90), Qt::LeftButton);
  const Range zoomed = ShownRange(*form_->Chart2);

  // Clear, then a Run with other values: the zoom is gone, the axes fit the new curve.
  form_->Button3->click();
  Run(*form_, 4);
  carrier::SeriesChart* chart = form_->Chart2;
  QCOMPARE(chart->Zoomer()->zoomRectIndex(), 0u);
  const Range shown = ShownRange(*chart);
  QVERIFY(!(shown == zoomed));
  QVERIFY(shown.xLow <= 10 && shown.xHigh >= 700);
  const auto& points = chart->Points().points();
  const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                               [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
  QVERIFY(shown.yLow <= std::max(low->y, 1e-100) && shown.yHigh >= high->y);
  QCOMPARE(chart->Zoomer()->zoomBase(), QRectF(QPointF(shown.xLow, shown.yLow), QPointF(shown.xHigh, shown.yHigh)));
  // The base follows the data: a zoom and a right click come back to it.
  Drag(canvas, QPoint(30, 30), QPoint(90, 90), Qt::LeftButton);
  Click(canvas, QPoint(50, 50), Qt::RightButton);
  QVERIFY(ShownRange(*chart) == shown);
}

void ChartToolsTest::readOutNamesTheNearestPoint_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<double>("fraction");  // of the canvas width
  QTest::addColumn<QString>("quantity");
  for (double fraction : {0.0, 0.013, 0.5, 0.77, 0.999}) {
    QTest::addRow("EF at %.3f", fraction) << 0 << fraction << "EF = ";
    QTest::addRow("nT at %.3f", fraction) << 1 << fraction << "nT = ";
    QTest::addRow("pT at %.3f", fraction) << 2 << fraction << "pT = ";
  }
}

void ChartToolsTest::readOutNamesTheNearestPoint() {
  QFETCH(int, page);
  QFETCH(double, fraction);
  QFETCH(QString, quantity);
  form_->PageControl1->setCurrentIndex(page);
  carrier::SeriesChart* chart = page == 0 ? form_->Chart1 : page == 1 ? form_->Chart2 : form_->Chart3;
  QWidget* canvas = chart->canvas();
  const QPoint at(static_cast<int>(fraction * (canvas->width() - 1)), canvas->height() / 3);

  // Nothing to read out on an empty chart.
  Mouse(canvas, QEvent::MouseMove, at, Qt::NoButton);
  QVERIFY(form_->statusBar()->currentMessage().isEmpty());

  Run(*form_, 1);
  Mouse(canvas, QEvent::MouseMove, at, Qt::NoButton);
  // The nearest record by a plain walk over the table, against T under the cursor.
  const double T = chart->invTransform(QwtPlot::xBottom, at.x());
  const carrier::SimulationState& s = form_->State();
  int nearest = 0;
  for (int i = 1; i < s.recordCount; ++i)
    if (std::fabs(s.resultTable[i].T - T) < std::fabs(s.resultTable[nearest].T - T)) nearest = i;
  const carrier::ResultRecord& r = s.resultTable[nearest];
  const double value = page == 0 ? r.EF : page == 1 ? r.nT : r.pT;
  const char* unit = page == 0 ? " eV" : " cm^-3";
  // For reading: T to 0.1 K, the value to 6 significant digits ("%.6G" without
  // the exponent's sign and zeros).
  QString valueText = QString::asprintf("%.6G", value);
  valueText.replace(QRegularExpression(QStringLiteral("E\\+0*")), QStringLiteral("E"));
  valueText.replace(QRegularExpression(QStringLiteral("E-0*")), QStringLiteral("E-"));
  const QString expected = "T = " + QString::asprintf("%.1f", r.T) + " K   " + quantity + valueText + unit;
  QCOMPARE(form_->statusBar()->currentMessage(), expected);
  QCOMPARE(chart->ReadOutAt(at), expected);

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(canvas, &leave);
  QVERIFY(form_->statusBar()->currentMessage().isEmpty());
}

void ChartToolsTest::statusBarLeavesTheControlsInPlace() {
  QCOMPARE(form_->PageControl1->geometry(), QRect(176, 0, 494, 434));
  QVERIFY(form_->centralWidget()->height() >= 434);
  QVERIFY(form_->statusBar()->isVisible());
  QVERIFY(!form_->ProgressBar1->isVisible());
}

void ChartToolsTest::progressBarDuringALongRun() {
  // Notes how the bar stood at each message of the Run.
  struct WatchingPrompt : ScriptedPrompt {
    void ShowMessage(const std::string& text, const std::string& caption) override {
      ScriptedPrompt::ShowMessage(text, caption);
      shown.push_back(bar->isVisible());
      values.push_back(bar->value());
      places.push_back(bar->geometry());
    }
    const QProgressBar* bar = nullptr;
    std::vector<bool> shown;
    std::vector<int> values;
    std::vector<QRect> places;
  };

  const struct {
    std::chrono::milliseconds threshold;
    bool shownAtTheEnd;
  } cases[] = {{std::chrono::milliseconds(0), true}, {std::chrono::hours(1), false}};
  std::vector<std::unique_ptr<WatchingPrompt>> prompts;
  std::vector<std::unique_ptr<TForm1>> forms;
  for (const auto& c : cases) {
    prompts.push_back(std::make_unique<WatchingPrompt>());
    WatchingPrompt& p = *prompts.back();
    forms.push_back(NewForm(p));
    TForm1& form = *forms.back();
    p.bar = form.ProgressBar1;
    form.SetProgressThreshold(c.threshold);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Run(form, 2);
    QCOMPARE(p.events.size(), std::size_t{2});
    QCOMPARE(p.shown, (std::vector<bool>{false, c.shownAtTheEnd}));
    if (c.shownAtTheEnd) {
      QVERIFY(p.values[1] > 950);
      // Placed at the right of the status bar while the sweep ran, without
      // waiting for the event loop.
      const QRect place = p.places[1];
      QVERIFY(place.left() > form.statusBar()->width() / 2 && place.right() < form.statusBar()->width());
    }
    QVERIFY(!form.ProgressBar1->isVisible());
  }
  // The same records, the same messages in the same order.
  QVERIFY(SameRecords(forms[0]->State(), forms[1]->State()));
  for (std::size_t i = 0; i < 2; ++i) QCOMPARE(prompts[0]->events[i].text, prompts[1]->events[i].text);
  QCOMPARE(forms[0]->Chart3->Points().size(), forms[1]->Chart3->Points().size());
}

// pT in the default run falls to about 1E-323 between 17 K and 48.6 K: the axis
// reaches down to it and every positive value is drawn where it is, not on the
// lower edge. nT, far above 1E-100, keeps Qwt's own scale.
void ChartToolsTest::logAxisReachesTheSmallestDensities() {
  Run(*form_, 1);
  form_->PageControl1->setCurrentIndex(2);
  carrier::SeriesChart& pT = *form_->Chart3;
  pT.replot();
  const carrier::SimulationState& s = form_->State();
  double smallest = 1;
  for (int i = 0; i < s.recordCount; ++i)
    if (s.resultTable[i].pT > 0) smallest = std::min(smallest, s.resultTable[i].pT);
  QVERIFY(smallest < 1e-320);
  const QwtScaleDiv& y = pT.axisScaleDiv(QwtPlot::yLeft);
  QVERIFY2(y.lowerBound() <= smallest, qPrintable(QString::number(y.lowerBound())));
  QVERIFY(y.ticks(QwtScaleDiv::MajorTick).size() >= 3);
  // Two positive values 1E100 apart sit apart on the chart, the smaller lower.
  const QwtScaleMap map = pT.canvasMap(QwtPlot::yLeft);
  int low = -1, high = -1;
  for (int i = 0; i < s.recordCount; ++i) {
    const double v = s.resultTable[i].pT;
    if (low < 0 && v > 0 && v < 1e-300) low = i;
    if (high < 0 && v > 1e-200 && v < 1e-100) high = i;
  }
  QVERIFY(low >= 0 && high >= 0);
  const double yLow = map.transform(s.resultTable[low].pT), yHigh = map.transform(s.resultTable[high].pT);
  QVERIFY2(yLow - yHigh > pT.canvas()->height() / 10.0, qPrintable(QStringLiteral("%1 %2").arg(yLow).arg(yHigh)));
  QVERIFY(yLow <= map.p1() + 0.5);  // inside the canvas (pixel rows grow downwards)
  // The tick labels stay powers of ten.
  for (double tick : y.ticks(QwtScaleDiv::MajorTick)) {
    const double decade = std::log10(tick);
    QVERIFY2(tick < 1e-322 || std::fabs(decade - std::round(decade)) < 1e-9, qPrintable(QString::number(tick)));
  }

  const QwtScaleDiv& nY = form_->Chart2->axisScaleDiv(QwtPlot::yLeft);
  QwtLogScaleEngine qwtOwn(10);
  double x1 = 0, x2 = 0, step = 0;
  for (int i = 0; i < s.recordCount; ++i) {
    x1 = i == 0 ? s.resultTable[i].nT : std::min(x1, s.resultTable[i].nT);
    x2 = std::max(x2, s.resultTable[i].nT);
  }
  qwtOwn.autoScale(form_->Chart2->axisMaxMajor(QwtPlot::yLeft), x1, x2, step);
  QCOMPARE(nY.lowerBound(), x1);
  QCOMPARE(nY.upperBound(), x2);
}

void ChartToolsTest::zoomedAxisLabelsReadApart() {
  Run(*form_, 1);
  carrier::SeriesChart& ef = *form_->Chart1;
  auto labels = [&ef] {
    ef.replot();
    QStringList texts;
    for (double tick : ef.axisScaleDiv(QwtPlot::yLeft).ticks(QwtScaleDiv::MajorTick))
      texts << ef.axisScaleDraw(QwtPlot::yLeft)->label(tick).text();
    return texts;
  };
  // The whole axis keeps its "#,##0.###".
  for (const QString& text : labels()) QVERIFY2(text.size() <= 5, qPrintable(text));
  ef.Zoomer()->zoom(QRectF(QPointF(100, 1.1320), QPointF(110, 1.1325)));
  QStringList zoomed = labels();
  QVERIFY(zoomed.size() >= 3);
  QCOMPARE(zoomed.removeDuplicates(), 0);
  // A zoomed logarithmic axis whose lowest label sits just inside its lower end:
  // the label fits in the axis, not cut in half at its bottom.
  form_->PageControl1->setCurrentIndex(1);
  carrier::SeriesChart& n = *form_->Chart2;
  n.Zoomer()->zoom(QRectF(QPointF(100, 0.97e10), QPointF(300, 3e16)));
  QApplication::processEvents();
  const QwtScaleDiv& y = n.axisScaleDiv(QwtPlot::yLeft);
  double lowest = y.upperBound();
  for (double tick : y.ticks(QwtScaleDiv::MajorTick))
    if (tick >= y.lowerBound()) lowest = std::min(lowest, tick);
  QVERIFY2(std::fabs(lowest / 1e10 - 1) < 1e-9, qPrintable(QString::number(lowest)));
  const int labelBottom = n.canvas()->geometry().top() + qRound(n.canvasMap(QwtPlot::yLeft).transform(lowest)) +
                          QFontMetrics(n.axisFont(QwtPlot::yLeft)).height() / 2;
  QVERIFY2(
      n.axisWidget(QwtPlot::yLeft)->geometry().bottom() >= labelBottom,
      qPrintable(QStringLiteral("%1 < %2").arg(n.axisWidget(QwtPlot::yLeft)->geometry().bottom()).arg(labelBottom)));
}

QTEST_MAIN(ChartToolsTest)
#include "chart_tools_test.moc"
