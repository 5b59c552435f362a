// The option tab's material, statistics and options, driven through the window
// offscreen: what Run takes, what the caption and status bar say, what Save
// records and Open restores, and how bad input is refused.
#include <cstdlib>
#include <memory>
#include <string>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "simulation/model/material.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"
#include "tests/window/main_window_helpers.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/form1.h"

using carrier::testing::ScriptedChooser;
using carrier::testing::ScriptedPrompt;

class ModelOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void defaultsLeaveTheWindowAsItWas();
  void choiceReachesRunCaptionSaveAndOpen();
  void mottWarningInTheStatusBar();
  void badNumberNamesTheControl();
  void materialFromAFile();
  void gapNarrowingForSiliconReachesRunAndOpen();
  void latticeMobilitiesAsTheCommandLineNamesThem();

 private:
  void Run() {
    prompt_.answers = {carrier::kAnswerYes};
    form_->Button1->click();
  }
  // Every error box shown so far (each closed at once).
  QString ErrorsSeen() const { return carrier::testing::main_window::SeenTexts(*boxes_); }

  std::unique_ptr<carrier::testing::main_window::BoxAnswerer> boxes_;
  std::unique_ptr<TForm1> form_;
  ScriptedPrompt prompt_;
  QTemporaryDir dir_;
};

void ModelOptionsTest::init() {
  form_ = std::make_unique<TForm1>();
  prompt_ = ScriptedPrompt();
  form_->SetUserPrompt(&prompt_);
  form_->Edit10->setText(QStringLiteral("60"));  // 10 K to 60 K is enough here
  boxes_ = std::make_unique<carrier::testing::main_window::BoxAnswerer>(QList<QMessageBox::StandardButton>());
}

void ModelOptionsTest::cleanup() {
  form_.reset();
  boxes_.reset();
}

void ModelOptionsTest::defaultsLeaveTheWindowAsItWas() {
  const QString title = form_->windowTitle();
  QCOMPARE(form_->ModelOptions->MaterialBox->currentText(), QStringLiteral("Si"));
  Run();
  QCOMPARE(ErrorsSeen(), QString());
  QVERIFY(form_->State().resultsChoice.IsDefault());
  QCOMPARE(form_->windowTitle(), title);
  QVERIFY(form_->ModelWarning->isHidden());
}

void ModelOptionsTest::choiceReachesRunCaptionSaveAndOpen() {
  carrier::ModelOptionsPanel& panel = *form_->ModelOptions;
  panel.MaterialBox->setCurrentText(QStringLiteral("GaAs"));
  panel.StatisticsBox->setCurrentIndex(1);
  panel.AcceptorDegeneracyEdit->setText(QStringLiteral("6"));
  Run();
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(form_->State().resultsChoice.material.name, std::string("GaAs"));
  QVERIFY(form_->windowTitle().endsWith(QStringLiteral("[GaAs, Fermi-Dirac, gD 2, gA 6]")));

  const std::string path = dir_.filePath(QStringLiteral("gaas.dat")).toStdString();
  ScriptedChooser chooser(path);
  form_->SetFileChooser(&chooser);
  form_->Save1->trigger();
  QFile file(QString::fromStdString(path));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(file.readAll().contains("material=GaAs\r\nstatistics=fermi-dirac\r\ngD=2\r\ngA=6\r\n"));

  // Back to the defaults on the tab, then Open: the tab and the caption follow the file.
  form_->Button3->click();
  panel.Show(carrier::ModelChoice());
  QCOMPARE(panel.MaterialBox->currentText(), QStringLiteral("Si"));
  prompt_.answers = {carrier::kAnswerYes};
  form_->Open1->trigger();
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(panel.MaterialBox->currentText(), QStringLiteral("GaAs"));
  QCOMPARE(panel.StatisticsBox->currentIndex(), 1);
  QCOMPARE(panel.AcceptorDegeneracyEdit->text(), QStringLiteral("6"));
  QVERIFY(form_->windowTitle().contains(QStringLiteral("GaAs")));
  // and the next Run uses it
  QCOMPARE(panel.Choice().material.name, std::string("GaAs"));
}

