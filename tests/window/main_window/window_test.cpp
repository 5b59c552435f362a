// The main window driven as the user drives it, offscreen: buttons clicked, menu
// items triggered, message boxes answered.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <qwt_global.h>
#include <qwt_plot.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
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
#include "window/app/program_settings.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/error_display.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/form1.h"
#include "window/views/result_views.h"

using carrier::testing::ScriptedPrompt;

using namespace carrier::testing::main_window;

// Exercises a whole TForm1 through its widgets and the simulation state behind it. init() builds a
// fresh form for each test function and data row and attaches prompt_, which records messages and
// supplies scripted answers; cleanup() destroys the form again. A typical test clicks Button1
// through Run(), then compares the recorded events, State() and the charts' points. Where real
// message boxes appear, a BoxAnswerer closes them, and it has to exist before the click, which
// returns only once the box is gone. Many expected numbers rest on one sweep: 10 to 700 in steps
// of 0.1 gives 6901 records.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startUp();
  void firstStartLooksAsItAlwaysDid();
  void focusOrder();
  void smallThingsAStudentNotices();
  void keyboardStartsRunFromButton1();
  void runWithStartUpTexts();
  void runWithoutMessagesIsRememberedAndAsksOnlyTheQuestion();
  void secondRunAsksBeforeOverwriting();
  void realMessageBoxesOfRun();
  void aboutBox();
  void standardKeysAndQuit();
  void growsFromTheDefaultSizeAndNeverBelowIt();
  void copyPutsTheShownDataAsTabs();
  void rangeTypedOnTheOptionTab();
  void badNumberShowsErrorBox_data();
  void badNumberShowsErrorBox();
  void presets_data();
  void presets();
  void clearEmptiesChartsAndTable();

 private:
  // click() runs the connected handler before it returns, so a test can read State() and
  // prompt_.events on its next line without waiting for the event loop.
  void Run() { form_->Button1->click(); }

  std::unique_ptr<TForm1> form_;
  // Declared after form_, so it would be destroyed first; cleanup() has already emptied form_ by
  // then, and no form is left holding a pointer to a dead prompt.
  ScriptedPrompt prompt_;
};

// Qt Test calls this before every test function and every data row, so records, field texts and
// answers never carry over. The prompt is reset by assignment and keeps its address, which is what
// the form is given.
void WindowTest::init() {
  form_ = std::make_unique<TForm1>();
  prompt_ = ScriptedPrompt();
  form_->SetUserPrompt(&prompt_);
}

// Qt Test runs this after a failed test as well, so a form left in a half-finished state does not
// reach the next one.
void WindowTest::cleanup() { form_.reset(); }

// The window at its first start, pixel for pixel: the picture was taken of the
// program before the window learned to grow, with the same fonts, platform and
// 96 dpi as this test.
void WindowTest::firstStartLooksAsItAlwaysDid() {
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // Exposure only says that the window is on screen; the extra wait lets late layout and paint
  // events run before the picture is taken.
  QTest::qWait(100);
  // Both pictures are brought to the same 32-bit format without alpha, so the loop compares
  // colours and not storage formats.
  const QImage shown = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage expected =
      QImage(QStringLiteral(CARRIER_TEST_DATA "/first_start_ja.png")).convertToFormat(QImage::Format_RGB32);
  QVERIFY(!expected.isNull());
  // The sizes must agree before the loop, because it reads both images at the coordinates of the
  // shown one.
  QCOMPARE(shown.size(), expected.size());
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
  // A failing QCOMPARE returns from the function at once, so the picture for inspection has to be
  // written before it.
  if (differing != 0) shown.save(QDir::temp().filePath(QStringLiteral("first_start_shown.png")));
  QCOMPARE(differing, 0);
}

