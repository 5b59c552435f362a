// The main window's read-out, files and number conventions, driven as the user
// drives them, offscreen.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "simulation/base/messages.h"
#include "simulation/base/text_formats.h"
#include "simulation/views/axis_labels.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"
#include "tests/window/main_window_helpers.h"
#include "window/app/number_locale.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/error_display.h"
#include "window/main_window/form1.h"

using carrier::testing::ScriptedPrompt;
using namespace carrier::testing::main_window;

// Checks how numbers and messages turn into text and back: the lines Button2 appends to Memo2,
// result files saved and opened again, error sentences and titles, and the decimal sign of the
// user's locale. As a rule a test computes records with Run(), acts on a widget and compares the
// text with ValueLine() of the same record in State(). prompt_ catches the questions and messages
// of the form, while error boxes are real and need a BoxAnswerer in place before the click. The
// locale test replaces the form from init(), since it has to set the default locale before a
// window is built.
class WindowTextTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void readOut_data();
  void readOut();
  void rejectedReadOutAppendsNothing();
  void chartWithZerosRenders();
  void saveAndOpenThroughTheMenu();
  void errorTextAndTitle_data();
  void errorTextAndTitle();
  void decimalSeparatorOfLocale_data();
  void decimalSeparatorOfLocale();
  void decimalCommaLocale();

 private:
  void Run() { form_->Button1->click(); }

  std::unique_ptr<TForm1> form_;
  ScriptedPrompt prompt_;
};

// A new form starts with an empty read-out and a zeroed table, which the line counts below rely
// on.
void WindowTextTest::init() {
  form_ = std::make_unique<TForm1>();
  prompt_ = ScriptedPrompt();
  form_->SetUserPrompt(&prompt_);
}

void WindowTextTest::cleanup() { form_.reset(); }

void WindowTextTest::readOut_data() {
  QTest::addColumn<QString>("temperature");
  QTest::addColumn<int>("firstRecord");
  QTest::addColumn<int>("lines");  // value lines after the header
  QTest::addColumn<QString>("firstT");
  QTest::newRow("start-up text") << "10" << 0 << 11 << " 10.0   ";
  // In doubles 10.1 - 10 is slightly less than 0.1, so the index comes to 0.99... and is cut to 0.
  // 10.3 - 10 is slightly more than 0.3 and gives 3.
  QTest::newRow("10.1 is cut down to record 0") << "10.1" << 0 << 11 << " 10.0   ";
  QTest::newRow("10.3 lies above, record 3") << "10.3" << 3 << 11 << " 10.3   ";
  QTest::newRow("700: record 6900, then empty records") << "700" << 6900 << 11 << " 700.0   ";
  // A read-out covers the record asked for and the ten after it. From 6990 that reaches 7000, one
  // past the last entry 6999, so ten lines remain.
  QTest::newRow("709: the record past the table is left out") << "709" << 6990 << 10 << " 0.0   ";
  // (9.89 - 10) / 0.1 = -1.1 is cut to -1. Of the entries -1 to 9 the first does not exist, which
  // leaves records 0 to 9.
  QTest::newRow("9.89: the index below 0 is left out") << "9.89" << 0 << 10 << " 10.0   ";
  QTest::newRow("far beyond the table: only the header") << "1E6" << 0 << 0 << "";
}

