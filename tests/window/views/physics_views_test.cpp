// The views beside the three charts, driven through the window offscreen: the
// ionisation and energy-level tabs, the grey comparison curves and the validity
// zones on the EF chart.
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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "simulation/analysis/arrhenius_fit.h"
#include "simulation/analysis/boltzmann_validity.h"
#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "simulation/solver/neutrality_warning.h"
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
using carrier::testing::CurvesTitled;
using carrier::testing::SamePoints;
using carrier::testing::Samples;

namespace {

struct Expected {
  QString title;
  std::vector<ChartPoint> points;
};

// What the two tabs must show for the window's state, straight from the core.
std::vector<Expected> ExpectedIonisation(const carrier::SimulationState& s) {
  std::vector<Expected> curves;
  for (auto& c : carrier::IonisedFractionCurves(s)) curves.push_back({QString::fromStdString(c.label), c.points});
  return curves;
}

std::vector<Expected> ExpectedEnergyLevels(const carrier::SimulationState& s) {
  carrier::EnergyLevelCurves levels = carrier::ComputeEnergyLevelCurves(s);
  if (levels.EF.empty()) return {};
  std::vector<Expected> curves = {{QStringLiteral("Ec"), levels.Ec}};
  for (auto& c : levels.dopantLevels) curves.push_back({QString::fromStdString(c.label), c.points});
  curves.push_back({QStringLiteral("EF"), levels.EF});
  curves.push_back({QStringLiteral("Ei"), levels.Ei});
  curves.push_back({QStringLiteral("Ev"), levels.Ev});
  return curves;
}

void CompareChart(const carrier::PhysicsChart& chart, const std::vector<Expected>& expected) {
  QCOMPARE(chart.Curves().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    QCOMPARE(chart.Curves()[i]->title().text(), expected[i].title);
    QVERIFY2(SamePoints(Samples(*chart.Curves()[i]), expected[i].points), qPrintable(expected[i].title));
  }
}

}  // namespace

class PhysicsViewsTest : public QObject, private carrier::testing::ShownForm {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void tabsFollowRun_data();
  void tabsFollowRun();
  void tabsFollowOpenAndClear();
  void legendComesBackAfterClear();
  void referenceSurvivesRunAndClear();
  void validityZones_data();
  void validityZones();
  void unmetBalanceMarked();
};

void PhysicsViewsTest::init() { QVERIFY(OpenForm()); }

void PhysicsViewsTest::cleanup() { CloseForm(); }

void PhysicsViewsTest::tabsFollowRun_data() {
  QTest::addColumn<int>("preset");
  QTest::addColumn<QStringList>("species");
  QTest::newRow("one donor") << 1 << QStringList{"Nd1+/Nd1"};
  QTest::newRow("two donors, two acceptors") << 4 << QStringList{"Nd1+/Nd1", "Nd2+/Nd2", "Na1-/Na1", "Na2-/Na2"};
}

void PhysicsViewsTest::tabsFollowRun() {
  QFETCH(int, preset);
  QFETCH(QStringList, species);
  carrier::ResultViews& views = form_->Views();
  // The window's four tabs keep their places; the four new ones follow.
  QCOMPARE(form_->PageControl1->count(), 8);
  QCOMPARE(form_->PageControl1->tabText(3), QStringLiteral("option"));
  QCOMPARE(form_->PageControl1->tabText(4), QStringLiteral("電離率"));
  QCOMPARE(form_->PageControl1->tabText(5), QStringLiteral("エネルギー準位"));
  QCOMPARE(form_->PageControl1->tabText(6), QStringLiteral("バンド図"));
  QCOMPARE(form_->PageControl1->tabText(7), QStringLiteral("輸送"));
  QCOMPARE(form_->PageControl1->widget(4), views.IonisationSheet);
  QVERIFY(views.IonisationChart->Curves().empty());

  QAction* presets[] = {form_->N2, form_->N3, form_->N4, form_->N5};
  RunPreset(presets[preset - 1]);
  const carrier::SimulationState& s = form_->State();
  QCOMPARE(s.recordCount, 6901);

  CompareChart(*views.IonisationChart, ExpectedIonisation(s));
  QCOMPARE(views.IonisationChart->Curves().size(), static_cast<std::size_t>(species.size()));
  for (int i = 0; i < species.size(); ++i) {
    QCOMPARE(views.IonisationChart->Curves()[static_cast<std::size_t>(i)]->title().text(), species[i]);
    QCOMPARE(views.IonisationChart->Curves()[static_cast<std::size_t>(i)]->dataSize(), std::size_t{6901});
  }
  CompareChart(*views.EnergyLevelChart, ExpectedEnergyLevels(s));
  QCOMPARE(views.EnergyLevelChart->Curves().size(), static_cast<std::size_t>(species.size() + 4));
  // EF on the level diagram is the stored EF, the curve of the EF chart.
  const std::vector<ChartPoint> ef = Samples(*CurvesTitled(*views.EnergyLevelChart, QStringLiteral("EF")).at(0));
  QVERIFY(SamePoints(ef, form_->Chart1->Points().points()));
}