void WindowTest::startUp() {
  TForm1& f = *form_;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  QCOMPARE(f.windowTitle(), Q("温度変化によるキャリア変化のシュミレーション"));

  // Top to bottom as the rows stand on screen.
  const QList<QLineEdit*> rows = {f.Edit1, f.Edit5, f.Edit2, f.Edit6, f.Edit7,
                                  f.Edit3, f.Edit8, f.Edit4, f.Edit9, f.Edit10};
  const QStringList texts = {"39", "1E16", "0", "0", "0", "0", "0", "0", "10", "700"};
  for (int i = 0; i < rows.size(); ++i) {
    QCOMPARE(rows[i]->text(), texts[i]);
    // Rows stand 40 pixels apart from y = 8, so row 1 is at 48 and row 8 at 328. The last row is
    // set 8 pixels higher: 8 + 360 - 8 = 360.
    QCOMPARE(rows[i]->geometry(), QRect(32, 8 + 40 * i - (i == 9 ? 8 : 0), 105, 20));
  }
  QCOMPARE(f.Edit11->text(), QStringLiteral("10"));
  QVERIFY(f.Memo2->toPlainText().isEmpty());
  for (carrier::SeriesChart* chart : {f.Chart1, f.Chart2, f.Chart3}) QVERIFY(chart->Points().empty());
  QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
  QCOMPARE(f.PageControl1->tabText(0), QStringLiteral("EF"));
  QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.Button1));

  // The sweep's range cannot be typed over.
  QVERIFY(f.Edit9->isReadOnly() && f.Edit10->isReadOnly() && !f.Edit1->isReadOnly());
  // Keys are sent to the read-only field as a user would type them; setText() would prove nothing,
  // since it changes a read-only field too.
  QTest::keyClicks(f.Edit9, "5");
  QCOMPARE(f.Edit9->text(), QStringLiteral("10"));

  // Every control and menu item is there under its name.
  for (const char* name : {"Button1", "Button2", "Button3", "PageControl1", "TabSheet4", "Chart3", "Memo2", "Label1",
                           "Label22", "File1", "N1", "Help1"})
    QVERIFY2(f.findChild<QObject*>(QString::fromLatin1(name)) != nullptr, name);
  QCOMPARE(f.N5->text(), Q("デフォルト４"));
  QCOMPARE(f.About1->text(), Q("バージョン情報"));

  // The fonts named for the window resolve to the installed Japanese ones.
  QCOMPARE(QFontInfo(f.Edit1->font()).family(), QStringLiteral("IPAPGothic"));
  QCOMPARE(QFontInfo(f.Chart2->axisFont(QwtPlot::yLeft)).family(), QStringLiteral("IPAPMincho"));
  QCOMPARE(f.Chart2->axisFont(QwtPlot::yLeft).pixelSize(), 12);
  QCOMPARE(f.Chart2->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("nT[cm^-3]"));
  QCOMPARE(f.Chart3->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("pT[cm^-3]"));

  // Resizing leaves the parameter column where it was; the pages take the rest
  // (growsFromTheDefaultSizeAndNeverBelowIt).
  QCOMPARE(f.PageControl1->geometry(), QRect(176, 0, 494, 434));
  f.resize(1000, 700);
  QCoreApplication::processEvents();
  // Only the corner is compared here, because width and height are meant to change with the
  // window.
  QCOMPARE(f.PageControl1->geometry().topLeft(), QPoint(176, 0));
  QVERIFY(f.PageControl1->width() > 494 && f.PageControl1->height() > 434);
  QCOMPARE(f.Button3->geometry(), QRect(96, 400, 75, 25));
  QCOMPARE(f.Memo2->geometry().topLeft(), QPoint(16, 208));
}

void WindowTest::focusOrder() {
  TForm1& f = *form_;
  const QList<QWidget*> expected = {f.Button1, f.Edit1,  f.Edit2,   f.Edit3,  f.Edit4,  f.Edit5,
                                    f.Edit6,   f.Edit7,  f.Edit8,   f.Edit9,  f.Edit10, f.PageControl1,
                                    f.Memo2,   f.Edit11, f.Button2, f.Button3};
  QList<QWidget*> chain;
  QWidget* w = f.Button1;
  // The focus chain is a ring through all widgets of the window, including labels and inner parts
  // that take no focus. The walk keeps only the widgets in the expected list and ends on coming
  // back to Button1, so the result starts with Button1 and holds the rest in Tab order.
  do {
    if (expected.contains(w)) chain.append(w);
    w = w->nextInFocusChain();
  } while (w != f.Button1);
  QCOMPARE(chain, expected);
}

