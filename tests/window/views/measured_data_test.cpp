// Measured data in the real window, offscreen: import, markers through a Run, the
// fit dialog round trip (fit, table, residuals, values into the fields and Run),
// removal, and a bad file's message.
#include <cmath>
#include <memory>
#include <string>

#include <qwt_abstract_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <QComboBox>
#include <QStatusBar>
#include "simulation/base/units.h"
#include "simulation/model/material.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/sweep_records.h"
#include "simulation/transport/record_transport.h"
#include "tests/fakes.h"
#include "tests/fixtures/synthetic_hall.h"
#include "tests/window/main_window_helpers.h"
#include "window/charts/physics_chart.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/fit_dialog.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/fit_runner.h"
#include "window/main_window/form1.h"
#include "window/views/arrhenius_view.h"
#include "window/views/measured_overlay.h"
#include "window/views/result_views.h"

using carrier::testing::ScriptedPrompt;

class MeasuredDataTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void fitRoundTrip();
  void fitTicksFollowTheCarrierType();
  void zeroFieldsStartFromTheData();
  void badFileIsRefusedWithItsLine();
  void hallCoefficientWithItsFactor();
  void hallFileFitsOnTheTransportTab();
  void longFitLeavesTheWindowAnsweringAndCancelKeepsWhatWasShown();
  void legendsNameEachRunOnceAndLeaveThePlotItsRoom();
  void arrheniusAndReadOutOnTheMarkers();
  void axesKeepTheMarkersReadable();

 private:
  // n(T) of Ed1 45 meV, Nd1 1e16, Na1 3e14 at 30..420 K with a fixed +-2 % pattern.
  QString WriteMeasurements() {
    carrier::SIParameters si;
    si.Ed1 = carrier::units::MilliElectronVoltToJoule(45);
    si.Nd1 = carrier::units::PerCm3ToPerM3(1e16);
    si.Na1 = carrier::units::PerCm3ToPerM3(3e14);
    return WriteDensity(QStringLiteral("hall.csv"), si, false);
  }
  // The model's n(T) (or p(T)) for these parameters at 30..420 K, each times a
  // fixed +-2 % pattern in place of noise, with that sigma.
  QString WriteDensity(const QString& name, const carrier::SIParameters& si, bool holes) {
    const carrier::MaterialConstants c = carrier::RunConstants();
    carrier::SolverWorkingValues w;
    QString text =
        holes ? QStringLiteral("T[K],p[cm^-3],sigma[cm^-3]\n") : QStringLiteral("T[K],n[cm^-3],sigma[cm^-3]\n");
    for (int i = 0; i < 40; ++i) {
      const double T = 30 + 10 * i;
      const carrier::ResultRecord r = carrier::SolveFermiLevel(si, c, w, T);
      const double density = holes ? r.pT : r.nT;
      text += QStringLiteral("%1,%2,%3\n")
                  .arg(T)
                  .arg(density * (1 + 0.02 * std::sin(i * 2.1)), 0, 'g', 10)
                  .arg(0.02 * density);
    }
    return Write(name, text);
  }
  // RH and rho of the p-type germanium fixture at `count` temperatures, 80 to 400 K.
  QString WriteGermaniumHall(const QString& name, int count) {
    QString text = QStringLiteral("T[K],RH[cm^3/C],rho[Ohm cm]\n");
    for (const carrier::testing::HallPoint& h :
         carrier::testing::PTypeGermaniumHall(carrier::testing::EvenTemperatures(80, 400, count)))
      text +=
          QStringLiteral("%1,%2,%3\n").arg(h.T, 0, 'g', 10).arg(h.hallCoefficient, 0, 'g', 10).arg(h.rho, 0, 'g', 10);
    return Write(name, text);
  }
  // Germanium with the scattering mobility, one acceptor at 10 meV and no donor
  // in the fields: the crystal of the Hall fixture (its density left to the test).
  void GermaniumAcceptorFields() {
    form_->ModelOptions->MaterialBox->setCurrentIndex(form_->ModelOptions->MaterialBox->findText(QStringLiteral("Ge")));
    form_->ModelOptions->MobilityBox->setCurrentIndex(1);
    form_->Edit1->setText(QStringLiteral("0"));
    form_->Edit5->setText(QStringLiteral("0"));
    form_->Edit3->setText(QStringLiteral("10"));
  }
  QString Write(const QString& name, const QString& text) {
    QString path = dir_.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    return path;
  }
  void Choose(const QString& path) {
    const std::string chosen = path.toStdString();
    form_->SetMeasuredFileChooser([chosen](std::string& out) {
      out = chosen;
      return true;
    });
  }
  QVector<QPointF> MarkerPoints() const {
    QVector<QPointF> points;
    const QwtPlotCurve* markers = form_->Measured().Markers();
    for (size_t i = 0; i < markers->dataSize(); ++i) points << markers->sample(i);
    return points;
  }
  QString ErrorsSeen() const { return carrier::testing::main_window::SeenTexts(*boxes_); }

  std::unique_ptr<carrier::testing::main_window::BoxAnswerer> boxes_;
  std::unique_ptr<TForm1> form_;
  ScriptedPrompt prompt_;
  QTemporaryDir dir_;
};