void ModelOptionsTest::mottWarningInTheStatusBar() {
  form_->Edit5->setText(QStringLiteral("1e19"));
  Run();
  QVERIFY(!form_->ModelWarning->isHidden());
  QVERIFY2(form_->ModelWarning->text().contains(QStringLiteral("Nd1 = 1E+19 cm^-3 が Mott 密度")),
           qPrintable(form_->ModelWarning->text()));
  form_->ModelOptions->IonisationBoxes[0]->setCurrentIndex(1);  // Altermatt, phosphorus
  Run();
  QVERIFY(form_->ModelWarning->isHidden());
  QVERIFY(form_->windowTitle().endsWith(QStringLiteral("[Si, Altermatt]")));
}

void ModelOptionsTest::badNumberNamesTheControl() {
  form_->ModelOptions->DonorDegeneracyEdit->setText(QStringLiteral("two"));
  Run();
  QVERIFY2(ErrorsSeen().contains(QStringLiteral("入力欄: gD")), qPrintable(ErrorsSeen()));
  QCOMPARE(form_->State().recordCount, 0);  // nothing ran
  form_->ModelOptions->DonorDegeneracyEdit->setText(QString());
  form_->ModelOptions->StepEdit->setText(QStringLiteral("0.001"));
  Run();
  QVERIFY2(ErrorsSeen().contains(QStringLiteral("7000")), qPrintable(ErrorsSeen()));
  // The same bounds as carrier-sweep's and the module's.
  form_->ModelOptions->StepEdit->setText(QString());
  form_->ModelOptions->AcceptorDegeneracyEdit->setText(QStringLiteral("5000"));
  Run();
  QVERIFY2(ErrorsSeen().contains(QStringLiteral("gA は 0 から 1000 の範囲にしてください。")), qPrintable(ErrorsSeen()));
}

void ModelOptionsTest::materialFromAFile() {
  const QString good = dir_.filePath(QStringLiteral("inp.json"));
  QFile out(good);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(R"({"name": "InP", "electron_mass": 0.0795, "conduction_minima": 1, "hole_mass": 0.6,
                "Eg0_eV": 1.421, "alpha_eV_per_K": 4.9e-4, "beta_K": 327})");
  out.close();
  std::string answer = good.toStdString();
  form_->SetMaterialFileChooser([&](std::string& path) {
    path = answer;
    return true;
  });
  form_->ModelOptions->MaterialFileButton->click();
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(form_->ModelOptions->MaterialBox->currentText(), QStringLiteral("InP"));
  QVERIFY(!form_->ModelOptions->IonisationBoxes[0]->isEnabled());  // Altermatt's model is silicon's
  Run();
  QCOMPARE(form_->State().resultsChoice.material.Eg0eV, 1.421);

  answer = dir_.filePath(QStringLiteral("missing.json")).toStdString();
  form_->ModelOptions->MaterialFileButton->click();
  QVERIFY2(ErrorsSeen().contains(QStringLiteral("missing.json")), qPrintable(ErrorsSeen()));
}

void ModelOptionsTest::gapNarrowingForSiliconReachesRunAndOpen() {
  carrier::ModelOptionsPanel& panel = *form_->ModelOptions;
  QVERIFY(panel.GapNarrowingBox->isEnabled());  // the model's silicon takes it too
  panel.MaterialBox->setCurrentText(QStringLiteral("Si-lit"));
  panel.GapNarrowingBox->setCurrentIndex(1);
  form_->Edit5->setText(QStringLiteral("1E19"));
  Run();
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(form_->State().resultsChoice.gapNarrowing, carrier::GapNarrowing::kKlaassen);
  QVERIFY(form_->State().constants.Ev > 0);
  QVERIFY(form_->windowTitle().contains(QStringLiteral("gap narrowing")));

  const std::string path = dir_.filePath(QStringLiteral("narrowed.dat")).toStdString();
  ScriptedChooser chooser(path);
  form_->SetFileChooser(&chooser);
  form_->Save1->trigger();
  form_->Button3->click();
  panel.Show(carrier::ModelChoice());
  QCOMPARE(panel.GapNarrowingBox->currentIndex(), 0);
  prompt_.answers = {carrier::kAnswerYes};
  form_->Open1->trigger();
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(panel.GapNarrowingBox->currentIndex(), 1);

  // Not for a material it was not fitted to.
  panel.MaterialBox->setCurrentText(QStringLiteral("Ge"));
  QVERIFY(!panel.GapNarrowingBox->isEnabled());
  QCOMPARE(panel.Choice().gapNarrowing, carrier::GapNarrowing::kNone);
}

