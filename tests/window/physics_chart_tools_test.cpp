// The physics tabs as charts a researcher reads: zoom, pan back, the read-out of
// every curve under the cursor, and the neutral shares on a logarithmic axis,
// driven through the window offscreen.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <qwt_plot_curve.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>
#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

#include "simulation/analysis/ionisation.h"
#include "simulation/text_formats.h"
#include "tests/window/curve_samples.h"
#include "tests/window/shown_form.h"
#include "tests/window/window_fakes.h"
#include "window/form1.h"
#include "window/physics_views.h"
#include "window/result_views.h"

using carrier::ChartPoint;
using carrier::testing::Click;
using carrier::testing::Drag;
using carrier::testing::Mouse;
using carrier::testing::SamePoints;
using carrier::testing::Samples;

class PhysicsChartToolsTest : public QObject, private carrier::testing::ShownForm {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(OpenForm()); }
  void cleanup() { CloseForm(); }

  void zoomPanAndResetOnAPhysicsTab();
  void readOutNamesEveryCurve();
  void neutralSharesOnALogarithmicAxis();
};

namespace {

struct Shown {
  double xLow, xHigh, yLow, yHigh;
};

Shown ShownRange(const QwtPlot& chart) {
  const QwtScaleDiv& x = chart.axisScaleDiv(QwtPlot::xBottom);
  const QwtScaleDiv& y = chart.axisScaleDiv(QwtPlot::yLeft);
  return {x.lowerBound(), x.upperBound(), y.lowerBound(), y.upperBound()};
}

}  // namespace

void PhysicsChartToolsTest::zoomPanAndResetOnAPhysicsTab() {
  carrier::ResultViews& views = form_->Views();
  carrier::PhysicsChart& chart = *views.EnergyLevelChart;
  RunPreset(form_->N5);  // preset 4
  form_->PageControl1->setCurrentWidget(views.EnergyLevelSheet);
  QApplication::processEvents();
  chart.replot();
  const Shown whole = ShownRange(chart);
  QWidget* canvas = chart.canvas();
  // A drag over the left tenth, near the conduction band: EF and Ec - Ed1 come apart.
  Drag(canvas, QPoint(2, 2), QPoint(canvas->width() / 10, canvas->height() / 4), Qt::LeftButton);
  chart.replot();
  const Shown zoomed = ShownRange(chart);
  QVERIFY(zoomed.xHigh - zoomed.xLow < (whole.xHigh - whole.xLow) / 5);
  QVERIFY(zoomed.yHigh - zoomed.yLow < (whole.yHigh - whole.yLow) / 2);
  QCOMPARE(chart.Zoomer()->zoomRectIndex(), 1u);
  // A right click steps back; the menu's "全体を表示" shows everything from a zoom too.
  Click(canvas, QPoint(20, 20), Qt::RightButton);
  chart.replot();
  QCOMPARE(ShownRange(chart).xHigh, whole.xHigh);
  Drag(canvas, QPoint(2, 2), QPoint(canvas->width() / 10, canvas->height() / 4), Qt::LeftButton);
  form_->ZoomReset1->trigger();
  chart.replot();
  QCOMPARE(ShownRange(chart).xLow, whole.xLow);
  QCOMPARE(ShownRange(chart).yHigh, whole.yHigh);
  // The fractions keep their 0 to 1.05 when the whole data come back.
  carrier::PhysicsChart& fractions = *views.IonisationChart;
  fractions.replot();
  Drag(fractions.canvas(), QPoint(5, 5), QPoint(60, 60), Qt::LeftButton);
  fractions.ResetZoom();
  QCOMPARE(ShownRange(fractions).yLow, 0.0);
  QCOMPARE(ShownRange(fractions).yHigh, 1.05);
}

