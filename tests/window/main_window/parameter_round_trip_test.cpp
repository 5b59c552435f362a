// Every parameter of the model's table, one row each, from carrier-sweep's option
// through its result file into the window, out as an analysis file and into a
// fresh window: the field or the option tab shows the value, and a Run from what
// the tab shows saves carrier-sweep's file byte for byte. The values are the
// shared samples (tests/fixtures/parameter_samples.json) that the Python round
// trip also walks.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "simulation/base/parameter_field.h"
#include "simulation/model/model_parameters.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"
#include "tests/window/main_window_helpers.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/form1.h"

using carrier::testing::ScriptedChooser;
using carrier::testing::ScriptedPrompt;
using carrier::testing::main_window::BoxAnswerer;
using carrier::testing::main_window::SeenTexts;

class ParameterRoundTripTest : public QObject {
  Q_OBJECT

 private slots:
  void everyParameterTravels_data();
  void everyParameterTravels();

 private:
  QTemporaryDir dir_;
};

namespace {

nlohmann::json Samples() {
  std::ifstream in(CARRIER_PARAMETER_SAMPLES);
  return nlohmann::json::parse(in).at("samples");
}

struct Window {
  std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
  ScriptedPrompt prompt;
  Window() {
    prompt.answers = {carrier::kAnswerYes, carrier::kAnswerYes, carrier::kAnswerYes, carrier::kAnswerYes};
    form->SetUserPrompt(&prompt);
  }
  void UseAnalysisFile(const std::string& path) {
    form->SetAnalysisFileChooser([path](std::string& out) {
      out = path;
      return true;
    });
  }
};

// The value the window shows for a parameter that has one: its field, else the option tab's.
double Shown(TForm1& form, const carrier::ModelParameter& p) {
  const carrier::ParameterField field = carrier::FieldNamed(p.name);
  if (field != carrier::ParameterField::kNone) {
    QLineEdit* const edits[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5,
                                form.Edit6, form.Edit7, form.Edit8, form.Edit9, form.Edit10};
    return edits[carrier::EditNumber(field) - 1]->text().toDouble();
  }
  carrier::EnteredParameters unused;
  return p.Get(unused, form.ModelOptions->Choice());
}

}  // namespace

void ParameterRoundTripTest::everyParameterTravels_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("options");
  QTest::addColumn<double>("value");  // NaN for a choice by name
  QTest::addColumn<QString>("To");
  QTest::addColumn<QString>("Te");
  const nlohmann::json samples = Samples();
  for (const carrier::ModelParameter& p : carrier::ModelParameters()) {
    if (!samples.contains(p.name)) QFAIL(qPrintable(QStringLiteral("no sample for %1").arg(p.name)));
    const nlohmann::json& sample = samples.at(p.name);
    QString options, range[2] = {QStringLiteral("10"), QStringLiteral("40")};
    const nlohmann::json& words = sample.at("cli");
    for (std::size_t i = 0; i < words.size(); ++i) {
      options += QStringLiteral(" '%1'").arg(QString::fromStdString(words[i].get<std::string>()));
      if ((words[i] == "--To" || words[i] == "--Te") && i + 1 < words.size())
        range[words[i] == "--To" ? 0 : 1] = QString::fromStdString(words[i + 1].get<std::string>());
    }
    if (!options.contains(QStringLiteral("'--Te'"))) options += QStringLiteral(" --Te 40");
    const nlohmann::json& typed = sample.at("python");
    const double value = p.slot != nullptr && typed.contains(p.name) && typed.at(p.name).is_number()
                             ? typed.at(p.name).get<double>()
                             : std::nan("");
    QTest::newRow(p.name) << QString::fromLatin1(p.name) << options << value << range[0] << range[1];
  }
}

void ParameterRoundTripTest::everyParameterTravels() {
  QFETCH(QString, name);
  QFETCH(QString, options);
  QFETCH(double, value);
  QFETCH(QString, To);
  QFETCH(QString, Te);
  BoxAnswerer boxes({});
  const QString swept = dir_.filePath(name + QStringLiteral(".dat"));
  const QString command = QStringLiteral("'%1'%2 -o '%3'").arg(QStringLiteral(CARRIER_SWEEP_PROGRAM), options, swept);
  QCOMPARE(std::system(command.toLocal8Bit().constData()), 0);

  // carrier-sweep's file, opened and kept as an analysis. The file keeps no range
  // but its records: the user types the one the command had.
  Window first;
  first.form->OpenFile(QFile::encodeName(swept).toStdString());
  QTest::qWait(20);
  QVERIFY2(SeenTexts(boxes).isEmpty(), qPrintable(SeenTexts(boxes)));
  first.form->Edit9->setText(To);
  first.form->Edit10->setText(Te);
  const std::string analysis = QFile::encodeName(dir_.filePath(name + QStringLiteral(".carriersim"))).toStdString();
  first.UseAnalysisFile(analysis);
  first.form->SaveAnalysis1->trigger();
  QVERIFY2(SeenTexts(boxes).isEmpty(), qPrintable(SeenTexts(boxes)));

  // A fresh window from the analysis: the value in its field or on the tab.
  Window second;
  second.UseAnalysisFile(analysis);
  second.form->OpenAnalysis1->trigger();
  QTest::qWait(20);
  QVERIFY2(SeenTexts(boxes).isEmpty(), qPrintable(SeenTexts(boxes)));
  // The analysis stands for the file's records: their range.
  QCOMPARE(second.form->State().entered.To, To.toDouble());
  QVERIFY(std::fabs(second.form->State().entered.Te - Te.toDouble()) < 1e-9);
  const carrier::ModelParameter& parameter = *carrier::FindModelParameter(name.toStdString());
  if (!std::isnan(value)) QCOMPARE(Shown(*second.form, parameter), value);

  // What the window shows is the whole model: its Run saves carrier-sweep's file.
  second.form->Button1->click();
  QVERIFY2(SeenTexts(boxes).isEmpty(), qPrintable(SeenTexts(boxes)));
  const QString saved = dir_.filePath(name + QStringLiteral("-window.dat"));
  ScriptedChooser chooser(QFile::encodeName(saved).toStdString());
  second.form->SetFileChooser(&chooser);
  second.form->Save1->trigger();
  QFile a(swept), b(saved);
  QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  QVERIFY2(a.readAll() == b.readAll(), "the window's run differs from carrier-sweep's");
}

QTEST_MAIN(ParameterRoundTripTest)
#include "parameter_round_trip_test.moc"