// muL_n, muL_p, beta_n, beta_p on the tab: the material's shown greyed, a value
// typed reaching the Run exactly as carrier-sweep's option of the same name does
// (the same file byte for byte), and back on the tab when the file is opened.
void ModelOptionsTest::latticeMobilitiesAsTheCommandLineNamesThem() {
  carrier::ModelOptionsPanel& panel = *form_->ModelOptions;
  panel.MaterialBox->setCurrentText(QStringLiteral("Ge"));
  QCOMPARE(panel.LatticeEdits[1]->objectName(), QStringLiteral("muL_pEdit"));
  QCOMPARE(panel.LatticeEdits[1]->placeholderText(),
           QString::number(carrier::FindBuiltInMaterial("Ge")->holeTransport.latticeMobility300));
  QVERIFY(!panel.LatticeEdits[1]->isEnabled());  // no mobility model, no lattice mobility
  panel.MobilityBox->setCurrentIndex(1);
  QVERIFY(panel.LatticeEdits[1]->isEnabled());
  panel.LatticeEdits[1]->setText(QStringLiteral("1981"));
  panel.LatticeEdits[2]->setText(QStringLiteral("1.7"));
  Run();
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(form_->State().resultsChoice.material.holeTransport.latticeMobility300, 1981.0);
  QCOMPARE(form_->State().resultsChoice.material.electronTransport.latticeExponent, 1.7);

  const QString saved = dir_.filePath(QStringLiteral("window.dat"));
  ScriptedChooser chooser(saved.toStdString());
  form_->SetFileChooser(&chooser);
  form_->Save1->trigger();
  const QString swept = dir_.filePath(QStringLiteral("cli.dat"));
  const QString command = QStringLiteral(
                              "'%1' --material Ge --mobility scattering --muL_p 1981 --beta_n 1.7 "
                              "--Te 60 -o '%2'")
                              .arg(QStringLiteral(CARRIER_SWEEP_PROGRAM), swept);
  QCOMPARE(std::system(command.toLocal8Bit().constData()), 0);
  QFile a(saved), b(swept);
  QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  QVERIFY2(a.readAll() == b.readAll(), "the window's file differs from carrier-sweep's");

  // Opened again: the values are back on the tab, and the next Run uses them.
  form_->Button3->click();
  panel.Show(carrier::ModelChoice());
  QCOMPARE(panel.LatticeEdits[1]->text(), QString());
  prompt_.answers = {carrier::kAnswerYes};
  form_->Open1->trigger();
  QCOMPARE(ErrorsSeen(), QString());
  QCOMPARE(panel.LatticeEdits[1]->text(), QStringLiteral("1981"));
  QCOMPARE(panel.LatticeEdits[2]->text(), QStringLiteral("1.7"));
  QCOMPARE(panel.LatticeEdits[0]->text(), QString());  // the material's own
  QCOMPARE(panel.Choice().material.holeTransport.latticeMobility300, 1981.0);

  // A value the command line refuses is refused here, naming the field.
  panel.LatticeEdits[1]->setText(QStringLiteral("-5"));
  Run();
  QVERIFY2(ErrorsSeen().contains(QStringLiteral("muL_p")), qPrintable(ErrorsSeen()));
  // Another material: its own values, not those typed for Ge.
  panel.MaterialBox->setCurrentText(QStringLiteral("Si-lit"));
  QCOMPARE(panel.LatticeEdits[1]->text(), QString());
}

QTEST_MAIN(ModelOptionsTest)
#include "model_options_test.moc"
