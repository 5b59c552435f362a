// The English interface: no Japanese left anywhere the user reads, the core's
// messages in English, and Japanese again (with Qt's own dialogs) when chosen.
#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_item.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_textlabel.h>
#include <qwt_text.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "tests/window/window_fakes.h"
#include "window/app/language.h"
#include "window/charts/chart_export.h"
#include "window/charts/chart_look.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/fit_dialog.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/fit_runner.h"
#include "window/main_window/form1.h"

namespace {

// Drives the real main window in English and Japanese and looks at what the user would read.
// CollectTexts gathers the texts of a widget tree, ModalRecorder does the same for each modal
// window and then closes it, and WithJapanese filters the result with this pattern of kana, kanji
// and full-width forms. The language is installed before a window is built, and a test that
// switches it builds a new window. Other tests compare core messages, written files and fonts
// between the languages.
const QRegularExpression kJapanese(QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

// Every text of `root` and its children a user can read, each with where it is.
void CollectTexts(QWidget* root, QStringList& out) {
  // Each text is stored with its object name and kind, so that a failure list tells where to look.
  // Empty texts are skipped.
  auto add = [&out](const QObject* where, const QString& what, const QString& text) {
    if (!text.isEmpty()) out << QStringLiteral("%1 %2: %3").arg(where->objectName(), what, text);
  };
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  // findChildren returns descendants only, so the root is added by hand; otherwise a dialog's own
  // title would be missed.
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    add(w, QStringLiteral("title"), w->windowTitle());
    add(w, QStringLiteral("tooltip"), w->toolTip());
    add(w, QStringLiteral("status tip"), w->statusTip());
    // These are separate tests, not an else chain, since each class keeps its readable text in a
    // different property.
    if (auto* label = qobject_cast<QLabel*>(w)) add(w, QStringLiteral("label"), label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, QStringLiteral("button"), button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) add(w, QStringLiteral("group"), group->title());
    // Only the placeholder is taken: the content of a field is the user's input, not interface
    // text.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) add(w, QStringLiteral("placeholder"), edit->placeholderText());
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) add(w, QStringLiteral("tab"), tabs->tabText(i));
    if (auto* box = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < box->count(); ++i) add(w, QStringLiteral("item"), box->itemText(i));
    // A column without a header item returns null and is passed over.
    if (auto* table = qobject_cast<QTableWidget*>(w))
      for (int i = 0; i < table->columnCount(); ++i)
        if (table->horizontalHeaderItem(i) != nullptr)
          add(w, QStringLiteral("header"), table->horizontalHeaderItem(i)->text());
    if (auto* menu = qobject_cast<QMenu*>(w)) add(w, QStringLiteral("menu"), menu->title());
    for (QAction* action : w->actions()) {
      add(w, QStringLiteral("action"), action->text());
      // Qt derives a missing tooltip from the action's text without the "&". Only a tooltip that
      // differs from that is reported, which avoids listing the same text twice.
      if (action->toolTip() != action->text().remove(QLatin1Char('&')))
        add(w, QStringLiteral("action tooltip"), action->toolTip());
    }
    if (auto* plot = qobject_cast<QwtPlot*>(w)) {
      add(w, QStringLiteral("chart title"), plot->title().text());
      for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) add(w, QStringLiteral("axis"), plot->axisTitle(axis).text());
      // Plot items are not QObjects, so dynamic_cast takes the place of qobject_cast here.
      for (const QwtPlotItem* item : plot->itemList()) {
        add(w, QStringLiteral("item"), item->title().text());
        if (const auto* label = dynamic_cast<const QwtPlotTextLabel*>(item))
          add(w, QStringLiteral("chart label"), label->text().text());
        if (const auto* marker = dynamic_cast<const QwtPlotMarker*>(item))
          add(w, QStringLiteral("marker"), marker->label().text());
      }
    }
  }
}

// Records the texts of each modal window as it comes up, then answers message
// boxes with Yes or OK and cancels other dialogs.
struct ModalRecorder {
  // The watcher's callback holds this and writes to both fields. They are declared before it so
  // that they exist first and are destroyed last, and the recorder must stay where it was built.
  QStringList texts;
  int seen = 0;
  carrier::testing::ModalWatcher watcher{[this](QWidget* modal) {
    // Texts are read before the answer, which closes the window.
    CollectTexts(modal, texts);
    ++seen;
    // A QMessageBox is also a QDialog, so it has to be tested first; otherwise every question
    // would be cancelled and the run would not go on.
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      carrier::testing::AnswerYesOrOk(*box);
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
  }};
};

// Returns the offending texts instead of a flag, so that the failure message can list them.
QStringList WithJapanese(const QStringList& texts) {
  QStringList found;
  for (const QString& text : texts)
    if (text.contains(kJapanese)) found << text;
  return found;
}

}  // namespace