void WindowTest::smallThingsAStudentNotices() {
  TForm1& f = *form_;
  // No Tab stop on a chart's canvas, where focus shows nothing.
  for (QwtPlot* chart : f.findChildren<QwtPlot*>())
    QVERIFY2(!(chart->canvas()->focusPolicy() & Qt::TabFocus), qPrintable(chart->objectName()));
  // To and Te are read-only and look it; the other fields do not.
  for (QLineEdit* fixed : {f.Edit9, f.Edit10}) {
    QVERIFY(fixed->isReadOnly());
    // A field painted in the window's own background colour is what makes it look fixed; Edit5
    // below stands for the editable fields, whose background must differ.
    QCOMPARE(fixed->palette().color(QPalette::Base), fixed->palette().color(QPalette::Window));
  }
  QVERIFY(f.Edit5->palette().color(QPalette::Base) != f.Edit5->palette().color(QPalette::Window));
  // Every unit ends before the tab control's border and starts after its field.
  for (const char* name : {"Label11", "Label12", "Label14", "Label15", "Label17", "Label19"}) {
    auto* unit = f.findChild<QLabel*>(QString::fromLatin1(name));
    QVERIFY(unit != nullptr);
    // QRect::right() is left + width - 1. The fields end at 32 + 105 - 1 = 136 and the pages start
    // at 176, so a unit has to lie within 137 to 175. Edit1 can stand for its column because the
    // fields share x and width, as startUp() checks.
    QVERIFY2(unit->geometry().right() < f.PageControl1->geometry().left(), name);
    QVERIFY2(unit->geometry().left() > f.Edit1->geometry().right(), name);
  }
  // The read-out's columns line up: every character it writes has one width (a
  // Japanese Gothic is fixed-pitch in its half-width characters only).
  const QFontMetrics memo(f.Memo2->font());
  QCOMPARE(QFontInfo(f.Memo2->font()).family(), QStringLiteral("DejaVu Sans Mono"));
  for (QChar c : QStringLiteral("0123456789.,E+- T[K]eVcm^-3p"))
    QVERIFY2(memo.horizontalAdvance(c) == memo.horizontalAdvance(QLatin1Char('0')),
             qPrintable(QFontInfo(f.Memo2->font()).family() + QStringLiteral(": ") + c));
}

void WindowTest::keyboardStartsRunFromButton1() {
  // Return in a field must not press a button. Space on the focused button does, and the two
  // recorded events are the start and the finish message.
  QTest::keyClick(form_->Edit1, Qt::Key_Return);  // no default button
  QVERIFY(prompt_.events.empty());
  QTest::keyClick(form_->Button1, Qt::Key_Space);
  QCOMPARE(prompt_.events.size(), std::size_t{2});
  QCOMPARE(form_->State().recordCount, 6901);
}

// Chosen, a Run shows no start or finish message; the question that guards the
// results stays; the choice outlives the window. Off by default.
void WindowTest::runWithoutMessagesIsRememberedAndAsksOnlyTheQuestion() {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("carriersim.ini"));
  {
    // The inner scope ends this settings object before the same file is opened again below, so the
    // second one can know the choice only from the file.
    carrier::ProgramSettings settings(ini);
    form_->UseSettings(&settings);
    QVERIFY(!form_->RunQuietly1->isChecked());
    form_->RunQuietly1->setChecked(true);
    Run();
    QVERIFY(prompt_.events.empty());
    QCOMPARE(form_->State().resultsPresent, 1);
    // The first Run left results behind, so the second one asks; without a scripted Yes it would
    // have no consent to go on.
    prompt_.answers = {carrier::kAnswerYes};
    Run();
    QCOMPARE(prompt_.events.size(), std::size_t{1});
    QCOMPARE(prompt_.events[0].kind, std::string("question"));
    // The form outlives the settings object of this scope, so it has to let go of the pointer
    // before the closing brace.
    form_->UseSettings(nullptr);
  }
  carrier::ProgramSettings again(ini);
  QVERIFY(again.RunWithoutMessages());
  TForm1 next;
  next.UseSettings(&again);
  QVERIFY(next.RunQuietly1->isChecked());
  next.UseSettings(nullptr);
}

