// An analysis saved from the real window and opened in a fresh one: everything
// back as it was (the run, two comparisons, the measured data and their fit, the
// option tab, a zoom and an Arrhenius fit), and a bad file refused leaving the
// window untouched.
#include <cmath>
#include <memory>
#include <string>

#include <qwt_plot_curve.h>
#include <qwt_plot_zoomer.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "resultfile/analysis_file.h"
#include "tests/fakes.h"
#include "tests/window/main_window_helpers.h"
#include "window/charts/physics_chart.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/fit_dialog.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/form1.h"
#include "window/views/arrhenius_view.h"
#include "window/views/measured_overlay.h"
#include "window/views/reference_curves.h"
#include "window/views/result_views.h"

using carrier::testing::ScriptedPrompt;
using carrier::testing::main_window::BoxAnswerer;
using carrier::testing::main_window::SeenTexts;

class AnalysisFileWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void reopensAsItWas();
  void aBadFileLeavesTheWindowAsItWas();

 private:
  struct Window {
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    ScriptedPrompt prompt;
    Window() {
      prompt.answers = {carrier::kAnswerYes, carrier::kAnswerYes, carrier::kAnswerYes,
                        carrier::kAnswerYes, carrier::kAnswerYes, carrier::kAnswerYes};
      form->SetUserPrompt(&prompt);
      form->show();
    }
    void Use(const QString& path) {
      const std::string chosen = QFile::encodeName(path).toStdString();
      form->SetAnalysisFileChooser([chosen](std::string& out) {
        out = chosen;
        return true;
      });
      form->SetMeasuredFileChooser([chosen](std::string& out) {
        out = chosen;
        return true;
      });
    }
    void Run(const char* nd1) {
      form->Edit5->setText(QString::fromLatin1(nd1));
      form->Button1->click();
      QCoreApplication::processEvents();
    }
  };

  // Given by name at start (as `carriersim FILE` does), under a name that says
  // nothing: opened as the analysis it is, not read as a result file.
  void OpensByNameAsTheAnalysisItIs(const QString& path, const std::string& saved, BoxAnswerer& boxes) {
    const QString renamed = dir_.filePath(QStringLiteral("afternoon.txt"));
    QVERIFY(QFile::copy(path, renamed));
    Window third;
    third.Run("1E15");
    third.form->OpenFile(QFile::encodeName(renamed).toStdString());
    QTest::qWait(50);
    QCOMPARE(SeenTexts(boxes), QString());
    QVERIFY2(carrier::AnalysisText(third.form->CurrentAnalysis()) == saved, "opened by name, it differs");
  }

  QString Write(const QString& name, const QByteArray& bytes) {
    QString path = dir_.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
  }

  QTemporaryDir dir_;
};