void MeasuredDataTest::init() {
  form_ = std::make_unique<TForm1>();
  prompt_ = ScriptedPrompt();
  prompt_.answers = {carrier::kAnswerYes, carrier::kAnswerYes};
  form_->SetUserPrompt(&prompt_);
  boxes_ = std::make_unique<carrier::testing::main_window::BoxAnswerer>(QList<QMessageBox::StandardButton>());
}

void MeasuredDataTest::cleanup() {
  form_.reset();
  boxes_.reset();
}

void MeasuredDataTest::fitRoundTrip() {
  Choose(WriteMeasurements());
  form_->ImportMeasured1->trigger();
  QCOMPARE(ErrorsSeen(), QString());
  QVERIFY(form_->Measured().Present());
  QCOMPARE(form_->Measured().Chart(), form_->Chart2);  // n: the nT chart
  QCOMPARE(static_cast<int>(form_->Measured().Markers()->dataSize()), 40);

  // Start 20 % and a factor 3 away; fit Ed1, Nd1 (ticked) and Na1.
  form_->Edit1->setText(QStringLiteral("54"));
  form_->Edit5->setText(QStringLiteral("3e16"));
  form_->Edit7->setText(QStringLiteral("1e14"));
  form_->FitMeasured1->trigger();
  carrier::FitDialog* dialog = form_->FitWindow();
  QVERIFY(dialog != nullptr);
  QVERIFY(dialog->ParameterChecks[0]->isChecked() && dialog->ParameterChecks[4]->isChecked());
  dialog->ParameterChecks[6]->setChecked(true);
  QVERIFY(carrier::testing::main_window::FitAndWait(*form_));
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(dialog->ResultTable->rowCount(), 3);
  QCOMPARE(dialog->ResultTable->item(0, 0)->text(), QStringLiteral("Ed1"));
  QVERIFY2(dialog->Summary->text().contains(QStringLiteral("収束しました")), qPrintable(dialog->Summary->text()));
  QCOMPARE(dialog->CorrelationTable->rowCount(), 3);
  QVERIFY(form_->Measured().FitCurve() != nullptr);
  QVERIFY(dialog->ApplyButton->isEnabled());
  // Data, fit and the current run in colours of their own.
  const QColor data = form_->Measured().Markers()->symbol()->pen().color();
  const QColor fit = form_->Measured().FitCurve()->pen().color();
  QVERIFY(data != fit && data != QColor(Qt::red) && fit != QColor(Qt::red));
  // A legend names them, with the current run.
  QVERIFY(form_->Chart2->legend() != nullptr);
  QVERIFY(form_->Measured().Markers()->testItemAttribute(QwtPlotItem::Legend));
  QVERIFY(form_->Measured().FitCurve()->testItemAttribute(QwtPlotItem::Legend));

  // A line at zero under the residuals.
  const QwtPlotItemList markers = dialog->ResidualPlot->itemList(QwtPlotItem::Rtti_PlotMarker);
  QCOMPARE(markers.size(), 1);
  QCOMPARE(static_cast<const QwtPlotMarker*>(markers.front())->yValue(), 0.0);

  // After a Run, "No" to its overwrite question leaves the fields as the charts show them.
  form_->Button1->click();
  prompt_.answers = {carrier::kAnswerNo};
  dialog->ApplyButton->click();
  QCOMPARE(prompt_.answers.size(), std::size_t{0});
  QCOMPARE(form_->Edit1->text(), QStringLiteral("54"));
  QCOMPARE(form_->Edit5->text(), QStringLiteral("3e16"));
  QCOMPARE(form_->Edit7->text(), QStringLiteral("1e14"));
  prompt_.answers = {carrier::kAnswerYes};

  // Into the fields with six significant digits, and a Run with them; the markers stay.
  dialog->ApplyButton->click();
  QCOMPARE(ErrorsSeen(), QString());
  for (QLineEdit* field : {form_->Edit1, form_->Edit5, form_->Edit7}) {
    const double value = field->text().toDouble();
    QVERIFY2(QString::number(value, 'e', 5).toDouble() == value && field->text().size() <= 11,
             qPrintable(field->text()));
  }
  QVERIFY(std::fabs(form_->Edit1->text().toDouble() / 45 - 1) < 0.1);
  QVERIFY(std::fabs(form_->Edit5->text().toDouble() / 1e16 - 1) < 0.1);
  QCOMPARE(form_->State().recordCount, 6901);
  QCOMPARE(form_->State().entered.Ed1, form_->Edit1->text().toDouble());
  QVERIFY(form_->Measured().Present());

  // Close shuts the dialog.
  dialog->show();
  QVERIFY(dialog->isVisible());
  dialog->CloseButton->click();
  QVERIFY(!dialog->isVisible());

  form_->RemoveMeasured1->trigger();
  QVERIFY(!form_->Measured().Present());
  QVERIFY(form_->Chart2->legend() == nullptr);  // the run alone: no legend
  form_->FitMeasured1->trigger();               // nothing to fit now
  QVERIFY2(ErrorsSeen().contains(QStringLiteral("フィットする測定データがありません")), qPrintable(ErrorsSeen()));
}