void WindowTest::runWithStartUpTexts() {
  Run();
  QCOMPARE(prompt_.events.size(), std::size_t{2});
  QCOMPARE(prompt_.events[0].kind, std::string("message"));
  QCOMPARE(Q(prompt_.events[0].text.c_str()),
           Q("計算を開始します。\nOKをクリックして下さい。\n\nここにはプログレスバーがつく予定です。"));
  QCOMPARE(Q(prompt_.events[1].text.c_str()), Q("お待たせいたしました。\n計算終了です。"));
  for (const auto& e : prompt_.events) QCOMPARE(Q(e.caption.c_str()), Q("メッセージ"));

  const carrier::SimulationState& s = form_->State();
  QCOMPARE(s.recordCount, 6901);
  QCOMPARE(s.resultsPresent, 1);
  // Charts and table are filled in step: point i of each chart belongs to record i, with the
  // temperature as x and EF, nT or pT as y.
  const carrier::SeriesChart* charts[] = {form_->Chart1, form_->Chart2, form_->Chart3};
  for (int c = 0; c < 3; ++c) {
    const auto& points = charts[c]->Points().points();
    QCOMPARE(points.size(), std::size_t{6901});
    QVERIFY(std::is_sorted(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; }));
    // A step of 1150 samples seven records, and since 6 * 1150 = 6900 the last record is among
    // them.
    for (std::size_t i = 0; i < points.size(); i += 1150) {
      const carrier::ResultRecord& r = s.resultTable[i];
      QCOMPARE(points[i].x, r.T);
      QCOMPARE(points[i].y, c == 0 ? r.EF : c == 1 ? r.nT : r.pT);
    }
  }
  const auto& ef = form_->Chart1->Points();
  QCOMPARE(ef[0].x, 10.0);
  // The tolerance is half a unit in the fifth decimal, so the computed value must round to
  // 1.14890. The much larger nT is compared by ratio instead, to one part in 100000.
  QVERIFY(std::fabs(ef[0].y - 1.14890) < 5e-6);
  QVERIFY(std::fabs(form_->Chart2->Points()[0].y / 4.37620e6 - 1) < 1e-5);
  // QCOMPARE takes doubles as equal when they differ by a tiny fraction of the smaller one.
  // Against 0.0 that fraction is nothing, so only an exact zero passes.
  QCOMPARE(form_->Chart3->Points()[0].y, 0.0);
  // The last temperature is not exactly 700: the sweep ends with a small rounding error, far below
  // the 0.1 step. The sweep must still count this record, or there would be 6900.
  QCOMPARE(ef[6900].x, 700.0000000000906);

  // The charts take their new ranges when the event loop next runs.
  QTRY_VERIFY(form_->Chart1->axisScaleDiv(QwtPlot::xBottom).upperBound() >= 700);
  QVERIFY(form_->Chart1->axisScaleDiv(QwtPlot::xBottom).lowerBound() <= 10);
  QVERIFY(form_->Chart2->axisScaleDiv(QwtPlot::yLeft).upperBound() >= form_->Chart2->Points()[6900].y);
}

void WindowTest::secondRunAsksBeforeOverwriting() {
  Run();
  // A copy, not a reference: the table may be rewritten by the Runs that follow, and the old value
  // is needed to compare with.
  const carrier::ResultRecord before = form_->State().resultTable[3000];
  prompt_.events.clear();

  prompt_.answers = {carrier::kAnswerNo};
  Run();
  // After No the question is the only event. It therefore comes before the start message, and
  // neither the table nor the charts may have been touched.
  QCOMPARE(prompt_.events.size(), std::size_t{1});
  QCOMPARE(prompt_.events[0].kind, std::string("question"));
  QCOMPARE(Q(prompt_.events[0].text.c_str()), Q("先程のデータが消えますがよろしいですか？"));
  // The state keeps the answer as a number: 7 after No, and 6 after the Yes further down.
  QCOMPARE(form_->State().overwriteAnswer, 7.0);
  QCOMPARE(form_->State().recordCount, 6901);
  QCOMPARE(form_->State().resultTable[3000].nT, before.nT);
  QCOMPARE(form_->Chart2->Points().size(), std::size_t{6901});

  prompt_.events.clear();
  prompt_.answers = {carrier::kAnswerYes};
  Run();
  // The question, the start message and the finish message.
  QCOMPARE(prompt_.events.size(), std::size_t{3});
  QCOMPARE(form_->State().overwriteAnswer, 6.0);
  QCOMPARE(form_->State().recordCount, 6901);  // from index 0 again, not appended
  for (carrier::SeriesChart* chart : {form_->Chart1, form_->Chart2, form_->Chart3}) {
    QCOMPARE(chart->Points().size(), std::size_t{6901});
    QCOMPARE(chart->Points()[0].x, 10.0);
  }
  QCOMPARE(form_->State().resultTable[3000].nT, before.nT);
}