void AnalysisFileWindowTest::reopensAsItWas() {
  BoxAnswerer boxes({});
  Window first;
  TForm1& a = *first.form;
  first.Run("1E16");
  a.Views().KeepReference->trigger();
  first.Run("1E17");
  a.Views().KeepReference->trigger();
  first.Run("3E16");
  QCOMPARE(a.Views().Reference().Count(), std::size_t{2});

  first.Use(Write(QStringLiteral("probe.csv"),
                  "T[K],n[cm^-3],sigma\n60,2.1e14,1e13\n80,1.2e15,5e13\n100,3.4e15,1e14\n150,8.1e15,3e14\n"
                  "200,9.6e15,3e14\n300,1.0e16,4e14\n"));
  a.ImportMeasured1->trigger();
  QTest::qWait(20);  // the chart follows its new points before the zoom below
  a.FitMeasured1->trigger();
  QVERIFY(carrier::testing::main_window::FitAndWait(a));
  QCOMPARE(SeenTexts(boxes), QString());
  QVERIFY(a.FitWindow()->ResultTable->rowCount() == 2);

  // The option tab as typed, a zoom and an Arrhenius fit on the nT chart, a zoom on the levels, the pT page in front.
  a.ModelOptions->StepEdit->setText(QStringLiteral("0.5"));
  a.ModelOptions->DonorDegeneracyEdit->setText(QStringLiteral("4"));
  a.Edit11->setText(QStringLiteral("77"));
  a.Views().ArrheniusNt->setChecked(true);
  a.Views().NtArrhenius->FitRange(40, 90);
  a.Chart2->Zoomer()->zoom(QRectF(QPointF(50, 1e13), QPointF(200, 5e16)));
  a.Views().EnergyLevelChart->Zoomer()->zoom(QRectF(QPointF(100, 0.5), QPointF(300, 1.1)));
  a.PageControl1->setCurrentIndex(2);

  const QString path = dir_.filePath(QStringLiteral("afternoon.carriersim"));
  first.Use(path);
  a.SaveAnalysis1->trigger();
  QCOMPARE(SeenTexts(boxes), QString());
  QVERIFY(QFile::exists(path));
  const std::string saved = carrier::AnalysisText(a.CurrentAnalysis());

  Window second;
  TForm1& b = *second.form;
  second.Run("1E15");  // something to replace
  second.Use(path);
  b.OpenAnalysis1->trigger();
  QTest::qWait(50);  // the charts take their points, then the views
  QCOMPARE(SeenTexts(boxes), QString());

  // Every field of the analysis, as the file format sees the window.
  const std::string reopened = carrier::AnalysisText(b.CurrentAnalysis());
  QVERIFY2(reopened == saved, "the reopened window differs from the saved one");

  // And as the user sees it.
  QCOMPARE(b.Edit5->text(), QStringLiteral("3E16"));
  QCOMPARE(b.Edit11->text(), QStringLiteral("77"));
  QCOMPARE(b.ModelOptions->StepEdit->text(), QStringLiteral("0.5"));
  QCOMPARE(b.State().recordCount, a.State().recordCount);
  QCOMPARE(b.Chart2->Points().size(), a.Chart2->Points().size());
  QCOMPARE(b.Views().Reference().Count(), std::size_t{2});
  QCOMPARE(b.Views().Reference().Label(1), a.Views().Reference().Label(1));
  QVERIFY(b.Measured().Present());
  QCOMPARE(static_cast<int>(b.Measured().Markers()->dataSize()), 6);
  QVERIFY(b.Measured().FitCurve() != nullptr);
  QVERIFY(b.FitWindow() != nullptr);
  QCOMPARE(b.FitWindow()->ResultTable->rowCount(), 2);
  QCOMPARE(b.FitWindow()->ResultTable->item(0, 1)->text(), a.FitWindow()->ResultTable->item(0, 1)->text());
  QVERIFY(b.FitWindow()->ApplyButton->isEnabled());
  QVERIFY(b.Views().NtArrhenius->Enabled());
  QCOMPARE(b.Views().NtArrhenius->LabelText(), a.Views().NtArrhenius->LabelText());
  QCOMPARE(b.Chart2->Zoomer()->zoomRect(), a.Chart2->Zoomer()->zoomRect());
  QCOMPARE(b.Views().EnergyLevelChart->Zoomer()->zoomRect(), QRectF(QPointF(100, 0.5), QPointF(300, 1.1)));
  QCOMPARE(b.Views().IonisationChart->Zoomer()->zoomRectIndex(), 0u);
  QCOMPARE(b.PageControl1->currentIndex(), 2);
  QVERIFY(b.statusBar()->currentMessage().contains(QStringLiteral("afternoon.carriersim")));

  OpensByNameAsTheAnalysisItIs(path, saved, boxes);

  // The fit reopened is applied as any other: the fields, then a Run.
  b.FitWindow()->ApplyButton->click();
  QCOMPARE(SeenTexts(boxes), QString());
  QVERIFY(b.Edit1->text() != QStringLiteral("39"));
  QCOMPARE(b.State().entered.Ed1, b.Edit1->text().toDouble());
}

void AnalysisFileWindowTest::aBadFileLeavesTheWindowAsItWas() {
  BoxAnswerer boxes({QMessageBox::Ok, QMessageBox::Ok});
  Window w;
  TForm1& f = *w.form;
  w.Run("1E16");
  f.Views().KeepReference->trigger();
  const std::size_t points = f.Chart2->Points().size();
  const std::string before = carrier::AnalysisText(f.CurrentAnalysis());

  // A good analysis whose kept measured data no longer read, and one cut short.
  carrier::Analysis broken = f.CurrentAnalysis();
  broken.measured = carrier::AnalysisMeasured{"lab.csv", "T,n\n77,1e15\n300,n/a\n", {}};
  w.Use(Write(QStringLiteral("broken.carriersim"), QByteArray::fromStdString(carrier::AnalysisText(broken))));
  f.OpenAnalysis1->trigger();
  QVERIFY2(SeenTexts(boxes).contains(QStringLiteral("broken.carriersim")), qPrintable(SeenTexts(boxes)));
  QVERIFY2(SeenTexts(boxes).contains(QStringLiteral("measured.text")), qPrintable(SeenTexts(boxes)));

  std::string cut = carrier::AnalysisText(broken);
  cut.resize(cut.size() / 2);
  w.Use(Write(QStringLiteral("cut.carriersim"), QByteArray::fromStdString(cut)));
  f.OpenAnalysis1->trigger();
  QVERIFY2(SeenTexts(boxes).contains(QStringLiteral("cut.carriersim")), qPrintable(SeenTexts(boxes)));
  QVERIFY2(SeenTexts(boxes).contains(QStringLiteral("行: ")), qPrintable(SeenTexts(boxes)));

  QTest::qWait(20);
  QCOMPARE(f.Chart2->Points().size(), points);
  QVERIFY(carrier::AnalysisText(f.CurrentAnalysis()) == before);
}

QTEST_MAIN(AnalysisFileWindowTest)
#include "analysis_file_window_test.moc"