void MeasuredDataTest::fitTicksFollowTheCarrierType() {
  Choose(Write(QStringLiteral("holes.csv"), QStringLiteral("T,p\n100,1e15\n200,3e15\n300,4e15\n")));
  form_->ImportMeasured1->trigger();
  QCOMPARE(ErrorsSeen(), QString());
  form_->FitMeasured1->trigger();
  carrier::FitDialog* dialog = form_->FitWindow();
  QVERIFY(dialog != nullptr);
  auto ticked = [&] {
    QStringList names;
    for (QCheckBox* box : dialog->ParameterChecks)
      if (box->isChecked()) names << box->text();
    return names.join(',');
  };
  QCOMPARE(ticked(), QStringLiteral("Ea1,Na1"));
  Choose(WriteMeasurements());  // n(T)
  form_->ImportMeasured1->trigger();
  QCOMPARE(ticked(), QStringLiteral("Ed1,Nd1"));

  // An n-type Hall file: RH and rho ticked, not the density read from RH.
  QString hall = QStringLiteral("T[K],RH[cm^3/C],rho[Ohm cm]\n");
  for (int T = 100; T <= 300; T += 50) hall += QStringLiteral("%1,%2,%3\n").arg(T).arg(-600 - T).arg(0.3 + T / 1000.0);
  Choose(Write(QStringLiteral("n_hall.csv"), hall));
  form_->ImportMeasured1->trigger();
  QCOMPARE(ErrorsSeen(), QString());
  QVERIFY(!dialog->QuantityChecks[0]->isChecked());
  QVERIFY(dialog->QuantityChecks[1]->isChecked() && dialog->QuantityChecks[2]->isChecked());
}