void WindowTest::realMessageBoxesOfRun() {
  // Without a prompt object the form shows real QMessageBox windows, whose icon, buttons, owner
  // and modality can then be checked.
  form_->SetUserPrompt(nullptr);
  {
    // One button per expected box, in the order they open. The block ends this answerer before the
    // next is made, so two never compete for the same box.
    BoxAnswerer answerer({QMessageBox::Ok, QMessageBox::Ok});
    Run();
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[0].text, Q(carrier::messages::kRunStart));
    QCOMPARE(answerer.seen[1].text, Q(carrier::messages::kRunDone));
    for (const SeenBox& box : answerer.seen) {
      QCOMPARE(box.caption, Q("メッセージ"));
      QCOMPARE(box.icon, QMessageBox::NoIcon);
      QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
      QVERIFY(box.applicationModal);
      QCOMPARE(box.owner, static_cast<QWidget*>(form_.get()));
    }
  }
  QCOMPARE(form_->State().resultsPresent, 1);

  BoxAnswerer answerer({QMessageBox::No});
  Run();
  QCOMPARE(answerer.seen.size(), 1);
  QCOMPARE(answerer.seen[0].text, Q("先程のデータが消えますがよろしいですか？"));
  QCOMPARE(answerer.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(answerer.seen[0].icon, QMessageBox::NoIcon);
  QCOMPARE(form_->State().overwriteAnswer, 7.0);
  QCOMPARE(form_->State().recordCount, 6901);
}

// At the default size every control is where it always was; what the window
// gains goes to the pages (charts, read-out); it never shrinks below the form.
void WindowTest::growsFromTheDefaultSizeAndNeverBelowIt() {
  TForm1& f = *form_;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  auto* client = f.findChild<QWidget*>(QStringLiteral("ClientArea"));
  QVERIFY(client != nullptr);
  // The form's 470 px below the caption hold the menu bar and the client; nothing scrolls.
  const QSize base(670, 470 - f.menuBar()->height());
  QCOMPARE(client->size(), base);
  auto* scroller = qobject_cast<QScrollArea*>(f.centralWidget());
  QVERIFY(scroller != nullptr);
  QVERIFY(!scroller->verticalScrollBar()->isVisible() && !scroller->horizontalScrollBar()->isVisible());
  QCOMPARE(scroller->viewport()->size(), base);
  // The client must start exactly at the central widget's corner; a frame around the scroll area
  // would shift every control.
  QCOMPARE(client->mapTo(&f, QPoint(0, 0)), f.centralWidget()->mapTo(&f, QPoint(0, 0)));
  QCOMPARE(f.PageControl1->geometry(), QRect(176, 0, 494, 434));
  QCOMPARE(f.Memo2->geometry(), QRect(16, 208, 457, 185));
  const QRect button = f.Button1->geometry(), edit = f.Edit1->geometry();
  const QSize original = f.size();
  // Taken before the first resize, as the reference for the comparison at the end of the test.
  const QImage before = client->grab().toImage();

  f.resize(original + QSize(120, 40));
  QTRY_VERIFY(client->width() > 670 && client->height() > base.height());
  // The gain is measured on the client and not assumed to be 120 by 40. The same two numbers must
  // then turn up in the pages and in the read-out, which proves that nothing else took a share.
  const int wider = client->width() - 670, taller = client->height() - base.height();
  QCOMPARE(f.PageControl1->geometry(), QRect(176, 0, 494 + wider, 434 + taller));
  QCOMPARE(f.Memo2->geometry(), QRect(16, 208, 457 + wider, 185 + taller));
  QTRY_VERIFY2(f.Chart1->width() > 480 + wider && f.Chart1->height() > 400 + taller,
               qPrintable(QStringLiteral("%1 x %2").arg(f.Chart1->width()).arg(f.Chart1->height())));
  QCOMPARE(f.Button1->geometry(), button);
  QCOMPARE(f.Edit1->geometry(), edit);

  // Smaller, the window scrolls the form: nothing is cut off for good.
  f.resize(450, 300);
  QTRY_COMPARE(f.size(), QSize(450, 300));
  // The client stays at its base size although the window is now 450 by 300; the difference
  // becomes the scroll range checked below.
  QCOMPARE(client->size(), base);
  QCOMPARE(f.PageControl1->geometry(), QRect(176, 0, 494, 434));
  QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
  scroller->ensureWidgetVisible(f.Button1);
  // client->pos() turns negative as the form scrolls. Adding it converts the button's place on the
  // form into viewport coordinates: with the client at y = -100, a control at y = 300 shows at
  // 200.
  QVERIFY(scroller->viewport()->rect().contains(f.Button1->geometry().translated(client->pos())));

  // Back at the default size, pixel for pixel what it showed at first.
  f.resize(original);
  QTRY_COMPARE(client->size(), base);
  QTRY_COMPARE(client->grab().toImage(), before);
}

