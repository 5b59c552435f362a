// Files through the real window: messages that name the file and the cause,
// boxes that fit the screen, the save dialog, and Open keeping what the window
// shows until a file has been accepted.
#include <sys/stat.h>

#include <memory>
#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/error_display.h"
#include "window/dialogs/qt_dialogs.h"
#include "window/main_window/form1.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Copied out while the box is still up, because the test reads them only after it has closed.
// `frame` includes the window manager's frame; `screen` is the available area, without panels or
// docks.
struct SeenBox {
  QString text;
  QRect frame;
  QRect screen;
};

// Records and closes each real modal message box as it comes up.
class BoxCloser : public QObject {
 public:
  // A modal box holds its caller in a nested event loop, where timers still fire: every 10 ms the
  // poll looks for the active modal widget. Construct this before the action that may raise a box,
  // or that call never returns.
  BoxCloser() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      // Text and geometry are taken before `reject()` ends the box.
      seen.append({box->text(), box->frameGeometry(), box->screen()->availableGeometry()});
      box->reject();
    });
    timer_.start(10);
  }
  QList<SeenBox> seen;

 private:
  QTimer timer_;
};

}  // namespace

class FileHandlingTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before every test function and again for every data row, so each starts
  // with a fresh window and an unused prompt.
  void init() {
    form_ = std::make_unique<TForm1>();
    prompt_ = carrier::testing::ScriptedPrompt();
    form_->SetUserPrompt(&prompt_);
  }
  // Destroys the window while `prompt_`, which it was given by pointer, still exists. Left to the
  // members' own destruction, `prompt_` would go first, being declared last.
  void cleanup() { form_.reset(); }

  void openMessageNamesFileLineAndCause();
  void messageBoxesFitTheScreen_data();
  void messageBoxesFitTheScreen();
  void saveDialogListsResultFilesAndAsksBeforeReplacing();
  void cancelOrRefusalAfterYesKeepsTheResults();
  void writeProtectedPictureIsNotReplaced();

 private:
  std::unique_ptr<TForm1> form_;
  carrier::testing::ScriptedPrompt prompt_;
};

void FileHandlingTest::openMessageNamesFileLineAndCause() {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("empty.dat")).toStdString();
  carrier::testing::WriteBytes(path, "");
  carrier::testing::ScriptedChooser chooser(path);
  form_->SetFileChooser(&chooser);
  BoxCloser boxes;
  form_->Open1->trigger();
  // On failure QCOMPARE returns from the test, so `seen[0]` below is read only when it exists.
  QCOMPARE(boxes.seen.size(), 1);
  // The sentence the window always showed, then where and why.
  QCOMPARE(boxes.seen[0].text, Q("'' は浮動小数点数ではありません.\nファイル: ") + QString::fromStdString(path) +
                                   Q("\n行: 1\n原因: ファイルが空です。"));
}

void FileHandlingTest::messageBoxesFitTheScreen_data() {
  QTest::addColumn<QString>("message");
  // 3020 characters without a space, so wrapping at words cannot narrow it.
  const QString longPath =
      QStringLiteral("/home/student/") + QString(3000, QLatin1Char('d')) + QStringLiteral("/a.dat");
  QTest::newRow("a very long path") << Q("ファイルが開けませんでした。\nファイル: ") + longPath;
  QStringList many;
  for (int i = 0; i < 400; ++i) many << QStringLiteral("line %1").arg(i);
  QTest::newRow("four hundred lines") << many.join(QLatin1Char('\n'));
  // Each five w's become four and a space: still 20000 characters, now 4000 words that can wrap.
  QTest::newRow("one long line of words")
      << QString(20000, QLatin1Char('w')).replace(QStringLiteral("wwwww"), QStringLiteral("wwww "));
}

void FileHandlingTest::messageBoxesFitTheScreen() {
  QFETCH(QString, message);
  for (bool errorBox : {true, false}) {
    // Made anew in each round, so the count of one belongs to that round's box alone.
    BoxCloser boxes;
    if (errorBox) {
      carrier::ShowErrorBox(form_.get(), message.toStdString());
    } else {
      form_->SetUserPrompt(nullptr);
      carrier::MessageBoxPrompt(form_.get()).ShowMessage(message.toStdString(), "caption");
    }
    QCOMPARE(boxes.seen.size(), 1);
    const SeenBox& box = boxes.seen[0];
    // `contains` asks for the whole frame inside the area, title bar included.
    QVERIFY2(box.screen.contains(box.frame), qPrintable(QStringLiteral("box %1,%2 %3x%4 on screen %5x%6")
                                                            .arg(box.frame.x())
                                                            .arg(box.frame.y())
                                                            .arg(box.frame.width())
                                                            .arg(box.frame.height())
                                                            .arg(box.screen.width())
                                                            .arg(box.screen.height())));
    // The start of the text is there to read.
    QCOMPARE(box.text.left(8), message.left(8));
  }
}