// A p-type crystal fitted with Ea1 and Na1 ticked while their fields hold 0 (the
// window's start): they start from the data's plateau and freeze-out, and the fit
// converges near the crystal's values instead of refusing a start of 0.
void MeasuredDataTest::zeroFieldsStartFromTheData() {
  carrier::SIParameters si;
  si.Ea1 = carrier::units::MilliElectronVoltToJoule(45);
  si.Na1 = carrier::units::PerCm3ToPerM3(1e16);
  for (QLineEdit* field : {form_->Edit1, form_->Edit3, form_->Edit5, form_->Edit7}) field->setText(QStringLiteral("0"));
  Choose(WriteDensity(QStringLiteral("holes.csv"), si, true));
  form_->ImportMeasured1->trigger();
  form_->FitMeasured1->trigger();
  QVERIFY(carrier::testing::main_window::FitAndWait(*form_));
  QCOMPARE(ErrorsSeen(), QString());
  carrier::FitDialog* dialog = form_->FitWindow();
  QVERIFY2(dialog->Summary->text().contains(QStringLiteral("収束しました")), qPrintable(dialog->Summary->text()));
  const QLocale locale;
  QCOMPARE(dialog->ResultTable->item(0, 0)->text(), QStringLiteral("Ea1"));
  const double level = locale.toDouble(dialog->ResultTable->item(0, 1)->text().section(QLatin1Char(' '), 0, 0));
  const double density = locale.toDouble(dialog->ResultTable->item(1, 1)->text().section(QLatin1Char(' '), 0, 0));
  QVERIFY2(std::fabs(level / 45 - 1) < 0.05, qPrintable(QString::number(level)));
  QVERIFY2(std::fabs(density / 1e16 - 1) < 0.05, qPrintable(QString::number(density)));
  QCOMPARE(form_->Edit3->text(), QStringLiteral("0"));  // Fit changes no field; Apply does
}

void MeasuredDataTest::badFileIsRefusedWithItsLine() {
  Choose(WriteMeasurements());
  form_->ImportMeasured1->trigger();
  Choose(Write(QStringLiteral("bad.csv"), QStringLiteral("T,n\n77,1e15\n300,n/a\n")));
  form_->ImportMeasured1->trigger();
  QVERIFY2(ErrorsSeen().contains(QStringLiteral("行: 3")), qPrintable(ErrorsSeen()));
  QVERIFY2(ErrorsSeen().contains(QStringLiteral("bad.csv")), qPrintable(ErrorsSeen()));
  // The data shown before stay.
  QCOMPARE(static_cast<int>(form_->Measured().Markers()->dataSize()), 40);
}

void MeasuredDataTest::hallCoefficientWithItsFactor() {
  form_->SetHallFactorInput([](double& r) {
    r = 1.18;
    return true;
  });
  form_->HallFactor1->trigger();
  QCOMPARE(form_->HallFactor(), 1.18);
  // Holes (RH > 0): on the pT chart, as r / (q RH).
  Choose(Write(QStringLiteral("rh.csv"), QStringLiteral("T,RH[cm^3/C]\n100,500\n200,400\n")));
  form_->ImportMeasured1->trigger();
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(form_->Measured().Chart(), form_->Chart3);
  QVERIFY(std::fabs(form_->Measured().Markers()->sample(0).y() / (1.18 / (1.602176634e-19 * 500)) - 1) < 1e-12);
  form_->SetHallFactorInput([](double& r) {
    r = -1;
    return true;
  });
  form_->HallFactor1->trigger();
  QVERIFY2(ErrorsSeen().contains(QStringLiteral("Hall 因子は正の数")), qPrintable(ErrorsSeen()));
  QCOMPARE(form_->HallFactor(), 1.18);
}