void WindowTextTest::readOut() {
  QFETCH(QString, temperature);
  QFETCH(int, firstRecord);
  QFETCH(int, lines);
  QFETCH(QString, firstT);
  Run();
  form_->Edit11->setText(temperature);
  form_->Button2->click();
  const QStringList memo = MemoLines(*form_);
  // Without a record to list, a line under the header says so.
  const int note = lines == 0 ? 1 : 0;
  // For 10 this is the header and 11 values, 12 lines; for 1E6 it is the header and the note, 2
  // lines.
  QCOMPARE(memo.size(), 1 + lines + note);
  QCOMPARE(memo[0], Q(kHeader));
  if (note != 0) QCOMPARE(memo[1], QStringLiteral("(この温度からの記録は表にありません)"));
  if (lines > 0) QVERIFY2(memo[1].startsWith(firstT), qPrintable(memo[1]));
  const carrier::ResultTable& table = form_->State().resultTable;
  for (int i = 0; i < lines; ++i)
    QCOMPARE(memo[1 + i], ValueLine(table[static_cast<std::size_t>(firstRecord + i)], '.'));
  // Record 6900 is the last one computed, so the line after it must show an untouched, all-zero
  // record.
  if (temperature == QStringLiteral("700")) QCOMPARE(memo[2], ValueLine(carrier::ResultRecord(), '.'));

  // A second press appends below.
  form_->Button2->click();
  // The second press repeats the header and the note too, so the whole count doubles.
  QCOMPARE(MemoLines(*form_).size(), 2 * (1 + lines + note));
}

void WindowTextTest::rejectedReadOutAppendsNothing() {
  form_->Button2->click();
  const QString memo = form_->Memo2->toPlainText();
  QCOMPARE(MemoLines(*form_).size(), 12);
  QCOMPARE(MemoLines(*form_)[11], ValueLine(carrier::ResultRecord(), '.'));  // nothing computed yet
  form_->Edit11->setText(QStringLiteral("abc"));
  BoxAnswerer answerer({QMessageBox::Ok});
  form_->Button2->click();
  QCOMPARE(answerer.seen.size(), 1);
  QCOMPARE(answerer.seen[0].text, Q("'abc' は浮動小数点数ではありません.\n入力欄: 値の読み出し"));
  QCOMPARE(form_->Memo2->toPlainText(), memo);
  QCOMPARE(form_->focusWidget(), static_cast<QWidget*>(form_->Edit11));
  // The window starts on another page and this test never selects one, so the window itself has to
  // bring the read-out's page forward for the field at fault to be seen.
  QCOMPARE(form_->PageControl1->currentWidget(), form_->TabSheet4);
  QCOMPARE(form_->Edit11->selectedText(), QStringLiteral("abc"));
}

void WindowTextTest::chartWithZerosRenders() {
  TForm1& f = *form_;
  f.show();
  f.PageControl1->setCurrentWidget(f.TabSheet2);
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  carrier::ChartSeries& series = f.Chart2->FirstSeries();
  // Ordinary values alternate with zero, a negative and a tiny one, so the curve has to drop to
  // the lower edge and come back several times.
  const double points[][2] = {{10, 0}, {20, 1e10}, {30, 0}, {40, 1e12}, {50, -5}, {60, 1e-200}, {70, 1e11}};
  for (const auto& p : points) series.AppendPoint(p[0], p[1]);
  QTRY_VERIFY(f.Chart2->axisScaleDiv(QwtPlot::yLeft).upperBound() >= 1e12);
  const double lowerBound = f.Chart2->axisScaleDiv(QwtPlot::yLeft).lowerBound();
  // The axis has to start above 0 in spite of the zero and negative points, and low enough to show
  // 1e10.
  QVERIFY(lowerBound > 0 && lowerBound <= 1e10);
  QCOMPARE(f.Chart2->axisScaleDraw(QwtPlot::yLeft)->label(1e10).text(), QStringLiteral("1E+10"));

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("chart2.png"));
  QVERIFY(f.Chart2->grab().save(file));
  const QImage image(file);
  QVERIFY(!image.isNull());

  // Red pixels of the curve, in the chart's coordinates.
  int red = 0, lowest = -1, highest = image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
        ++red;
        lowest = std::max(lowest, y);
        highest = std::min(highest, y);
      }
    }
  QVERIFY2(red > 100, qPrintable(QString::number(red)));
  const int canvasTop = f.Chart2->canvas()->geometry().top();
  const QwtScaleMap map = f.Chart2->canvasMap(QwtPlot::yLeft);
  // Zero, negative and too small values lie on the lower edge; 1e12 at its height.
  QVERIFY(std::abs(lowest - (canvasTop + qRound(map.transform(lowerBound)))) <= 2);
  QVERIFY(std::abs(highest - (canvasTop + qRound(map.transform(1e12)))) <= 2);
}