// Copy (Ctrl+C where no field has the focus): the shown chart's points, or the read-out.
void WindowTest::copyPutsTheShownDataAsTabs() {
  TForm1& f = *form_;
  // Before a Run no tab has numbers: the status bar says so and the clipboard keeps its text.
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  for (int page = 0; page < f.PageControl1->count(); ++page) {
    f.PageControl1->setCurrentIndex(page);
    // Cleared in each round, so a message found afterwards can only come from this Copy and not
    // from the previous tab.
    f.statusBar()->clearMessage();
    f.Copy1->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QVERIFY2(!f.statusBar()->currentMessage().isEmpty(), qPrintable(f.PageControl1->tabText(page)));
  }
  Run();
  f.PageControl1->setCurrentIndex(1);
  QCOMPARE(f.Copy1->shortcut(), QKeySequence(QKeySequence::Copy));
  f.Copy1->trigger();
  const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // One header line and 6901 records. SkipEmptyParts keeps a line end after the last row from
  // counting as a further line.
  QCOMPARE(lines.size(), 6902);
  QCOMPARE(lines[0], QStringLiteral("T[K]\tnT[cm^-3]"));
  const QStringList first = lines[1].split(QLatin1Char('\t'));
  QCOMPARE(first.size(), 2);
  QCOMPARE(first[0].toDouble(), f.State().resultTable[0].T);
  // The text must carry nearly all digits of a double: a cell shortened to the few digits shown on
  // screen would miss this ratio by far.
  QVERIFY(std::fabs(first[1].toDouble() / f.State().resultTable[0].nT - 1) < 1e-14);

  f.PageControl1->setCurrentWidget(f.TabSheet4);
  f.Edit11->setText(QStringLiteral("300"));
  f.Button2->click();
  f.Copy1->trigger();
  const QStringList readOut = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(readOut.value(0), QStringLiteral("T[K]\tEF[eV]\tnT[cm^-3]\tpT[cm^-3]"));
  QCOMPARE(readOut.value(1).split(QLatin1Char('\t')).size(), 4);

  // Every physics tab: a header of quantities with their units, and rows of as many cells.
  carrier::ModelOptionsPanel& options = *f.ModelOptions;
  options.MobilityBox->setCurrentIndex(1);  // scattering: the transport tab has numbers
  // Results of the first Run are present, so this one asks before it replaces them with the
  // scattering model's.
  prompt_.answers = {carrier::kAnswerYes};
  Run();
  const struct {
    QWidget* sheet;
    QString header;
    int rows;
  } tabs[] = {
      {f.Views().IonisationSheet, QStringLiteral("T[K]\tNd1+/Nd1"), 6901},
      {f.Views().EnergyLevelSheet, QStringLiteral("T[K]\tEc[eV]\tEc-Ed1[eV]\tEF[eV]\tEi[eV]\tEv[eV]"), 6901},
      {f.Views().BandDiagramSheet, QStringLiteral("T[K]\tEc[eV]\tEc-Ed1[eV]\tEF[eV]\tEi[eV]\tEv[eV]"), 1},
      {f.Views().TransportSheet,
       QStringLiteral("T[K]\tmu_n[cm^2/Vs]\tmu_p[cm^2/Vs]\trho[Ohm cm]\tRH[cm^3/C]\tmuH[cm^2/Vs]"), 6901},
  };
  for (const auto& tab : tabs) {
    f.PageControl1->setCurrentWidget(tab.sheet);
    f.Copy1->trigger();
    const QStringList table = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(table.value(0), tab.header);
    QCOMPARE(table.size(), tab.rows + 1);
    // A header with n tabs has n + 1 cells: the transport header has five tabs and so six columns.
    // Every row is held to that number, the header included.
    const int columns = static_cast<int>(tab.header.count(QLatin1Char('\t'))) + 1;
    for (const QString& row : table) QCOMPARE(static_cast<int>(row.split(QLatin1Char('\t')).size()), columns);
    if (tab.sheet == f.Views().TransportSheet) {
      // The Hall coefficient keeps its sign: negative where electrons carry the current.
      const QStringList at300 = table.value(2901).split(QLatin1Char('\t'));
      QCOMPARE(at300.value(0).toDouble(), 300.0);
      QVERIFY(at300.value(4).toDouble() < 0);
    }
  }
}