// A Hall set-up's file of p-type germanium (RH through its sign change, rho and a
// column the model does not use), made from the core with a fixed +-2 % pattern:
// markers on the transport tab, a joint fit of RH and rho, and its values Run.
void MeasuredDataTest::hallFileFitsOnTheTransportTab() {
  const std::vector<carrier::testing::HallPoint> points =
      carrier::testing::PTypeGermaniumHall(carrier::testing::EvenTemperatures(80, 392, 40));
  QCOMPARE(points.size(), std::size_t{40});
  QString text = QStringLiteral("T[K],RH[cm^3/C],rho[Ohm cm],B[T]\n");
  for (const carrier::testing::HallPoint& h : points)
    text += QStringLiteral("%1,%2,%3,0.5\n").arg(h.T).arg(h.hallCoefficient, 0, 'g', 10).arg(h.rho, 0, 'g', 10);
  GermaniumAcceptorFields();
  form_->Edit7->setText(QStringLiteral("3e13"));
  Choose(Write(QStringLiteral("ge.csv"), text));
  form_->ImportMeasured1->trigger();
  QCOMPARE(ErrorsSeen(), QString());
  // What was read, and what was kept but not used.
  QVERIFY2(form_->statusBar()->currentMessage().endsWith(
               QStringLiteral("ge.csv: RH 40 点, rho 40 点; 80 K – 392 K; p 型; 使わない列: B[T]")),
           qPrintable(form_->statusBar()->currentMessage()));
  carrier::ResultViews& views = form_->Views();
  views.TransportViewBox->setCurrentIndex(2);
  QStringList titles;
  for (const QwtPlotCurve* c : views.TransportChart->Curves()) titles << c->title().text();
  QCOMPARE(titles, (QStringList{QStringLiteral("測定値 RH>0"), QStringLiteral("測定値 |RH<0|")}));

  form_->FitMeasured1->trigger();
  carrier::FitDialog* dialog = form_->FitWindow();
  QVERIFY(dialog != nullptr);
  // No density in the file: RH and rho ticked, the density not offered; p-type defaults.
  QVERIFY(!dialog->QuantityChecks[0]->isEnabled());
  QVERIFY(dialog->QuantityChecks[1]->isChecked() && dialog->QuantityChecks[2]->isChecked());
  const int muLp = carrier::FitParameterIndex("muL_p"), betaP = carrier::FitParameterIndex("beta_p");
  QVERIFY(dialog->ParameterChecks[2]->isChecked() && dialog->ParameterChecks[6]->isChecked() &&
          dialog->ParameterChecks[muLp]->isChecked());
  dialog->ParameterChecks[2]->setChecked(false);  // Ea1: no freeze-out in these data
  dialog->ParameterChecks[betaP]->setChecked(true);
  QVERIFY(carrier::testing::main_window::FitAndWait(*form_));
  QCOMPARE(ErrorsSeen(), QString());
  QVERIFY2(dialog->Summary->text().contains(QStringLiteral("収束しました")), qPrintable(dialog->Summary->text()));
  QCOMPARE(dialog->ResultTable->rowCount(), 3);
  QCOMPARE(dialog->ResultTable->item(1, 1)->text().right(8), QStringLiteral(" cm^2/Vs"));
  titles.clear();
  for (const QwtPlotCurve* c : views.TransportChart->Curves()) titles << c->title().text();
  QVERIFY2(titles.contains(QStringLiteral("フィット |RH<0|")), qPrintable(titles.join(QStringLiteral(", "))));

  // "No" to the overwrite question: the fields and the option tab stay as they were.
  form_->Button1->click();
  prompt_.answers = {carrier::kAnswerNo};
  const QString latticeBefore = form_->ModelOptions->LatticeEdits[1]->text();
  dialog->ApplyButton->click();
  QCOMPARE(prompt_.answers.size(), std::size_t{0});
  QCOMPARE(form_->ModelOptions->LatticeEdits[1]->text(), latticeBefore);
  QCOMPARE(form_->Edit7->text(), QStringLiteral("3e13"));
  prompt_.answers = {carrier::kAnswerYes};

  // Into the fields and the option tab, and a Run with them: the model's RH through the markers.
  dialog->ApplyButton->click();
  QCOMPARE(ErrorsSeen(), QString());
  const carrier::SimulationState& s = form_->State();
  QVERIFY(s.resultsChoice.TransportOn());
  QVERIFY(std::fabs(s.entered.Na1 / 1e13 - 1) < 0.05);
  QVERIFY(std::fabs(s.resultsChoice.material.holeTransport.latticeMobility300 / 1900 - 1) < 0.05);
  titles.clear();
  for (const QwtPlotCurve* c : views.TransportChart->Curves()) titles << c->title().text();
  QCOMPARE(titles.mid(0, 2), (QStringList{QStringLiteral("RH>0"), QStringLiteral("|RH<0|")}));
  views.TransportViewBox->setCurrentIndex(0);
  QCOMPARE(views.TransportChart->Curves().front()->title().text(), QStringLiteral("rho"));
  QCOMPARE(views.TransportChart->Curves().front()->dataSize(), std::size_t{6901});
}

// The entries of a chart's legend, by their text.
QStringList LegendEntries(const QwtPlot& chart) {
  QStringList entries;
  if (chart.legend() != nullptr)
    for (const QwtLegendLabel* label : chart.legend()->findChildren<QwtLegendLabel*>())
      if (label->isVisible()) entries << label->text().text();
  return entries;
}