void PhysicsViewsTest::tabsFollowOpenAndClear() {
  QTemporaryDir dir;
  carrier::testing::ScriptedChooser chooser(dir.filePath(QStringLiteral("kekka01.dat")).toStdString());
  form_->SetFileChooser(&chooser);
  carrier::ResultViews& views = form_->Views();
  RunPreset(form_->N5);
  form_->Save1->trigger();

  form_->Button3->click();
  QVERIFY(views.IonisationChart->Curves().empty());
  QVERIFY(views.EnergyLevelChart->Curves().empty());

  form_->N2->trigger();  // the fields say otherwise; the file's parameters count
  form_->Open1->trigger();
  QCOMPARE(chooser.openCalls, 1);
  const carrier::SimulationState& s = form_->State();
  QCOMPARE(s.recordCount, 6901);
  QCOMPARE(views.IonisationChart->Curves().size(), std::size_t{4});
  QCOMPARE(views.IonisationChart->Curves()[0]->dataSize(), std::size_t{6901});
  CompareChart(*views.IonisationChart, ExpectedIonisation(s));
  CompareChart(*views.EnergyLevelChart, ExpectedEnergyLevels(s));
}

void PhysicsViewsTest::legendComesBackAfterClear() {
  carrier::PhysicsChart& chart = *form_->Views().IonisationChart;
  // Seen empty first: the legend hides itself while it has nothing to show.
  form_->PageControl1->setCurrentWidget(form_->Views().IonisationSheet);
  QApplication::processEvents();
  RunWith();
  QApplication::processEvents();
  form_->Button3->click();
  QApplication::processEvents();
  RunWith();
  QVERIFY(chart.legend() != nullptr);
  QTRY_VERIFY(chart.legend()->isVisible());
  QVERIFY(chart.legend()->geometry().bottom() < chart.height());
  QVERIFY(chart.canvas()->geometry().bottom() < chart.legend()->geometry().top());
}

// Two runs kept, each named by its parameters in the legends, on the three charts
// and the physics tabs; one removed by name; the rest survive Run and Clear.
void PhysicsViewsTest::referenceSurvivesRunAndClear() {
  carrier::ResultViews& views = form_->Views();
  carrier::SeriesChart* charts[] = {form_->Chart1, form_->Chart2, form_->Chart3};
  const QString first = QStringLiteral("Nd1 1E16 (39 meV)"), second = QStringLiteral("Nd1 1E17 (39 meV)");
  RunWith();
  std::vector<std::vector<ChartPoint>> kept;
  for (auto* chart : charts) kept.push_back(chart->Points().points());
  views.KeepReference->trigger();
  RunWith({{form_->Edit5, "1E17"}});
  views.KeepReference->trigger();
  QCOMPARE(views.Reference().Count(), std::size_t{2});
  RunWith({{form_->Edit5, "1E15"}});

  for (int c = 0; c < 3; ++c) {
    const auto reference = CurvesTitled(*charts[c], first);
    QCOMPARE(reference.size(), std::size_t{1});
    QCOMPARE(CurvesTitled(*charts[c], second).size(), std::size_t{1});
    QVERIFY(reference[0]->pen().color() != CurvesTitled(*charts[c], second)[0]->pen().color());
    // As kept, before the logarithmic axis puts zeros on its lower edge.
    const auto* data = dynamic_cast<const carrier::SeriesPointsData*>(reference[0]->data());
    QVERIFY(data != nullptr);
    QVERIFY(SamePoints(data->points().points(), kept[static_cast<std::size_t>(c)]));
    // The legend names the current run (the red line, over the kept ones) and each kept run; an
    // Arrhenius line not drawn has no entry.
    const auto current = CurvesTitled(*charts[c], QStringLiteral("現在: Nd1 1E15 (39 meV)"));
    QCOMPARE(current.size(), std::size_t{1});
    QCOMPARE(current[0]->pen().color(), QColor(Qt::red));
    QVERIFY(reference[0]->z() < current[0]->z());
    QVERIFY(charts[c]->legend() != nullptr);
    QVERIFY(current[0]->testItemAttribute(QwtPlotItem::Legend));
    QVERIFY(reference[0]->testItemAttribute(QwtPlotItem::Legend));
    for (const QwtPlotCurve* fitLine : CurvesTitled(*charts[c], QStringLiteral("近似直線")))
      QVERIFY(!fitLine->testItemAttribute(QwtPlotItem::Legend));
    // The chart's own series has only the new run.
    QCOMPARE(charts[c]->Points().size(), std::size_t{6901});
    QVERIFY(!SamePoints(charts[c]->Points().points(), kept[static_cast<std::size_t>(c)]));
  }
  // The physics tabs: the current run's curves, then each kept run's, named.
  QStringList titles;
  for (const QwtPlotCurve* curve : views.IonisationChart->Curves()) titles << curve->title().text();
  QCOMPARE(titles, (QStringList{"Nd1+/Nd1", first + ": Nd1+/Nd1", second + ": Nd1+/Nd1"}));
  QCOMPARE(views.EnergyLevelChart->Curves().size(), std::size_t{15});  // Ec, Ec-Ed1, EF, Ei, Ev for each of three runs

  // Removed by name from the menu: gone everywhere, the other stays.
  const QList<QAction*> entries = views.RemoveOneReference->actions();
  QCOMPARE(entries.size(), 2);
  QCOMPARE(entries[0]->text(), first);
  entries[0]->trigger();
  for (auto* chart : charts) {
    QVERIFY(CurvesTitled(*chart, first).empty());
    QCOMPARE(CurvesTitled(*chart, second).size(), std::size_t{1});
  }
  QCOMPARE(views.IonisationChart->Curves().size(), std::size_t{2});
  QCOMPARE(views.RemoveOneReference->actions().size(), 1);

  form_->Button3->click();
  QCOMPARE(form_->State().recordCount, 0);
  for (auto* chart : charts) {
    QVERIFY(chart->Points().empty());
    QCOMPARE(CurvesTitled(*chart, second).size(), std::size_t{1});
  }
  QCOMPARE(views.IonisationChart->Curves().size(), std::size_t{1});

  views.RemoveReference->trigger();
  QVERIFY(!views.Reference().Present());
  for (auto* chart : charts) {
    QVERIFY(CurvesTitled(*chart, second).empty());
    QVERIFY(chart->legend() == nullptr);
  }
  QVERIFY(views.IonisationChart->Curves().empty());
  QVERIFY(!views.RemoveReference->isEnabled());
}