// The sweep's range is typed on the option tab and shown in To and Te, which the Run reads.
void WindowTest::rangeTypedOnTheOptionTab() {
  TForm1& f = *form_;
  carrier::ModelOptionsPanel& options = *f.ModelOptions;
  QCOMPARE(options.RangeFromEdit->text(), QStringLiteral("10"));
  QCOMPARE(options.RangeToEdit->text(), QStringLiteral("700"));
  QVERIFY(f.Edit9->isReadOnly() && f.Edit10->isReadOnly());
  options.RangeFromEdit->clear();
  // Typed key by key, so To passes through "2" on its way to "20"; the comparison below needs the
  // field to follow every change, not just the first.
  QTest::keyClicks(options.RangeFromEdit, "20");
  options.RangeToEdit->clear();
  QTest::keyClicks(options.RangeToEdit, "300");
  QCOMPARE(f.Edit9->text(), QStringLiteral("20"));
  QCOMPARE(f.Edit10->text(), QStringLiteral("300"));
  Run();
  // (300 - 20) / 0.1 = 2800 steps, and with both ends counted 2801 records.
  QCOMPARE(f.State().recordCount, 2801);
  QCOMPARE(f.State().resultTable[0].T, 20.0);
  // A preset's range shows on the tab too.
  f.Edit9->setText(QStringLiteral("10"));
  QCOMPARE(options.RangeFromEdit->text(), QStringLiteral("10"));
}

// Ctrl+O and Ctrl+S reach Open and Save, Ctrl+Q closes the window as its close button does.
void WindowTest::standardKeysAndQuit() {
  TForm1& f = *form_;
  QCOMPARE(f.Open1->shortcut(), QKeySequence(QKeySequence::Open));
  QCOMPARE(f.Save1->shortcut(), QKeySequence(QKeySequence::Save));
  // QKeySequence::Open and Save depend on the platform, so the comparisons above would hold for
  // other keys too; the plain strings pin down the Ctrl combinations.
  QCOMPARE(f.Open1->shortcut().toString(), QStringLiteral("Ctrl+O"));
  QCOMPARE(f.Save1->shortcut().toString(), QStringLiteral("Ctrl+S"));
  QCOMPARE(f.Quit1->shortcut().toString(), QStringLiteral("Ctrl+Q"));
  QCOMPARE(f.Quit1->text(), Q("終了"));
  QVERIFY(f.File1->actions().contains(f.Quit1));
  f.show();
  f.activateWindow();
  // Shortcuts reach an action only in the active window, so the key must not be sent before
  // activation is complete.
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QWidget* focused = QApplication::focusWidget();
  QVERIFY(focused != nullptr);
  QTest::keyClick(focused, Qt::Key_Q, Qt::ControlModifier);
  QTRY_VERIFY(!f.isVisible());
}

void WindowTest::aboutBox() {
  form_->SetUserPrompt(nullptr);
  form_->Memo2->setPlainText(QStringLiteral("kept"));
  BoxAnswerer answerer({QMessageBox::Ok});
  form_->About1->trigger();
  QCOMPARE(answerer.seen.size(), 1);
  QCOMPARE(answerer.seen[0].caption, QStringLiteral("Ver.0.95"));
  // The Qt version is the one loaded at run time, the Qwt version the one compiled against; the
  // text has to be put together the same way here.
  QCOMPARE(answerer.seen[0].text, Q("仮ヴァージョンです。\n不具合が多々あるかも知れません。\nザルネ研究室\nペクノ作成\n"
                                    "\ncarriersim " CARRIERSIM_VERSION " (Qt ") +
                                      QString::fromLatin1(qVersion()) + QStringLiteral(", Qwt " QWT_VERSION_STR ")"));
  QCOMPARE(answerer.seen[0].icon, QMessageBox::NoIcon);
  QCOMPARE(answerer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(form_->Memo2->toPlainText(), QStringLiteral("kept"));
  QCOMPARE(form_->State().resultsPresent, 0);
}

void WindowTest::badNumberShowsErrorBox_data() {
  QTest::addColumn<int>("edit");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  // The sentence as it always stood, then the field's name on a line of its own.
  QTest::newRow("letters in Edit3") << 3 << "abc" << Q("'abc' は浮動小数点数ではありません.\n入力欄: Ea1");
  QTest::newRow("empty Edit5") << 5 << "" << Q("'' は浮動小数点数ではありません.\n入力欄: Nd1");
  QTest::newRow("beyond a double in Edit1") << 1 << "1E400" << Q("浮動小数点数のオーバーフロー.\n入力欄: Ed1");
  // 1E305 still fits into a double, whose largest value is about 1.8E308. A density per cm^3
  // becomes 1E6 times larger per m^3, and 1E311 no longer fits, so the check must also cover the
  // converted value.
  QTest::newRow("beyond a double only in SI, Edit8") << 8 << "1E305" << Q("浮動小数点数のオーバーフロー.\n入力欄: Na2");
}

void WindowTest::badNumberShowsErrorBox() {
  QFETCH(int, edit);
  QFETCH(QString, text);
  QFETCH(QString, message);
  QLineEdit* field = form_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(edit));
  field->setText(text);
  {
    // prompt_ stays attached and takes the start message, yet the error still opens a real box.
    // Without the answerer that box would block the click for good.
    BoxAnswerer answerer({QMessageBox::Ok});
    Run();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, message);
    QCOMPARE(answerer.seen[0].caption, QStringLiteral("window_tests"));  // the program file's name
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(answerer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(answerer.seen[0].applicationModal);
  }
  // The field at fault has the focus, its text selected to be typed over.
  QCOMPARE(form_->focusWidget(), static_cast<QWidget*>(field));
  QCOMPARE(field->selectedText(), text);
  QCOMPARE(prompt_.events.size(), std::size_t{1});  // the start message, no completion
  QCOMPARE(form_->State().recordCount, 0);
  QCOMPARE(form_->State().resultsPresent, 0);
  QVERIFY(form_->Chart1->Points().empty());

  // The window goes on: the next commands work.
  form_->N2->trigger();
  Run();
  QCOMPARE(prompt_.events.size(), std::size_t{3});
  QCOMPARE(form_->State().recordCount, 6901);
}