// The transport tab with the current run, two kept runs, measured RH and a fit at
// the window's default size: one entry per kept run (not one per sign), the
// measured points' two signs and one fit; the plot keeps at least 70 % of the
// height it has without the legend; the View menu hides every legend.
void MeasuredDataTest::legendsNameEachRunOnceAndLeaveThePlotItsRoom() {
  GermaniumAcceptorFields();
  carrier::ResultViews& views = form_->Views();
  prompt_.answers = {carrier::kAnswerYes, carrier::kAnswerYes, carrier::kAnswerYes};
  for (const char* density : {"1e13", "3e13", "2e13"}) {
    form_->Edit7->setText(QString::fromLatin1(density));
    form_->Button1->click();
    if (std::string(density) != "2e13") views.KeepReference->trigger();
  }
  Choose(WriteGermaniumHall(QStringLiteral("ge.csv"), 40));
  form_->ImportMeasured1->trigger();
  form_->FitMeasured1->trigger();
  QVERIFY(carrier::testing::main_window::FitAndWait(*form_));
  QCOMPARE(ErrorsSeen(), QString());
  form_->FitWindow()->close();
  form_->PageControl1->setCurrentWidget(views.TransportSheet);
  views.TransportViewBox->setCurrentIndex(2);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QTest::qWait(50);

  const QStringList entries = LegendEntries(*views.TransportChart);
  QCOMPARE(entries.size(), 7);
  QCOMPARE(entries.mid(0, 2), (QStringList{QStringLiteral("RH>0"), QStringLiteral("|RH<0|")}));
  QCOMPARE(entries.filter(QStringLiteral("フィット")).size(), 1);
  QCOMPARE(entries.filter(QStringLiteral("測定値")).size(), 2);
  QVERIFY2(entries.filter(QStringLiteral("RH")).size() == 4, qPrintable(entries.join(QStringLiteral(", "))));
  const int withLegend = views.TransportChart->canvas()->height();

  form_->ShowLegends1->trigger();
  QTest::qWait(50);
  QVERIFY(views.TransportChart->legend() == nullptr);
  for (const QwtPlot* chart :
       {static_cast<const QwtPlot*>(form_->Chart1), static_cast<const QwtPlot*>(form_->Chart2),
        static_cast<const QwtPlot*>(form_->Chart3), static_cast<const QwtPlot*>(views.IonisationChart)})
    QVERIFY(chart->legend() == nullptr);
  const int without = views.TransportChart->canvas()->height();
  QVERIFY2(withLegend >= 0.7 * without, qPrintable(QStringLiteral("%1 of %2 px").arg(withLegend).arg(without)));
  form_->ShowLegends1->trigger();
  QStringList back = LegendEntries(*views.TransportChart), before = entries;
  back.sort();
  before.sort();
  QCOMPARE(back, before);
}

// Each curve of a chart as its title, its size and its first value.
QStringList CurvesShown(const carrier::PhysicsChart& chart) {
  QStringList curves;
  for (const QwtPlotCurve* curve : chart.Curves())
    curves << curve->title().text() + QStringLiteral(":") + QString::number(curve->dataSize()) + QStringLiteral(":") +
                  QString::number(curve->sample(0).y(), 'g', 17);
  return curves;
}

// The cells of a table widget, row by row.
QStringList Cells(const QTableWidget& table) {
  QStringList cells;
  for (int r = 0; r < table.rowCount(); ++r)
    for (int k = 0; k < table.columnCount(); ++k)
      cells << (table.item(r, k) != nullptr ? table.item(r, k)->text() : QString());
  return cells;
}