void WindowTextTest::saveAndOpenThroughTheMenu() {
  QTemporaryDir dir;
  carrier::testing::ScriptedChooser chooser(dir.filePath(QStringLiteral("kekka01.dat")).toStdString());
  form_->SetFileChooser(&chooser);
  Run();
  const double nT = form_->State().resultTable[2500].nT;
  form_->Save1->trigger();
  QCOMPARE(chooser.saveCalls, 1);

  // Clear and another preset remove both the results and the parameters: Edit5 now reads 2E15 and
  // Edit2 100. What is found after Open can therefore only come from the file.
  form_->Button3->click();
  form_->N5->trigger();
  form_->Open1->trigger();
  QCOMPARE(chooser.openCalls, 1);
  QCOMPARE(form_->State().recordCount, 6901);
  QCOMPARE(form_->Chart2->Points().size(), std::size_t{6901});
  // Compared by ratio, because a value written as decimal text may come back with its last digits
  // changed.
  QVERIFY(std::fabs(form_->State().resultTable[2500].nT / nT - 1) < 1e-13);
  QCOMPARE(form_->Edit5->text(), QStringLiteral("1E16"));  // the file's parameters, not the preset's
  QCOMPARE(form_->Edit2->text(), QStringLiteral("0"));

  // A file that is not a result file ends Open with the error box.
  QFile bad(dir.filePath(QStringLiteral("bad.dat")));
  QVERIFY(bad.open(QIODevice::WriteOnly));
  bad.write("abc\r\n");
  bad.close();
  chooser.path = bad.fileName().toStdString();
  // Open has just brought results back, so a Yes stands ready for the question that guards them.
  prompt_.answers = {carrier::kAnswerYes};
  BoxAnswerer answerer({QMessageBox::Ok});
  form_->Open1->trigger();
  QCOMPARE(answerer.seen.size(), 1);
  QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
  QVERIFY(!answerer.seen[0].text.isEmpty());
}

void WindowTextTest::errorTextAndTitle_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("Japanese last") << Q("'abc' は浮動小数点数ではありません") << Q("'abc' は浮動小数点数ではありません.");
  QTest::newRow("Japanese full stop") << Q("フィットできません。") << Q("フィットできません。");
  QTest::newRow("letter") << "abc"
                          << "abc.";
  QTest::newRow("digit") << "x 1"
                         << "x 1.";
  // The rows on either side of '.' mark the rule: '/' comes right after it in ASCII and gets a
  // dot, '-' right before it and gets none. Brackets, '!' and the blank lie lower still. The
  // Japanese full stop is an exception, as it already ends a sentence.
  QTest::newRow("slash, just above '.'") << "a/"
                                         << "a/.";
  QTest::newRow("full stop") << "end."
                             << "end.";
  QTest::newRow("bracket") << "(x)"
                           << "(x)";
  QTest::newRow("exclamation") << "x!"
                               << "x!";
  QTest::newRow("hyphen") << "x-"
                          << "x-";
  QTest::newRow("blank") << "x "
                         << "x ";
  QTest::newRow("empty") << ""
                         << "";
}