void WindowTest::presets_data() {
  QTest::addColumn<int>("preset");
  QTest::addColumn<QStringList>("texts");  // Edit1 ... Edit8
  // The texts follow the numbers of the fields, not their order on screen: the fifth is Edit5,
  // which stands second from the top.
  QTest::newRow("N2") << 1 << QStringList{"39", "0", "0", "0", "1E16", "0", "0", "0"};
  QTest::newRow("N3") << 2 << QStringList{"39", "0", "45", "0", "1E16", "0", "1E15", "0"};
  QTest::newRow("N4") << 3 << QStringList{"39", "0", "45", "0", "1E15", "0", "1E16", "0"};
  QTest::newRow("N5") << 4 << QStringList{"39", "100", "45", "100", "2E15", "2E15", "1E15", "1E15"};
}

void WindowTest::presets() {
  QFETCH(int, preset);
  QFETCH(QStringList, texts);
  TForm1& f = *form_;
  const QList<QLineEdit*> edits = {f.Edit1, f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit7, f.Edit8};
  // Every field gets a text that no preset uses, so a field the preset forgets to set shows up,
  // even one whose expected text equals the start-up text.
  for (QLineEdit* edit : edits) edit->setText(QStringLiteral("x"));
  f.Edit11->setText(QStringLiteral("12"));
  QAction* items[] = {f.N2, f.N3, f.N4, f.N5};
  // Presets are numbered from 1 in the data, the array from 0.
  items[preset - 1]->trigger();
  for (int i = 0; i < 8; ++i) QCOMPARE(edits[i]->text(), texts[i]);
  QCOMPARE(f.Edit9->text(), QStringLiteral("10"));
  QCOMPARE(f.Edit10->text(), QStringLiteral("700"));
  QCOMPARE(f.Edit11->text(), QStringLiteral("12"));
  QVERIFY(prompt_.events.empty());
}

void WindowTest::clearEmptiesChartsAndTable() {
  Run();
  form_->Button2->click();
  const QString memo = form_->Memo2->toPlainText();
  QVERIFY(!memo.isEmpty());
  prompt_.events.clear();

  form_->Button3->click();
  const carrier::SimulationState& s = form_->State();
  QVERIFY(prompt_.events.empty());
  QCOMPARE(s.recordCount, 0);
  QCOMPARE(s.resultsPresent, 0);
  // Clearing has to zero the records themselves and not just the count, because the read-out lists
  // table entries beyond the count as well.
  QVERIFY(std::all_of(s.resultTable.begin(), s.resultTable.end(),
                      [](const carrier::ResultRecord& r) { return r.T == 0 && r.EF == 0 && r.nT == 0 && r.pT == 0; }));
  for (carrier::SeriesChart* chart : {form_->Chart1, form_->Chart2, form_->Chart3}) QVERIFY(chart->Points().empty());
  // Clear leaves the read-out and the parameter fields alone; only results and charts go.
  QCOMPARE(form_->Memo2->toPlainText(), memo);
  QCOMPARE(form_->Edit5->text(), QStringLiteral("1E16"));

  // Nothing is present any more: the next Run asks nothing.
  Run();
  QCOMPARE(prompt_.events.size(), std::size_t{2});
}

// Supplies main() with a QApplication. The class carries Q_OBJECT inside a .cpp file, so its moc
// output has to be included below, after the class is defined.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