// 10 000 measured temperatures: the fit runs on its own thread while the event
// loop turns (a 10 ms timer never waits 100 ms), shows its progress, and a
// Cancel part-way leaves the previous fit, its curves and the dialog as they were.
void MeasuredDataTest::longFitLeavesTheWindowAnsweringAndCancelKeepsWhatWasShown() {
  GermaniumAcceptorFields();
  form_->Edit7->setText(QStringLiteral("3e13"));
  Choose(WriteGermaniumHall(QStringLiteral("ge10000.csv"), 10000));
  form_->ImportMeasured1->trigger();
  form_->FitMeasured1->trigger();
  carrier::FitDialog* dialog = form_->FitWindow();
  for (QCheckBox* box : dialog->ParameterChecks) box->setChecked(false);
  dialog->ParameterChecks[carrier::FitParameterIndex("Na1")]->setChecked(true);
  dialog->ParameterChecks[carrier::FitParameterIndex("muL_p")]->setChecked(true);

  // The longest wait between two ticks of a 10 ms timer while the fit runs.
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  QTimer ticker;
  ticker.setInterval(10);
  connect(&ticker, &QTimer::timeout, [&] {
    // While the fit runs: drawing its result afterwards is the window's own work.
    if (form_->FitWorker()->Running()) longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  QStringList progress;
  QTimer watcher;
  watcher.setInterval(20);
  connect(&watcher, &QTimer::timeout, [&] {
    if (progress.isEmpty() || progress.back() != dialog->Progress->text()) progress << dialog->Progress->text();
  });
  clock.start();
  ticker.start();
  watcher.start();
  dialog->FitButton->click();
  QVERIFY(form_->FitWorker()->Running());
  QVERIFY(!dialog->FitButton->isEnabled() && dialog->CancelButton->isEnabled());
  QVERIFY(QTest::qWaitFor([this] { return !form_->FitWorker()->Running(); }, 300000));
  ticker.stop();
  watcher.stop();
  QCOMPARE(ErrorsSeen(), QString());
  QVERIFY2(longest < 100, qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(longest)));
  QVERIFY2(progress.join(QStringLiteral("|")).contains(QRegularExpression(QStringLiteral("ステップ \\d+, χ² = \\d"))),
           qPrintable(progress.join(QStringLiteral("|"))));
  QVERIFY(dialog->FitButton->isEnabled() && !dialog->CancelButton->isEnabled());
  QCOMPARE(dialog->ResultTable->rowCount(), 2);
  // The residuals of each quantity apart, named in a legend.
  QCOMPARE(LegendEntries(*dialog->ResidualPlot), (QStringList{QStringLiteral("RH"), QStringLiteral("rho")}));

  // What the finished fit shows, then a second fit from elsewhere, cancelled part-way.
  const QStringList table = Cells(*dialog->ResultTable), correlation = Cells(*dialog->CorrelationTable);
  const QString summary = dialog->Summary->text();
  const bool applicable = dialog->ApplyButton->isEnabled();
  const QStringList curves = CurvesShown(*form_->Views().TransportChart);
  form_->Edit7->setText(QStringLiteral("1e15"));
  dialog->FitButton->click();
  QVERIFY(QTest::qWaitFor([this] { return form_->FitWorker()->Step() >= 1; }, 300000));
  QVERIFY(form_->FitWorker()->Running());
  dialog->CancelButton->click();
  QVERIFY(QTest::qWaitFor([this] { return !form_->FitWorker()->Running(); }, 10000));
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(Cells(*dialog->ResultTable), table);
  QCOMPARE(Cells(*dialog->CorrelationTable), correlation);
  QCOMPARE(dialog->Summary->text(), summary);
  QCOMPARE(dialog->ApplyButton->isEnabled(), applicable);
  QVERIFY(dialog->FitButton->isEnabled() && !dialog->CancelButton->isEnabled());
  QCOMPARE(CurvesShown(*form_->Views().TransportChart), curves);
  QCOMPARE(form_->statusBar()->currentMessage(), QStringLiteral("フィットを中止しました。前の結果はそのままです。"));

  // Data removed while a fit runs: the fit is abandoned, and nothing of it comes back.
  dialog->FitButton->click();
  QVERIFY(form_->FitWorker()->Running());
  form_->RemoveMeasured1->trigger();
  QVERIFY(!form_->FitWorker()->Running());
  QTest::qWait(50);
  QCOMPARE(dialog->ResultTable->rowCount(), 0);
  QCOMPARE(ErrorsSeen(), QString());
}

// The Arrhenius line fitted to the measured points (the file's Ed1 45 meV, not the
// run's 39 meV), checked against a least-squares line computed here; and the
// cursor on a marker reads out that measurement.
void MeasuredDataTest::arrheniusAndReadOutOnTheMarkers() {
  form_->Button1->click();  // the default run: Ed1 39 meV
  Choose(WriteMeasurements());
  form_->ImportMeasured1->trigger();
  QCOMPARE(ErrorsSeen(), QString());
  carrier::ResultViews& views = form_->Views();
  views.ArrheniusNt->setChecked(true);
  views.NtArrhenius->FitRange(30, 70);
  const double onModel = views.NtArrhenius->Fit().activationEnergyMeV;
  views.ArrheniusOnMeasured->setChecked(true);
  QVERIFY(views.NtArrhenius->FitsMeasured());
  const double onData = views.NtArrhenius->Fit().activationEnergyMeV;
  QVERIFY(views.NtArrhenius->LabelText().contains(QStringLiteral("測定値")));

  // ln n against 1/T over the markers from 30 to 70 K, by the normal equations.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int count = 0;
  for (const QPointF& p : MarkerPoints()) {
    if (p.x() < 30 || p.x() > 70) continue;
    const double x = 1 / p.x(), y = std::log(p.y());
    sx += x, sy += y, sxx += x * x, sxy += x * y;
    ++count;
  }
  QCOMPARE(count, 5);
  const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
  const double kOverQ = 8.617333262e-5;  // eV/K, CODATA 2018
  const double expected = -slope * kOverQ * 1000;
  QVERIFY2(std::fabs(onData / expected - 1) < 0.005, qPrintable(QStringLiteral("%1 %2").arg(onData).arg(expected)));
  QVERIFY2(std::fabs(onData - onModel) > 1, qPrintable(QStringLiteral("%1 %2").arg(onData).arg(onModel)));

  // Back to the model's points.
  form_->findChild<QAction*>(QStringLiteral("ArrheniusOnModel"))->setChecked(true);
  QCOMPARE(views.NtArrhenius->Fit().activationEnergyMeV, onModel);

  // The read-out: on a marker, that measurement; away from every marker, the model.
  carrier::SeriesChart* chart = form_->Chart2;
  form_->PageControl1->setCurrentIndex(1);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QTest::qWait(50);
  views.ArrheniusNt->setChecked(false);
  QTest::qWait(50);
  const QPointF marker = MarkerPoints().at(2);  // 50 K
  const QPoint at(qRound(chart->transform(QwtPlot::xBottom, marker.x())),
                  qRound(chart->transform(QwtPlot::yLeft, marker.y())));
  const QString onMarker = chart->ReadOutAt(at + QPoint(1, -1));
  QVERIFY2(onMarker.startsWith(QStringLiteral("測定値")), qPrintable(onMarker));
  QVERIFY2(onMarker.contains(QStringLiteral("T = 50.0 K")), qPrintable(onMarker));
  const double readOut = onMarker.section(QStringLiteral("nT = "), 1).section(QLatin1Char(' '), 0, 0).toDouble();
  QVERIFY2(std::fabs(readOut / marker.y() - 1) < 1e-5, qPrintable(onMarker));
  const QString away = chart->ReadOutAt(at + QPoint(0, 60));
  QVERIFY2(!away.isEmpty() && !away.startsWith(QStringLiteral("測定値")), qPrintable(away));
}

// Holes measured on an n-type run: the model's p reaches hundreds of decades below
// them; the pT axis stops a few decades below the markers, and returns to the whole
// model when they go.
void MeasuredDataTest::axesKeepTheMarkersReadable() {
  form_->Button1->click();
  QTest::qWait(20);
  carrier::SeriesChart* chart = form_->Chart3;
  QVERIFY2(chart->axisScaleDiv(QwtPlot::yLeft).lowerBound() < 1e-100,
           qPrintable(QString::number(chart->axisScaleDiv(QwtPlot::yLeft).lowerBound())));
  Choose(Write(QStringLiteral("holes.csv"), QStringLiteral("T,p\n100,1e15\n200,3e15\n300,4e15\n")));
  form_->ImportMeasured1->trigger();
  QCOMPARE(form_->Measured().Chart(), chart);
  QTest::qWait(20);
  const QwtScaleDiv& axis = chart->axisScaleDiv(QwtPlot::yLeft);
  QVERIFY2(axis.lowerBound() >= 1e8 && axis.lowerBound() <= 1e15, qPrintable(QString::number(axis.lowerBound())));
  QVERIFY(axis.upperBound() >= 4e15);
  // A dozen decades at most, where the model reached hundreds: the markers stand apart.
  const double decades = std::log10(axis.upperBound() / axis.lowerBound());
  QVERIFY2(decades <= 12, qPrintable(QString::number(decades)));
  form_->RemoveMeasured1->trigger();
  QTest::qWait(20);
  QVERIFY(chart->axisScaleDiv(QwtPlot::yLeft).lowerBound() < 1e-100);
}

QTEST_MAIN(MeasuredDataTest)
#include "measured_data_test.moc"
