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
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

#include "simulation/analysis/ionisation.h"
#include "simulation/base/text_formats.h"
#include "tests/window/charts/curve_samples.h"
#include "tests/window/shown_form.h"
#include "tests/window/window_fakes.h"
#include "window/charts/physics_chart.h"
#include "window/main_window/form1.h"
#include "window/views/band_diagram.h"
#include "window/views/physics_curves.h"
#include "window/views/result_views.h"
#include "window/views/validity_zones.h"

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
  void readOutLeavesOutCurvesThatEndBeforeTheCursor();
  void neutralSharesOnALogarithmicAxis();
  void bandDiagramAtAChosenTemperature();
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
// RH split by its sign: the read-out at a temperature names the part that has a
// value there, never the other part's last point far away.
void PhysicsChartToolsTest::readOutLeavesOutCurvesThatEndBeforeTheCursor() {
  carrier::PhysicsChart chart(QStringLiteral("RH"), QStringLiteral("|RH|[cm^3/C]"), QLocale::c());
  std::vector<carrier::ChartPoint> up, down;
  for (int i = 0; i <= 90; ++i) up.push_back({10.0 + i, 500.0});
  for (int i = 1; i <= 100; ++i) down.push_back({100.0 + i, 1200.0});
  chart.ShowCurves({{QStringLiteral("RH>0"), up, QPen(Qt::red)}, {QStringLiteral("|RH<0|"), down, QPen(Qt::blue)}});
  chart.resize(400, 300);
  chart.replot();
  const auto at = [&chart](double T) { return QPoint(qRound(chart.transform(QwtPlot::xBottom, T)), 10); };
  QCOMPARE(chart.ReadOutAt(at(150)), QStringLiteral("T = 150.0 K   |RH<0| = 1200 cm^3/C"));
  QCOMPARE(chart.ReadOutAt(at(50)), QStringLiteral("T = 50.0 K   RH>0 = 500 cm^3/C"));
  // The second part's points, a step past the first's end, share no temperature with it.
  const QString atTheChange = chart.ReadOutAt(at(100));
  QVERIFY2(atTheChange.count(QStringLiteral(" = ")) == 2, qPrintable(atTheChange));  // T and one value
}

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

// Each line against the closed forms of the model's silicon: Ec = Eg0 - alpha T^2 /
// (T + beta) with 1.17 eV, 4.73E-4 eV/K, 636 K; a donor level Ed below it, an
// acceptor level Ea above Ev = 0; EF the record's own.
void PhysicsChartToolsTest::bandDiagramAtAChosenTemperature() {
  carrier::BandDiagramView& view = *form_->Views().BandDiagram;
  QVERIFY(view.Chart()->Curves().empty());
  RunPreset(form_->N5);  // preset 4: Ed 39 and 100 meV, Ea 45 and 100 meV
  form_->PageControl1->setCurrentWidget(form_->Views().BandDiagramSheet);
  bool fourSpecies = true;
  auto check = [&](double wantT) {
    const carrier::BandDiagram& d = view.Shown();
    QVERIFY(d.found);
    QVERIFY2(std::fabs(d.T - wantT) <= 0.05 + 1e-9, qPrintable(QString::number(d.T)));
    const carrier::ResultRecord& r = form_->State().resultTable[static_cast<std::size_t>(d.record)];
    QCOMPARE(r.T, d.T);
    QCOMPARE(view.Slider()->value(), d.record);
    QCOMPARE(view.Caption()->text(), QString::asprintf("T = %.1f K", d.T));
    const double Ec = 1.17 - 4.73e-4 * d.T * d.T / (d.T + 636);
    const struct {
      const char* name;
      double eV;
    } expected[] = {{"Ec", Ec},     {"Ec-Ed1", Ec - 0.039}, {"Ec-Ed2", Ec - 0.100},
                    {"Ea1", 0.045}, {"Ea2", 0.100},         {"EF", r.EF},
                    {"Ev", 0}};
    for (const auto& e : expected) {
      if (!fourSpecies && (e.name[1] == 'a' || std::string(e.name) == "Ec-Ed2")) continue;
      const auto level = std::find_if(d.levels.begin(), d.levels.end(),
                                      [&](const carrier::NamedLevel& l) { return l.name == e.name; });
      QVERIFY2(level != d.levels.end(), e.name);
      QVERIFY2(std::fabs(level->eV - e.eV) < 1e-9, e.name);
      const QString title =
          QStringLiteral("%1 = %2 eV")
              .arg(QString::fromLatin1(e.name), QString::fromStdString(carrier::FormatSignificant(level->eV, 6)));
      QVERIFY2(std::any_of(view.Chart()->Curves().begin(), view.Chart()->Curves().end(),
                           [&](const QwtPlotCurve* c) { return c->title().text() == title; }),
               qPrintable(title));
    }
  };
  check(300);  // where it starts
  view.TemperatureField()->setText(QStringLiteral("77"));
  QTest::keyClick(view.TemperatureField(), Qt::Key_Return);
  check(77);
  view.Slider()->setValue(0);
  check(10);
  // Lines keep their scale as the temperature moves.
  const double top = view.Chart()->axisScaleDiv(QwtPlot::yLeft).upperBound();
  view.Slider()->setValue(view.Slider()->maximum());
  check(700);
  QCOMPARE(view.Chart()->axisScaleDiv(QwtPlot::yLeft).upperBound(), top);
  view.TemperatureField()->setText(QStringLiteral("abc"));
  QTest::keyClick(view.TemperatureField(), Qt::Key_Return);
  QCOMPARE(view.Caption()->text(), QStringLiteral("温度は数で入れてください"));
  // A new run keeps the temperature; Clear leaves nothing to show and says so.
  RunPreset(form_->N2);  // preset 1: one donor
  fourSpecies = false;
  check(700);
  QCOMPARE(view.Shown().levels.size(), std::size_t{5});
  form_->Button3->click();
  QVERIFY(!view.Shown().found);
  QVERIFY(view.Chart()->Curves().empty());
  QCOMPARE(view.Caption()->text(), QStringLiteral("記録がありません"));
}

QTEST_MAIN(PhysicsChartToolsTest)
#include "physics_chart_tools_test.moc"