// Checks the interface language from window texts down to file bytes. Each test starts in English
// and may leave another language behind, as the next init sets it again.
class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this before every test function, whatever language the one before it ended with.
  void init() { carrier::InstallLanguage(carrier::InterfaceLanguage::kEnglish); }
  // Runs once, after the last test, and leaves Japanese installed.
  void cleanupTestCase() { carrier::InstallLanguage(carrier::InterfaceLanguage::kJapanese); }

  void englishWindowShowsNoJapanese() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("n.csv"));
    QFile file(data);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("T,n\n100,1e15\n200,5e15\n300,9e15\n400,1e16\n");
    // Closing flushes the four data lines to disk before the window imports them.
    file.close();

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The recorder has to exist before the first click, because a modal box holds up the click
    // until something answers it.
    ModalRecorder boxes;
    // Run (start and end boxes), a Mott warning in the status bar, the Arrhenius
    // label, the fit dialog, and again (the overwrite question).
    form.Edit5->setText(QStringLiteral("1E20"));
    form.Button1->click();
    form.findChild<QAction*>(QStringLiteral("ArrheniusNt"))->trigger();
    // Supplies the path directly, so the import needs no file dialog. The lambda refers to data,
    // which must outlive its use.
    form.SetMeasuredFileChooser([&data](std::string& path) {
      path = data.toStdString();
      return true;
    });
    form.ImportMeasured1->trigger();
    form.FitMeasured1->trigger();
    QVERIFY(form.FitWindow() != nullptr);
    form.RunFitClick();
    // The fit runs on while the event loop turns, so the test waits for its end, up to two
    // minutes, before it starts another simulation.
    QVERIFY(QTest::qWaitFor([&form] { return !form.FitWorker()->Running(); }, 120000));
    form.Button1->click();
    QStringList texts;
    // Taken now, while the Mott warning and the chart label stand, since the error steps below may
    // replace them. The window is read again at the end.
    CollectTexts(&form, texts);
    QVERIFY2(texts.join('\n').contains(QStringLiteral("Mott density")), qPrintable(form.ModelWarning->text()));
    QVERIFY(texts.join('\n').contains(QStringLiteral("Shift+drag to choose")));  // the Arrhenius chart's label
    // Errors: a field that is not a number, a file that is not there, a Hall
    // factor dialog, the image size dialog, About.
    form.Edit1->setText(QStringLiteral("abc"));
    form.Button1->click();
    form.OpenFile(dir.filePath(QStringLiteral("missing.dat")).toStdString());
    form.HallFactor1->trigger();
    form.PageControl1->setCurrentIndex(0);
    carrier::DialogExportChooser chooser(&form);
    carrier::PrintSize size;
    // The recorder cancels this dialog. Only its texts matter, and size is not used afterwards.
    chooser.ChooseImageSize(carrier::ImageFormat::Png, QSizeF(100, 80), size);
    // The file dialogs, each cancelled.
    std::string path;
    chooser.ChooseImageFile(QStringLiteral("EF-T"), path);
    chooser.ChooseCsvFile(path);
    form.Open1->trigger();
    form.Save1->trigger();
    form.ModelOptions->MaterialFileButton->click();
    form.About1->trigger();

    texts << boxes.texts;
    // Guards the scan below: had the windows not come up, there would be no texts to find fault
    // with and the test would pass for nothing.
    QVERIFY2(boxes.seen >= 13, qPrintable(QString::number(boxes.seen)));
    QVERIFY2(texts.join('\n').contains(QStringLiteral("Cause: The file does not exist.")),
             qPrintable(texts.join('\n')));
    CollectTexts(&form, texts);
    // The fit window is collected by its own call, so its texts are covered even if it is no child
    // of the main window.
    CollectTexts(form.FitWindow(), texts);
    for (QMenu* menu : form.menuBar()->findChildren<QMenu*>()) CollectTexts(menu, texts);
    QVERIFY2(WithJapanese(texts).isEmpty(), qPrintable(WithJapanese(texts).join(QLatin1Char('\n'))));
  }

  void coreMessagesFollowTheLanguage() {
    // Provokes the error anew on each call, so the message is built in the language then in force.
    // If nothing is thrown, the empty string fails the comparison.
    auto message = [] {
      try {
        carrier::ReadResultFile("/nonexistent/kekka.dat");
      } catch (const std::exception& e) {
        return carrier::FullMessage(e);
      }
      return std::string();
    };
    const std::string english = message();
    QCOMPARE(QString::fromStdString(english),
             QStringLiteral("'/nonexistent/kekka.dat' could not be opened.\nFile: /nonexistent/kekka.dat\n"
                            "Cause: The file does not exist."));
    // The English text was already taken, so the switch affects only the next call.
    carrier::InstallLanguage(carrier::InterfaceLanguage::kJapanese);
    QCOMPARE(QString::fromStdString(message()),
             QString::fromUtf8("'/nonexistent/kekka.dat' を開けませんでした.\nファイル: /nonexistent/kekka.dat\n"
                               "原因: ファイルがありません。"));
  }

  // Save and the CSV export write the same bytes in either language.
  void filesDoNotChangeWithTheLanguage() {
    QTemporaryDir dir;
    // Runs one whole session in a fresh window: simulate, save, export. The language goes in
    // first, so that the window is built with it. The scripted prompt and choosers are passed by
    // address and must live until the last trigger.
    auto write = [&dir](carrier::InterfaceLanguage language, const QString& name) {
      carrier::InstallLanguage(language);
      TForm1 form;
      carrier::testing::ScriptedPrompt prompt;
      form.SetUserPrompt(&prompt);
      form.N5->trigger();
      form.Edit5->setText(QStringLiteral("1E19"));  // with the Mott warning
      form.Button1->click();
      carrier::GivenFileToSave chooser(dir.filePath(name + QStringLiteral(".dat")).toStdString());
      form.SetFileChooser(&chooser);
      form.Save1->trigger();
      carrier::testing::ScriptedExport csv;
      csv.path = dir.filePath(name + QStringLiteral(".csv")).toStdString();
      form.SetExportChooser(&csv);
      // Parameters and derived columns are switched on so that the comparison covers these parts
      // of the CSV file too.
      form.CsvWithParameters1->setChecked(true);
      form.CsvWithDerived1->setChecked(true);
      form.CsvExport1->trigger();
      // Both files are joined into one byte array, so a single comparison covers the pair.
      return carrier::testing::ReadAll(dir.filePath(name + QStringLiteral(".dat"))) +
             carrier::testing::ReadAll(dir.filePath(name + QStringLiteral(".csv")));
    };
    const QByteArray english = write(carrier::InterfaceLanguage::kEnglish, QStringLiteral("en"));
    const QByteArray japanese = write(carrier::InterfaceLanguage::kJapanese, QStringLiteral("ja"));
    // Two empty results would be equal as well; the size shows that real data was written.
    QVERIFY(english.size() > 100000);
    QVERIFY(english == japanese);
  }

  // Charts in English draw their axes in a sans font beside the window's sans
  // texts; in Japanese in the window's Mincho.
  void chartAxesInASansFontInEnglish() {
    {
      TForm1 form;
      // QFontInfo reports the font really used, not the one asked for, so these checks need the
      // named fonts installed on the machine.
      QCOMPARE(QFontInfo(form.Chart2->axisFont(QwtPlot::yLeft)).family(), QStringLiteral("DejaVu Sans"));
      QCOMPARE(QFontInfo(form.Chart2->axisTitle(QwtPlot::yLeft).font()).family(), QStringLiteral("DejaVu Sans"));
      QCOMPARE(form.Chart2->axisFont(QwtPlot::yLeft).pixelSize(), 12);
      // The title and the notes on a chart too (the Japanese Gothic only beside Japanese).
      QCOMPARE(QFontInfo(form.Chart2->title().font()).family(), QStringLiteral("DejaVu Sans"));
      QCOMPARE(QFontInfo(carrier::ChartNoteFont()).family(), QStringLiteral("DejaVu Sans"));
    }
    // The block above has already destroyed the English window; the one below is built wholly
    // under Japanese.
    carrier::InstallLanguage(carrier::InterfaceLanguage::kJapanese);
    TForm1 form;
    QCOMPARE(QFontInfo(form.Chart2->axisFont(QwtPlot::yLeft)).family(), QStringLiteral("IPAPMincho"));
    QCOMPARE(QFontInfo(form.Chart2->title().font()).family(), QStringLiteral("IPAPGothic"));
  }

  // Japanese is the source of the window's texts; Qt's buttons follow it.
  void japaneseWindowAndQtDialogs() {
    carrier::InstallLanguage(carrier::InterfaceLanguage::kJapanese);
    TForm1 form;
    QCOMPARE(form.windowTitle(), QString::fromUtf8("温度変化によるキャリア変化のシュミレーション"));
    QCOMPARE(form.File1->title(), QString::fromUtf8("ファイル"));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Yes | QMessageBox::No);
    // The wording belongs to Qt's translation, so the test asks only for some Japanese character.
    // The box need not be shown, as its constructor already creates the buttons.
    QVERIFY2(box.button(QMessageBox::Yes)->text().contains(kJapanese),
             qPrintable(box.button(QMessageBox::Yes)->text()));
    QVERIFY(box.button(QMessageBox::No)->text().contains(kJapanese));
  }
};

// Supplies main with a QApplication. The moc include after it is needed because the Q_OBJECT class
// is defined in a source file.
QTEST_MAIN(LanguageTest)
#include "language_test.moc"