void FileHandlingTest::saveDialogListsResultFilesAndAsksBeforeReplacing() {
  // With no chooser set, Save has to bring up a real QFileDialog, which the timer below inspects
  // and cancels.
  form_->SetFileChooser(nullptr);
  QStringList filters;
  bool confirms = false;
  bool seen = false;
  QTimer timer;
  connect(&timer, &QTimer::timeout, this, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    seen = true;
    filters = dialog->nameFilters();
    // The option switches the question off, so its absence means the dialog asks before
    // overwriting.
    confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    dialog->reject();
  });
  timer.start(10);
  form_->Save1->trigger();
  // Tells a dialog that never came up from one with the wrong settings.
  QVERIFY(seen);
  QCOMPARE(filters, QStringList{QStringLiteral("dat (*.dat)")});
  QVERIFY(confirms);
  QVERIFY(prompt_.events.empty());
}

void FileHandlingTest::cancelOrRefusalAfterYesKeepsTheResults() {
  form_->Button1->click();
  QCOMPARE(form_->State().recordCount, 6901);
  // Compared exactly later: kept results are the same doubles, not recomputed ones.
  const double nT = form_->State().resultTable[2500].nT;
  QTemporaryDir dir;
  const std::string refused = dir.filePath(QStringLiteral("short.dat")).toStdString();
  // The same 6901 and 39 that the window holds as record count and in Edit1, with no records after
  // them. Those two alone could not show that a refused file had left its mark; the nT value helps
  // tell.
  carrier::testing::WriteBytes(refused, "6901\r\n39\r\n");

  // Cancel comes first, as a chooser without a path; the refused file then meets the window as the
  // cancel left it.
  for (const bool cancel : {true, false}) {
    carrier::testing::ScriptedChooser chooser;
    if (!cancel) chooser.path = refused;
    form_->SetFileChooser(&chooser);
    prompt_.answers = {carrier::kAnswerYes};
    BoxCloser boxes;
    form_->Open1->trigger();
    // The Yes did lead on to the chooser, so the results were not kept merely because Open stopped
    // at the question.
    QCOMPARE(chooser.openCalls, 1);
    QCOMPARE(boxes.seen.size(), cancel ? 0 : 1);
    QCOMPARE(form_->State().resultsPresent, 1);
    QCOMPARE(form_->State().recordCount, 6901);
    QCOMPARE(form_->State().resultTable[2500].nT, nT);
    QCOMPARE(form_->Chart2->Points().size(), std::size_t{6901});
    QCOMPARE(form_->Edit1->text(), QStringLiteral("39"));
  }
}

void FileHandlingTest::writeProtectedPictureIsNotReplaced() {
  class OneName : public carrier::ExportFileChooser {
   public:
    explicit OneName(std::string p) : path(std::move(p)) {}
    bool ChooseImageFile(const QString&, std::string& chosen) override {
      chosen = path;
      return true;
    }
    bool ChooseCsvFile(std::string& chosen) override {
      chosen = path;
      return true;
    }
    std::string path;
  };
  QTemporaryDir dir;
  form_->resize(670, 500);
  form_->Button1->click();
  // Drops whatever the run recorded, so the count below covers the export alone.
  prompt_.events.clear();
  for (const char* name : {"chart.png", "table.csv"}) {
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    carrier::testing::WriteBytes(path, "kept");
    // Checked, because a file left writable would make the rest of the test meaningless.
    QVERIFY(::chmod(path.c_str(), 0444) == 0);
    OneName chooser(path);
    form_->SetExportChooser(&chooser);
    if (std::string(name) == "chart.png")
      form_->ImageExport1->trigger();
    else
      form_->CsvExport1->trigger();
    // Neither overwritten nor truncated: even opening the file for writing could have emptied it.
    QCOMPARE(carrier::testing::ReadBytes(path), std::string("kept"));
    QCOMPARE(prompt_.events.size(), std::size_t{1});
    // Only the ending is fixed, since the temporary folder's path differs from run to run.
    QVERIFY2(QString::fromStdString(prompt_.events[0].text).endsWith(Q("ファイルが書き込み禁止になっています。")),
             prompt_.events[0].text.c_str());
    prompt_.events.clear();
    // `chooser` ends with this round, so the window must let go of its pointer first.
    form_->SetExportChooser(nullptr);
  }
}

QTEST_MAIN(FileHandlingTest)
#include "file_handling_test.moc"
