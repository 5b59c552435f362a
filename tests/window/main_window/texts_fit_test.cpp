// Every text the window shows can be read whole, in Japanese and English: the
// walk visits each page at the first start, after a degenerate Run (the status
// bar's warnings), with measured data, a fit, an Arrhenius line and a kept run,
// then the fit dialog and Qt's own file dialog. Run at scale 1 and, by ctest, at
// scale 2 and under a real X server.
#include <cmath>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "tests/fakes.h"
#include "tests/window/main_window_helpers.h"
#include "tests/window/texts_fit.h"
#include "window/app/language.h"
#include "window/dialogs/fit_dialog.h"
#include "window/dialogs/model_options.h"
#include "window/dialogs/user_guide.h"
#include "window/main_window/form1.h"
#include "window/views/arrhenius_view.h"
#include "window/views/result_views.h"

using carrier::testing::CutTexts;
using carrier::testing::ScriptedPrompt;

Q_DECLARE_METATYPE(carrier::InterfaceLanguage)

class TextsFitTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanupTestCase() { carrier::InstallLanguage(carrier::InterfaceLanguage::kJapanese); }
  void everyTextFits_data();
  void everyTextFits();
  void fileDialogColumnsFit_data() { everyTextFits_data(); }
  void fileDialogColumnsFit();
  void guideOpensWithF1_data() { everyTextFits_data(); }
  void guideOpensWithF1();
  void walkFindsWhatIsCut();

 private:
  // What is cut on every page of the window, each line naming the page.
  static QStringList CutOnEveryPage(TForm1& form, const QString& state) {
    QStringList cut;
    for (int page = 0; page < form.PageControl1->count(); ++page) {
      form.PageControl1->setCurrentIndex(page);
      QTest::qWait(20);
      for (const QString& line : CutTexts(&form))
        cut << QStringLiteral("%1, page %2: %3").arg(state, form.PageControl1->tabText(page), line);
    }
    return cut;
  }
  QTemporaryDir dir_;
};

void TextsFitTest::everyTextFits_data() {
  QTest::addColumn<carrier::InterfaceLanguage>("language");
  QTest::newRow("Japanese") << carrier::InterfaceLanguage::kJapanese;
  QTest::newRow("English") << carrier::InterfaceLanguage::kEnglish;
}