void WindowTextTest::errorTextAndTitle() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(QString::fromStdString(carrier::WithFinalDot(message.toStdString())), shown);

  QCOMPARE(carrier::ApplicationTitle(QStringLiteral("C:/Programs/Project1.exe")), QStringLiteral("Project1"));
  // The title is the file name up to its first dot; the dot in the folder name must not count. A
  // name all in capitals keeps only the first one, while mixed and small letters stay as they are.
  QCOMPARE(carrier::ApplicationTitle(QStringLiteral("/opt/x.y/CARRIERSIM.bin.old")), QStringLiteral("Carriersim"));
  QCOMPARE(carrier::ApplicationTitle(QStringLiteral("/usr/bin/carriersim")), QStringLiteral("carriersim"));
}

void WindowTextTest::decimalSeparatorOfLocale_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<char>("separator");
  QTest::newRow("C") << QLocale::c() << '.';
  QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
  // Arabic has a decimal sign of its own outside ASCII, which does not fit into the single char
  // returned, so the full stop is used instead.
  QTest::newRow("Arabic: not one ASCII character") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
}

void WindowTextTest::decimalSeparatorOfLocale() {
  QFETCH(QLocale, locale);
  QFETCH(char, separator);
  QCOMPARE(carrier::DecimalSeparator(locale), separator);
}

// The user's locale writes the decimal comma. The window follows the default
// locale, which is the system's unless set, so the test sets it.
void WindowTextTest::decimalCommaLocale() {
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // A failing QCOMPARE leaves the function early. The destructor puts the old default locale back
  // on that path as well, so later tests do not run with a decimal comma.
  struct Restore {
    QLocale locale;
    ~Restore() { QLocale::setDefault(locale); }
  } restore{previous};
  // The form from init() was built under the previous locale, so a new one replaces it and has to
  // be given the prompt again.
  form_ = std::make_unique<TForm1>();
  form_->SetUserPrompt(&prompt_);
  QCOMPARE(TForm1::DecimalSeparator(), ',');
  form_->Edit1->setText(QStringLiteral("39,0"));
  Run();
  QCOMPARE(form_->State().entered.Ed1, 39.0);
  QCOMPARE(form_->State().recordCount, 6901);

  form_->Edit11->setText(QStringLiteral("10,3"));
  form_->Button2->click();
  const QStringList memo = MemoLines(*form_);
  QCOMPARE(memo.size(), 12);
  const QString line = ValueLine(form_->State().resultTable[3], ',');
  QCOMPARE(memo[1], line);
  QVERIFY(line.startsWith(QStringLiteral(" 10.3    1,")));  // "%.1f" keeps its full stop
  // The axis follows the locale fully: a full stop between thousands and a comma before the
  // decimals.
  QCOMPARE(form_->Chart1->axisScaleDraw(QwtPlot::xBottom)->label(1234.5).text(), QStringLiteral("1.234,5"));

  // Open writes the file's parameters in the user's notation, so the next Run reads them.
  QTemporaryDir dir;
  carrier::testing::ScriptedChooser chooser(dir.filePath(QStringLiteral("comma.dat")).toStdString());
  form_->SetFileChooser(&chooser);
  form_->Edit1->setText(QStringLiteral("39,5"));
  prompt_.answers = {carrier::kAnswerYes};
  Run();
  form_->Save1->trigger();
  form_->Button3->click();
  form_->Open1->trigger();
  QCOMPARE(form_->Edit1->text(), QStringLiteral("39,5"));
  // The results just opened count as present, so this Run asks first.
  prompt_.answers = {carrier::kAnswerYes};
  Run();
  QCOMPARE(form_->State().entered.Ed1, 39.5);

  // With the comma in force a full stop is no decimal sign. The text must be refused and not read
  // as some other number, such as 103.
  form_->Edit11->setText(QStringLiteral("10.3"));
  BoxAnswerer answerer({QMessageBox::Ok});
  form_->Button2->click();
  QCOMPARE(answerer.seen.size(), 1);
  QCOMPARE(answerer.seen[0].text, Q("'10.3' は浮動小数点数ではありません.\n入力欄: 値の読み出し"));
}

QTEST_MAIN(WindowTextTest)
#include "window_text_test.moc"
