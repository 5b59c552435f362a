// The Arrhenius option of the density charts, driven through the window offscreen:
// the reciprocal axis, the fit over a range and the range picked by a shift-drag.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <qwt_abstract_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "simulation/analysis/arrhenius_fit.h"
#include "simulation/analysis/boltzmann_validity.h"
#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"
#include "tests/window/charts/curve_samples.h"
#include "tests/window/shown_form.h"
#include "window/charts/physics_chart.h"
#include "window/charts/reciprocal_axis.h"
#include "window/charts/series_chart.h"
#include "window/main_window/form1.h"
#include "window/views/arrhenius_view.h"
#include "window/views/physics_curves.h"
#include "window/views/reference_curves.h"
#include "window/views/result_views.h"
#include "window/views/validity_zones.h"

using carrier::ChartPoint;

using carrier::ChartPoint;
using carrier::testing::CurvesTitled;
using carrier::testing::SamePoints;
using carrier::testing::Samples;

namespace {

void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, at, target->mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(target, &event);
}

// A left drag across the canvas of a chart between two temperatures.
void DragAcross(carrier::SeriesChart& chart, double fromT, double toT, Qt::KeyboardModifiers modifiers) {
  QWidget* canvas = chart.canvas();
  const QwtScaleMap map = chart.canvasMap(QwtPlot::xBottom);
  const int y = canvas->height() / 2;
  const QPoint from(qRound(map.transform(fromT)), y);
  const QPoint to(qRound(map.transform(toT)), y);
  SendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
  SendMouse(canvas, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
  SendMouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
  SendMouse(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

}  // namespace

class ArrheniusViewTest : public QObject, private carrier::testing::ShownForm {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void arrheniusAxisKeepsThePoints();
  void arrheniusFitOverARange();
  void arrheniusRangeByShiftDrag();
  void arrheniusTemperaturePowerInTheIntrinsicRegion();
};

void ArrheniusViewTest::init() { QVERIFY(OpenForm()); }

void ArrheniusViewTest::cleanup() { CloseForm(); }

void ArrheniusViewTest::arrheniusAxisKeepsThePoints() {
  carrier::ResultViews& views = form_->Views();
  carrier::SeriesChart& chart = *form_->Chart2;
  QVERIFY(!views.ArrheniusNt->isChecked());
  QVERIFY(!carrier::HasReciprocalTemperatureAxis(chart));
  RunWith();
  form_->PageControl1->setCurrentWidget(form_->TabSheet2);
  const std::vector<ChartPoint> before = chart.Points().points();

  views.ArrheniusNt->setChecked(true);
  QVERIFY(carrier::HasReciprocalTemperatureAxis(chart));
  QVERIFY(!carrier::HasReciprocalTemperatureAxis(*form_->Chart3));
  QCOMPARE(chart.axisTitle(QwtPlot::xBottom).text(), QStringLiteral("1000/T[1/K]"));
  QCOMPARE(chart.title().text(), QStringLiteral("nT-1000/T"));
  QCOMPARE(form_->Chart3->title().text(), QStringLiteral("pT-T"));
  QVERIFY(SamePoints(chart.Points().points(), before));
  // 1000/T runs left to right: a low temperature lies right of a high one, at the
  // place 1000/T gives it on the axis.
  const QwtScaleMap map = chart.canvasMap(QwtPlot::xBottom);
  QVERIFY(map.transform(20) > map.transform(200));
  const double at50 = map.transform(1000.0 / 50);  // 1000/T = 50
  const double at10 = map.transform(1000.0 / 10);  // 1000/T = 10
  const double at30 = map.transform(1000.0 / 30);  // 1000/T = 30: halfway
  QVERIFY(std::fabs(at30 - (at10 + at50) / 2) < 1e-6);
  // The ticks sit at round values of 1000/T and say so.
  const QList<double> ticks = chart.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick);
  QVERIFY(ticks.size() >= 3);
  const QwtScaleDraw* draw = chart.axisScaleDraw(QwtPlot::xBottom);
  for (double T : ticks) {
    const double u = 1000 / T;
    QVERIFY2(std::fabs(u - std::round(u)) < 1e-9, qPrintable(QString::number(u)));
    QCOMPARE(draw->label(T).text(), QString::number(std::round(u)));
  }

  // The read-out names 1000/T beside T.
  const QPoint at(qRound(map.transform(50)), chart.canvas()->height() / 2);
  const QRegularExpressionMatch read =
      QRegularExpression(QStringLiteral("^T = (\\d+\\.\\d) K \\(1000/T = ([0-9.]+)\\)   nT = "))
          .match(chart.ReadOutAt(at));
  QVERIFY2(read.hasMatch(), qPrintable(chart.ReadOutAt(at)));
  QVERIFY(std::fabs(read.captured(1).toDouble() - 50) < 0.5);
  QVERIFY(std::fabs(read.captured(2).toDouble() - 1000 / read.captured(1).toDouble()) < 0.01);

  views.ArrheniusNt->setChecked(false);
  QVERIFY(!carrier::HasReciprocalTemperatureAxis(chart));
  QVERIFY(chart.ReadOutAt(at).startsWith(QStringLiteral("T = ")) && !chart.ReadOutAt(at).contains("1000/T"));
  QCOMPARE(chart.axisTitle(QwtPlot::xBottom).text(), QStringLiteral("T[K]"));
  QCOMPARE(chart.title().text(), QStringLiteral("nT-T"));
  QVERIFY(chart.canvasMap(QwtPlot::xBottom).transform(20) < chart.canvasMap(QwtPlot::xBottom).transform(200));
}

void ArrheniusViewTest::arrheniusFitOverARange() {
  carrier::ResultViews& views = form_->Views();
  carrier::ArrheniusView& view = *views.NtArrhenius;
  RunWith();
  views.ArrheniusNt->setChecked(true);
  QVERIFY(view.LabelText().contains(QStringLiteral("Shift")));

  // Freeze-out of one donor (Ed1 39 meV): n goes as T^(3/4) exp(-Ed/2kT), so the
  // slope reads about Ed/2 + (3/4) kT: 19.5 meV and a little more.
  view.FitRange(40, 20);
  const carrier::ArrheniusFit expected = carrier::FitArrhenius(form_->Chart2->Points().points(), 20, 40);
  QVERIFY(view.Fit().fitted());
  QCOMPARE(view.Fit().activationEnergyMeV, expected.activationEnergyMeV);
  QCOMPARE(view.Fit().pointCount, expected.pointCount);
  QVERIFY(expected.pointCount >= 199);  // 0.1 K apart
  QVERIFY(expected.activationEnergyMeV > 19.5 && expected.activationEnergyMeV < 22.5);
  QVERIFY(view.LabelText().contains(QLocale().toString(expected.activationEnergyMeV, 'f', 1) + " meV"));
  // The line runs over the fitted points and on the fit.
  const auto& line = view.FitLinePoints();
  QVERIFY(line.size() >= 2);
  for (const ChartPoint& p : line) {
    QVERIFY(p.x >= 20 && p.x <= 40);
    QCOMPARE(p.y, carrier::ArrheniusDensity(expected, p.x));
  }
  const QwtPlotCurve* drawn = CurvesTitled(*form_->Chart2, QStringLiteral("近似直線")).at(0);
  QVERIFY(SamePoints(Samples(*drawn), line));

  // A new run is fitted over the same range; Clear forgets it.
  form_->Edit5->setText(QStringLiteral("1E15"));
  RunWith();
  QCOMPARE(view.Fit().activationEnergyMeV,
           carrier::FitArrhenius(form_->Chart2->Points().points(), 20, 40).activationEnergyMeV);
  form_->Button3->click();
  QVERIFY(!view.Range());
  QVERIFY(!view.Fit().fitted());
  QVERIFY(Samples(*drawn).empty());

  // Too few points, and switching the option off, leave no line.
  RunWith();
  view.FitRange(5, 9);
  QCOMPARE(view.Fit().status, carrier::ArrheniusFitStatus::kTooFewPoints);
  QVERIFY(view.LabelText().contains(QStringLiteral("足りません")));
  view.FitRange(300, 400);
  QVERIFY(view.Fit().fitted());
  views.ArrheniusNt->setChecked(false);
  QVERIFY(!view.Fit().fitted());
  QVERIFY(view.LabelText().isEmpty());
  QVERIFY(Samples(*drawn).empty());
}

void ArrheniusViewTest::arrheniusRangeByShiftDrag() {
  carrier::ResultViews& views = form_->Views();
  carrier::SeriesChart& chart = *form_->Chart3;
  form_->N3->trigger();  // acceptors too: pT is well above zero
  RunWith();
  form_->PageControl1->setCurrentWidget(form_->TabSheet3);
  views.ArrheniusPt->setChecked(true);
  chart.replot();
  const QwtScaleDiv whole = chart.axisScaleDiv(QwtPlot::xBottom);

  DragAcross(chart, 250, 150, Qt::ShiftModifier);
  // Picking a range is not zooming.
  QCOMPARE(chart.axisScaleDiv(QwtPlot::xBottom).lowerBound(), whole.lowerBound());
  QCOMPARE(chart.axisScaleDiv(QwtPlot::xBottom).upperBound(), whole.upperBound());
  const auto range = views.PtArrhenius->Range();
  QVERIFY(range.has_value());
  // Within a pixel of the temperatures dragged over.
  const QwtScaleMap map = chart.canvasMap(QwtPlot::xBottom);
  QVERIFY(std::fabs(map.transform(range->first) - map.transform(150)) <= 1.5);
  QVERIFY(std::fabs(map.transform(range->second) - map.transform(250)) <= 1.5);
  QVERIFY(views.PtArrhenius->Fit().fitted());
  QCOMPARE(views.PtArrhenius->Fit().activationEnergyMeV,
           carrier::FitArrhenius(chart.Points().points(), range->first, range->second).activationEnergyMeV);

  // A plain drag is the zoom's, not a new range.
  DragAcross(chart, 600, 400, Qt::NoModifier);
  QCOMPARE(views.PtArrhenius->Range()->first, range->first);
  QCOMPARE(views.PtArrhenius->Range()->second, range->second);
}

// Nearly undoped (Nd1 1E8): n = ni = sqrt(Nc Nv) exp(-Eg(T) / 2kT) near 700 K, with
// Nc Nv going as T^3. ln(n / T^(3/2)) against 1/T is then the closed form's
// -Eg(T) / 2kT, whose slope is (Eg0 + alpha beta T^2 / (T + beta)^2) / 2: the gap
// extrapolated to 0 K, not Eg(T) / 2. The plain fit reads (3/2) kT more.
void ArrheniusViewTest::arrheniusTemperaturePowerInTheIntrinsicRegion() {
  carrier::ResultViews& views = form_->Views();
  carrier::ArrheniusView& view = *views.NtArrhenius;
  RunWith({{form_->Edit5, "1E8"}});
  views.ArrheniusNt->setChecked(true);
  form_->findChild<QAction*>(QStringLiteral("ArrheniusT32"))->trigger();
  QCOMPARE(view.TemperaturePower(), 1.5);
  QCOMPARE(views.PtArrhenius->TemperaturePower(), 1.5);
  view.FitRange(650, 700);
  QVERIFY(view.Fit().fitted());

  const carrier::MaterialConstants c = carrier::RunConstants();
  std::vector<ChartPoint> closedForm;
  for (const ChartPoint& p : form_->Chart2->Points().points()) {
    const double Eg = c.Eg0 - c.alpha * p.x * p.x / (p.x + c.beta);
    closedForm.push_back({p.x, std::pow(p.x, 1.5) * std::exp(-Eg / (2 * c.k * p.x))});
  }
  const carrier::ArrheniusFit expected = carrier::FitArrhenius(closedForm, 650, 700, c, 1.5);
  QVERIFY(std::fabs(view.Fit().activationEnergyMeV - expected.activationEnergyMeV) < 0.01);
  const double T = 675, gapAt0K = (c.Eg0 + c.alpha * c.beta * T * T / ((T + c.beta) * (T + c.beta))) / 2;
  QVERIFY(std::fabs(view.Fit().activationEnergyMeV - gapAt0K / c.q * 1000) < 1);
  QVERIFY(view.Fit().activationEnergyStandardErrorMeV < 0.05);
  const QString label = view.LabelText();
  QVERIFY2(label.contains(QStringLiteral("ln(n/T^3/2)")) && label.contains(QStringLiteral("標準誤差")) &&
               label.contains(QStringLiteral("Eg/2")) && label.contains(QStringLiteral("1000/T = 1.429～1.538")),
           qPrintable(label));

  const double withPower = view.Fit().activationEnergyMeV;
  form_->findChild<QAction*>(QStringLiteral("ArrheniusPlain"))->trigger();
  QCOMPARE(view.TemperaturePower(), 0.0);
  const double kTmeV = c.k * T / c.q * 1000;
  QVERIFY(std::fabs(view.Fit().activationEnergyMeV - withPower - 1.5 * kTmeV) < 0.01 * 1.5 * kTmeV);
  QVERIFY(view.LabelText().contains(QStringLiteral("ln(n) の")));

  // The T^3/4 freeze-out reads Ed/2 from electrons, Ea/2 from holes.
  form_->findChild<QAction*>(QStringLiteral("ArrheniusT34"))->trigger();
  views.PtArrhenius->FitRange(650, 700);
  view.FitRange(650, 700);
  QVERIFY2(view.LabelText().contains(QStringLiteral("Ed/2")), qPrintable(view.LabelText()));
  QVERIFY2(views.PtArrhenius->LabelText().contains(QStringLiteral("Ea/2")) &&
               !views.PtArrhenius->LabelText().contains(QStringLiteral("Ed")),
           qPrintable(views.PtArrhenius->LabelText()));
}

QTEST_MAIN(ArrheniusViewTest)
#include "arrhenius_view_test.moc"