void TextsFitTest::everyTextFits() {
  QFETCH(carrier::InterfaceLanguage, language);
  carrier::InstallLanguage(language);
  TForm1 form;
  ScriptedPrompt prompt;
  for (int i = 0; i < 10; ++i) prompt.answers.push_back(carrier::kAnswerYes);
  form.SetUserPrompt(&prompt);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QStringList cut = CutOnEveryPage(form, QStringLiteral("first start"));

  // A degenerate crystal: both warnings in the status bar.
  form.Edit5->setText(QStringLiteral("1E20"));
  form.Button1->click();
  QTest::qWait(50);
  QVERIFY(form.ModelWarning->isVisible());
  cut << CutOnEveryPage(form, QStringLiteral("degenerate run"));
  // Germanium at 1E19: EF near the band edge, labels of another width on its axis.
  form.ModelOptions->MaterialBox->setCurrentIndex(form.ModelOptions->MaterialBox->findText(QStringLiteral("Ge")));
  form.Edit5->setText(QStringLiteral("1E19"));
  form.Button1->click();
  QTest::qWait(50);
  cut << CutOnEveryPage(form, QStringLiteral("germanium 1E19"));
  form.ModelOptions->MaterialBox->setCurrentIndex(0);

  // Measured data with a fit, an Arrhenius line, a kept run, and the fitted values in the fields.
  form.Edit5->setText(QStringLiteral("1E16"));
  form.Button1->click();
  form.Views().KeepReference->trigger();
  const QString path = dir_.filePath(QStringLiteral("probe.csv"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        "T[K],n[cm^-3],sigma\n60,2.1e14,1e13\n80,1.2e15,5e13\n100,3.4e15,1e14\n150,8.1e15,3e14\n"
        "200,9.6e15,3e14\n300,1.0e16,4e14\n");
  }
  const std::string chosen = QFile::encodeName(path).toStdString();
  form.SetMeasuredFileChooser([chosen](std::string& out) {
    out = chosen;
    return true;
  });
  form.ImportMeasured1->trigger();
  form.FitMeasured1->trigger();
  carrier::FitDialog* dialog = form.FitWindow();
  QVERIFY(dialog != nullptr);
  QVERIFY(carrier::testing::main_window::FitAndWait(form));
  QTest::qWait(50);
  for (const QString& line : CutTexts(dialog)) cut << QStringLiteral("fit dialog: ") + line;
  // Everything in view side by side: no horizontal scroll bar, whatever the screen.
  const auto* scroller = dialog->findChild<QScrollArea*>(QStringLiteral("FitScroller"));
  if (scroller->horizontalScrollBar()->isVisible())
    cut << QStringLiteral("fit dialog: a horizontal scroll bar (%1 px of content in %2)")
               .arg(scroller->widget()->minimumSizeHint().width())
               .arg(scroller->viewport()->width());
  // Inside the screen's available area.
  const QRect available = dialog->screen()->availableGeometry();
  if (!available.contains(dialog->frameGeometry()))
    cut << QStringLiteral("fit dialog: frame %1,%2 %3x%4 beyond the available %5x%6")
               .arg(dialog->frameGeometry().x())
               .arg(dialog->frameGeometry().y())
               .arg(dialog->frameGeometry().width())
               .arg(dialog->frameGeometry().height())
               .arg(available.width())
               .arg(available.height());
  dialog->ApplyButton->click();
  dialog->close();
  form.Views().ArrheniusNt->setChecked(true);
  form.Views().NtArrhenius->FitRange(40, 90);
  // The read-out at room temperature and in the freeze-out (negative exponents).
  form.Edit11->setText(QStringLiteral("300"));
  form.Button2->click();
  form.Edit11->setText(QStringLiteral("20"));
  form.Button2->click();
  cut << CutOnEveryPage(form, QStringLiteral("measured, fitted, kept"));

  // Every line, not only what the failure message holds.
  for (const QString& line : cut) qWarning("cut: %s", qPrintable(line));
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TextsFitTest::fileDialogColumnsFit() {
  QFETCH(carrier::InterfaceLanguage, language);
  carrier::InstallLanguage(language);
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QStringList cut;
  bool seen = false;
  // Qt's own dialog, as Open shows it: its columns and buttons in the language chosen.
  QTimer::singleShot(300, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    seen = true;
    // Except the folder's path, which may be of any length (Qt shows it whole in its list).
    for (const QString& line : CutTexts(dialog))
      if (!line.startsWith(QStringLiteral("lookInCombo "))) cut << line;
    dialog->reject();
  });
  form.Open1->trigger();
  QVERIFY(seen);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// F1 opens the guide in the window's language; every menu item it names is named as the menu says.
void TextsFitTest::guideOpensWithF1() {
  QFETCH(carrier::InterfaceLanguage, language);
  carrier::InstallLanguage(language);
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QVERIFY(form.GuideWindow() == nullptr);
  // Keys go to the active window (on an X server without a window manager too).
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_F1);
  carrier::UserGuide* guide = form.GuideWindow();
  QVERIFY(guide != nullptr);
  QVERIFY(guide->isVisible());
  const QString text = guide->GuideText->toPlainText();
  QVERIFY2(text.size() > 1000, qPrintable(text.left(200)));
  const bool english = language == carrier::InterfaceLanguage::kEnglish;
  QVERIFY(text.contains(english ? QStringLiteral("User guide") : QStringLiteral("使い方")));
  for (QAction* item : {form.SaveAnalysis1, form.OpenAnalysis1, form.RunQuietly1, form.Copy1, form.ZoomReset1,
                        form.ImportMeasured1, form.FitMeasured1, form.Views().KeepReference,
                        form.findChild<QMenu*>(QStringLiteral("ArrheniusPointsMenu"))->menuAction()}) {
    const QString name = item->text().remove(QLatin1Char('&'));
    QVERIFY2(text.contains(name), qPrintable(name));
  }
  QVERIFY(!english || !text.contains(QStringLiteral("使い方")));
  // The contents' links lead within the guide: the last section is there to go to.
  QScrollBar* bar = guide->GuideText->verticalScrollBar();
  QCOMPARE(bar->value(), 0);
  guide->GuideText->setSource(QUrl(QStringLiteral("#keys")));
  QTRY_VERIFY(bar->value() > 0);
  QVERIFY(CutTexts(guide).isEmpty());
}

// The walk itself: a text wider than its widget, a check box's caption, a field's
// text and a label that a later sibling covers are each found; what fits is not.
void TextsFitTest::walkFindsWhatIsCut() {
  QWidget root;
  root.resize(400, 200);
  const QString longText = QStringLiteral("a text far wider than twenty pixels");
  auto* narrow = new QLabel(longText, &root);
  narrow->setObjectName(QStringLiteral("NarrowLabel"));
  narrow->setGeometry(0, 0, 20, 20);
  auto* box = new QCheckBox(longText, &root);
  box->setObjectName(QStringLiteral("NarrowBox"));
  box->setGeometry(0, 30, 40, 20);
  auto* field = new QLineEdit(longText, &root);
  field->setObjectName(QStringLiteral("NarrowField"));
  field->setGeometry(0, 60, 30, 20);
  auto* covered = new QLabel(QStringLiteral("covered"), &root);
  covered->setObjectName(QStringLiteral("CoveredLabel"));
  covered->setGeometry(0, 90, 200, 20);
  auto* roomy = new QLabel(QStringLiteral("fits"), &root);
  roomy->setObjectName(QStringLiteral("RoomyLabel"));
  roomy->setGeometry(0, 150, 200, 20);
  auto* cover = new QWidget(&root);
  cover->setGeometry(0, 88, 200, 24);
  root.show();
  QVERIFY(QTest::qWaitForWindowExposed(&root));
  const QString cut = CutTexts(&root).join(QLatin1Char('\n'));
  for (const char* name : {"NarrowLabel", "NarrowBox", "NarrowField", "CoveredLabel"})
    QVERIFY2(cut.contains(QString::fromLatin1(name)), qPrintable(name + (": " + cut)));
  QVERIFY2(!cut.contains(QStringLiteral("RoomyLabel")), qPrintable(cut));
}

QTEST_MAIN(TextsFitTest)
#include "texts_fit_test.moc"