void PhysicsViewsTest::validityZones_data() {
  QTest::addColumn<QString>("Nd1");
  QTest::addColumn<bool>("zones");
  QTest::newRow("1E16 (first preset)") << "1E16" << false;
  QTest::newRow("1E19") << "1E19" << true;
}

void PhysicsViewsTest::validityZones() {
  QFETCH(QString, Nd1);
  QFETCH(bool, zones);
  const QByteArray text = Nd1.toLatin1();
  RunWith({{form_->Edit5, text.constData()}});
  const auto ranges = carrier::BoltzmannInvalidRanges(form_->State());
  QCOMPARE(!ranges.empty(), zones);
  const auto items = form_->Chart1->itemList(QwtPlotItem::Rtti_PlotZone);
  QCOMPARE(static_cast<std::size_t>(items.size()), ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    auto* zone = static_cast<QwtPlotZoneItem*>(items[static_cast<int>(i)]);
    QCOMPARE(zone->orientation(), Qt::Vertical);
    QVERIFY(zone->interval().minValue() <= ranges[i].Tstart && zone->interval().maxValue() >= ranges[i].Tend);
    QVERIFY(zone->interval().width() <= ranges[i].Tend - ranges[i].Tstart + 0.11);
  }
  if (zones) {
    // n near Nd = 1E19 is close to the effective density of states: from the
    // saturation region up, EF stays within 3 kT below Ec.
    QCOMPARE(ranges.front().edge, carrier::NearBandEdge::kConduction);
    QVERIFY(std::fabs(ranges.back().Tend - 700) < 0.01);
  }
  form_->Button3->click();
  QVERIFY(form_->Chart1->itemList(QwtPlotItem::Rtti_PlotZone).isEmpty());
}

// The model's silicon at 1E21: from about 100 K the root lies beyond Ec. The
// status bar names the temperatures and the EF chart marks them in red.
void PhysicsViewsTest::unmetBalanceMarked() {
  RunWith({{form_->Edit5, "1E21"}});
  const carrier::UnmetBalance& unmet = form_->State().unmetBalance;
  QVERIFY(unmet.Any());
  const QString ranges = QString::fromStdString(carrier::UnmetBalanceRanges(unmet));
  QVERIFY2(form_->ModelWarning->text().contains(ranges), qPrintable(form_->ModelWarning->text()));
  QVERIFY(form_->ModelWarning->text().contains(QStringLiteral("電荷中性が満たされていません")));
  QVERIFY(!form_->ModelWarning->isHidden());
  const auto items = form_->Chart1->itemList(QwtPlotItem::Rtti_PlotZone);
  const std::size_t near = carrier::BoltzmannInvalidRanges(form_->State()).size();
  QCOMPARE(static_cast<std::size_t>(items.size()), near + unmet.spans.size());
  for (std::size_t i = 0; i < unmet.spans.size(); ++i) {
    auto* zone = static_cast<QwtPlotZoneItem*>(items[static_cast<int>(near + i)]);
    QCOMPARE(zone->title().text(), QStringLiteral("電荷中性が満たされていない"));
    QVERIFY(zone->interval().minValue() <= unmet.spans[i].first &&
            zone->interval().maxValue() >= unmet.spans[i].second);
  }
  form_->Button3->click();
  QVERIFY(form_->ModelWarning->isHidden());
  QVERIFY(form_->Chart1->itemList(QwtPlotItem::Rtti_PlotZone).isEmpty());
}

QTEST_MAIN(PhysicsViewsTest)
#include "physics_views_test.moc"