void PhysicsChartToolsTest::readOutNamesEveryCurve() {
  carrier::ResultViews& views = form_->Views();
  carrier::PhysicsChart& chart = *views.IonisationChart;
  RunPreset(form_->N5);
  form_->PageControl1->setCurrentWidget(views.IonisationSheet);
  QApplication::processEvents();
  chart.replot();
  QWidget* canvas = chart.canvas();
  const QPoint at(canvas->width() / 3, canvas->height() / 2);
  Mouse(canvas, QEvent::MouseMove, at, Qt::NoButton);
  const QString text = form_->statusBar()->currentMessage();
  QCOMPARE(chart.ReadOutAt(at), text);
  // Each curve's value at the record nearest the cursor, for reading.
  const double T = chart.invTransform(QwtPlot::xBottom, at.x());
  const std::vector<ChartPoint> first = Samples(*chart.Curves()[0]);
  std::size_t i = 0;
  for (std::size_t k = 1; k < first.size(); ++k)
    if (std::fabs(first[k].x - T) < std::fabs(first[i].x - T)) i = k;
  QString expected = QString::asprintf("T = %.1f K", first[i].x);
  for (const QwtPlotCurve* curve : chart.Curves()) {
    const double y = Samples(*curve)[i].y;
    expected += "   " + curve->title().text() + " = " + QString::fromStdString(carrier::FormatSignificant(y, 6));
  }
  QCOMPARE(text, expected);
  QVERIFY(text.contains(QStringLiteral("Na2-/Na2 = ")));
  // In eV on the energy levels.
  carrier::PhysicsChart& levels = *views.EnergyLevelChart;
  form_->PageControl1->setCurrentWidget(views.EnergyLevelSheet);
  levels.replot();
  QVERIFY(levels.ReadOutAt(at).contains(QRegularExpression(QStringLiteral("   EF = [0-9.]+ eV   Ei = "))));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(canvas, &leave);
  QVERIFY(form_->statusBar()->currentMessage().isEmpty());
}

// Preset 4's three fractions lie on top of each other near 1; their neutral
// shares lie decades apart and are drawn where they are.
void PhysicsChartToolsTest::neutralSharesOnALogarithmicAxis() {
  carrier::ResultViews& views = form_->Views();
  carrier::PhysicsChart& chart = *views.IonisationChart;
  RunPreset(form_->N5);
  QVERIFY(!views.NeutralShareLog->isChecked());
  views.NeutralShareLog->trigger();
  QVERIFY(chart.LogarithmicLeftAxis());
  QVERIFY(dynamic_cast<const QwtLogScaleEngine*>(chart.axisScaleEngine(QwtPlot::yLeft)) != nullptr);
  const std::vector<carrier::LabelledCurve> neutral = carrier::IonisedFractionCurves(form_->State(), true);
  QCOMPARE(chart.Curves().size(), neutral.size());
  double smallest = 1;
  int underflowed = 0;
  for (std::size_t k = 0; k < neutral.size(); ++k) {
    QCOMPARE(chart.Curves()[k]->title().text(), QString::fromStdString(neutral[k].label));
    // Every positive share where it is; one that underflowed to 0 is left out.
    std::vector<ChartPoint> positive;
    for (const ChartPoint& p : neutral[k].points) {
      if (p.y > 0) {
        positive.push_back(p);
        smallest = std::min(smallest, p.y);
      } else {
        ++underflowed;
      }
    }
    QVERIFY(SamePoints(Samples(*chart.Curves()[k]), positive));
  }
  QVERIFY(underflowed > 0);
  chart.replot();
  QVERIFY2(ShownRange(chart).yLow <= smallest,
           qPrintable(QStringLiteral("%1 %2").arg(ShownRange(chart).yLow).arg(smallest)));
  QVERIFY(smallest < 1e-10);
  // At 300 K the donor 61 meV deeper keeps exp(61 meV / kT), about ten times, the share.
  const std::size_t at300 = 2900;
  const double ratio = neutral[1].points[at300].y / neutral[0].points[at300].y;
  QVERIFY2(ratio > 5 && ratio < 20, qPrintable(QString::number(ratio)));
  QCOMPARE(chart.axisTitle(QwtPlot::yLeft).text(), QStringLiteral("1-電離率"));

  views.NeutralShareLog->trigger();
  QVERIFY(!chart.LogarithmicLeftAxis());
  QCOMPARE(chart.Curves()[0]->title().text(), QStringLiteral("Nd1+/Nd1"));
  QCOMPARE(ShownRange(chart).yHigh, 1.05);
}

QTEST_MAIN(PhysicsChartToolsTest)
#include "physics_chart_tools_test.moc"
