// What the window remembers between runs, and settings files it must not trust.
#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"
#include "window/app/program_settings.h"
#include "window/dialogs/model_options.h"
#include "window/dialogs/qt_dialogs.h"
#include "window/main_window/form1.h"

using carrier::InterfaceLanguage;
using carrier::ProgramSettings;

// Checks how saved choices travel from the window to an ini file and back, and what happens when
// that file cannot be used. Each test picks a file name in one shared temporary directory, builds
// a ProgramSettings on it and usually hands it to a TForm1 through UseSettings. A restart is
// played by letting the first settings and form leave their scope and building a new pair on the
// same path. The settings object is declared before the form that points to it, so it is destroyed
// after it.
class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test and every data row; if the directory could not be created, the test
  // body is skipped.
  void init() { QVERIFY(dir_.isValid()); }

  // Whatever the file holds, every value reads as its default.
  void nonsenseReadsAsDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    // The first byte is zero, so the length must be passed explicitly: taken as a C string the
    // content would be empty. The minus one drops only the terminator.
    static const char kBinary[] = "\x00\xff\xfe[[[\x01=\n\x7f";
    QTest::newRow("binary") << QByteArray(kBinary, sizeof kBinary - 1);
    // Well-formed ini text whose values are unusable, such as an unknown language and a folder
    // that does not exist.
    QTest::newRow("wrong values") << QByteArray(
        "language=fr\nlanguage2=en\n[folders]\nopen=/no/such/folder\nsave=@Variant(\\0\\0\\0\\x7f)\n"
        "[window]\ngeometry=not a geometry\n[model]\nmaterial=Unobtainium\nstatistics=@Invalid()\n"
        "[recent]\nfiles=/no/such/file.dat, \n");
    // A comma makes QSettings read a value as a string list, so the language here is a list and
    // not the text "en".
    QTest::newRow("wrong types") << QByteArray(
        "language=en, ja\n[window]\ngeometry=@ByteArray(\\x1\\x2\\x3)\n[recent]\nfiles=@Invalid()\n");
  }
  void nonsenseReadsAsDefaults() {
    QFETCH(QByteArray, content);
    const QString path = dir_.filePath(QStringLiteral("nonsense.ini"));
    WriteFile(path, content);
    ProgramSettings settings(path);
    QCOMPARE(settings.Language(), InterfaceLanguage::kJapanese);
    QCOMPARE(settings.LastFolder(QStringLiteral("open")), QString());
    QCOMPARE(settings.LastFolder(QStringLiteral("save")), QString());
    QCOMPARE(settings.RecentFiles(), QStringList());
    // The window takes what it can use and nothing else.
    TForm1 form;
    // Taken before UseSettings, so the comparison shows that the bad geometry moved nothing.
    const QRect before = form.geometry();
    form.UseSettings(&settings);
    QCOMPARE(form.geometry(), before);
    QCOMPARE(form.ModelOptions->MaterialBox->currentText(), QStringLiteral("Si"));
    QCOMPARE(form.ModelOptions->StatisticsBox->currentIndex(), 0);
    // With no usable recent file the submenu is disabled, not merely empty.
    QVERIFY(!form.RecentFiles1->isEnabled());
  }

  void unreadableFileReadsAsDefaults() {
    // A folder where the file should be: nothing can be read from it or written to it.
    const QString path = dir_.filePath(QStringLiteral("folder.ini"));
    QVERIFY(QDir().mkpath(path));
    {
      // The inner scope ends both objects before the last check, so anything written on close or
      // destruction has already been tried. SetLanguage and close both have something to store
      // here.
      ProgramSettings settings(path);
      QCOMPARE(settings.Language(), InterfaceLanguage::kJapanese);
      settings.SetLanguage(InterfaceLanguage::kEnglish);
      TForm1 form;
      form.UseSettings(&settings);
      form.close();
    }
    QVERIFY(QFileInfo(path).isDir());
  }

  // A pipe would block the start, a huge file cost memory and time: both read as
  // the defaults and stay as they were.
  void pipesAndHugeFilesAreNotRead() {
    const QString fifo = dir_.filePath(QStringLiteral("fifo.ini"));
    // Nobody opens the other end of this pipe, so a plain open for reading would wait for ever and
    // hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir_.filePath(QStringLiteral("huge.ini"));
    // The first line is 12 bytes, which puts the file 12 bytes over the limit. Because it asks for
    // English, the Japanese default below proves that not even the start was used.
    WriteFile(huge, "language=en\n" + QByteArray(ProgramSettings::kMaxBytes, '#'));
    for (const QString& path : {fifo, huge}) {
      {
        ProgramSettings settings(path);
        QVERIFY(!settings.FileUsed());
        QCOMPARE(settings.Language(), InterfaceLanguage::kJapanese);
        settings.SetLanguage(InterfaceLanguage::kEnglish);
      }
      // The pipe passes because it is not a regular file; the huge file must still have its 12 +
      // kMaxBytes bytes although SetLanguage was called.
      QVERIFY(!QFileInfo(path).isFile() || QFileInfo(path).size() == ProgramSettings::kMaxBytes + 12);
    }
    // A file that does not exist yet counts as usable, otherwise a first start could never save
    // anything.
    QVERIFY(ProgramSettings(dir_.filePath(QStringLiteral("new.ini"))).FileUsed());
  }

  void windowChoicesSurviveARestart() {
    const QString path = dir_.filePath(QStringLiteral("carriersim.ini"));
    QRect shown;
    {
      ProgramSettings settings(path);
      TForm1 form;
      form.UseSettings(&settings);
      carrier::testing::ScriptedPrompt prompt;
      form.SetUserPrompt(&prompt);
      form.LanguageEnglish1->trigger();
      QVERIFY(form.LanguageEnglish1->isChecked() && !form.LanguageJapanese1->isChecked());
      // Changing the language only announces the change for the next start, and the notice is
      // already in the chosen language.
      QCOMPARE(prompt.events.size(), std::size_t{1});
      QCOMPARE(prompt.events[0].text, std::string("The window will be in English from the next start."));
      form.ModelOptions->MaterialBox->setCurrentText(QStringLiteral("GaAs"));
      form.ModelOptions->StatisticsBox->setCurrentIndex(1);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      form.setGeometry(100, 120, 720, 540);
      // Read back from the window, since the geometry it took may differ from the one requested.
      shown = form.geometry();
      form.close();
    }
    // From here on a second start is played: nothing but the file connects these objects with the
    // ones above.
    ProgramSettings settings(path);
    QCOMPARE(settings.Language(), InterfaceLanguage::kEnglish);
    TForm1 form;
    form.UseSettings(&settings);
    QCOMPARE(form.ModelOptions->MaterialBox->currentText(), QStringLiteral("GaAs"));
    QCOMPARE(form.ModelOptions->StatisticsBox->currentText(), QStringLiteral("Fermi-Dirac"));
    // Only the size is compared; the position is left unchecked.
    QCOMPARE(form.geometry().size(), shown.size());
  }

  // A geometry remembered from a larger screen (or another scale) is not taken
  // beyond this one: the window comes up inside the available area, smaller where it must.
  void rememberedGeometryOnlyWhereItFits() {
    const QString path = dir_.filePath(QStringLiteral("large.ini"));
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    {
      ProgramSettings settings(path);
      TForm1 form;
      form.UseSettings(&settings);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      // On an available area of 800x600 at 0,0 this asks for 1100x800 at 699,499, so both the
      // position and the size have to be corrected on the next start.
      form.setGeometry(available.right() - 100, available.bottom() - 100, available.width() + 300,
                       available.height() + 200);
      form.close();
    }
    ProgramSettings settings(path);
    TForm1 form;
    form.UseSettings(&settings);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Called once the window is exposed, because frameGeometry includes the window manager's
    // frame, which is known only after showing.
    form.KeepOnScreen();
    QVERIFY2(available.contains(form.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(form.frameGeometry().x())
                                                                      .arg(form.frameGeometry().y())
                                                                      .arg(form.frameGeometry().width())
                                                                      .arg(form.frameGeometry().height())));
  }

  void recentFilesOpenAgain() {
    const QString path = dir_.filePath(QStringLiteral("recent.ini"));
    const QString saved = dir_.filePath(QStringLiteral("preset1.dat"));
    {
      ProgramSettings settings(path);
      TForm1 form;
      form.UseSettings(&settings);
      carrier::testing::ScriptedPrompt prompt;
      form.SetUserPrompt(&prompt);
      carrier::testing::ScriptedChooser chooser(saved.toStdString());
      // Save1 asks this chooser for its path, so the results land in the file whose listing is
      // checked next.
      form.SetFileChooser(&chooser);
      form.N2->trigger();
      prompt.answers = {carrier::kAnswerYes};
      form.Button1->click();
      form.Save1->trigger();
      QCOMPARE(settings.RecentFiles(), QStringList{saved});
      QCOMPARE(form.RecentFiles1->actions().size(), 1);
    }
    ProgramSettings settings(path);
    TForm1 form;
    form.UseSettings(&settings);
    carrier::testing::ScriptedPrompt prompt;
    form.SetUserPrompt(&prompt);
    QCOMPARE(form.RecentFiles1->actions().size(), 1);
    // The tool tip carries the full path, which identifies the entry whatever its visible text is.
    QCOMPARE(form.RecentFiles1->actions().first()->toolTip(), saved);
    form.RecentFiles1->actions().first()->trigger();
    QCOMPARE(form.State().recordCount, 6901);
    // A file opened that is already listed moves to the front; one gone is dropped.
    const QString other = dir_.filePath(QStringLiteral("other.dat"));
    QVERIFY(QFile::copy(saved, other));
    // The window already holds results, so opening another file first asks whether they may be
    // overwritten.
    prompt.answers = {carrier::kAnswerYes};
    form.OpenFile(other.toStdString());
    QCOMPARE(settings.RecentFiles(), (QStringList{other, saved}));
    QVERIFY(QFile::remove(saved));
    // The same settings object drops the deleted file when the list is read, without a restart.
    QCOMPARE(settings.RecentFiles(), QStringList{other});
    // A file that cannot be opened is not listed (its error box answered).
    QTimer closer;
    int errors = 0;
    // The error box runs its own event loop inside OpenFile, so the call returns only after this
    // timer has accepted the box. Counting the boxes shows that exactly one came up.
    connect(&closer, &QTimer::timeout, [&errors] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++errors;
        box->accept();
      }
    });
    closer.start(10);
    prompt.answers = {carrier::kAnswerYes};
    form.OpenFile(dir_.filePath(QStringLiteral("missing.dat")).toStdString());
    QCOMPARE(errors, 1);
    QCOMPARE(settings.RecentFiles(), QStringList{other});
  }

  void recentFilesKeepTheLastSix() {
    ProgramSettings settings(dir_.filePath(QStringLiteral("six.ini")));
    QStringList files;
    for (int i = 0; i < 8; ++i) {
      // Prepending keeps the expected list newest first: r7 down to r0 after the loop. With a
      // limit of six, r7 to r2 remain.
      files.prepend(dir_.filePath(QStringLiteral("r%1.dat").arg(i)));
      // The file must exist, since missing files are left out of the list.
      WriteFile(files.first(), "x");
      settings.AddRecentFile(files.first());
    }
    QCOMPARE(settings.RecentFiles(), files.mid(0, ProgramSettings::kRecentFiles));
  }

  void dialogsOpenInTheFolderLastUsed() {
    ProgramSettings settings(dir_.filePath(QStringLiteral("folders.ini")));
    const QString folder = dir_.filePath(QStringLiteral("results"));
    QVERIFY(QDir().mkpath(folder));
    // Only the folder part is kept, so the file itself need not exist, but the folder must: a
    // missing one reads back as empty.
    settings.RememberFolderOf(QStringLiteral("open"), folder + QStringLiteral("/kekka.dat"));
    QCOMPARE(settings.LastFolder(QStringLiteral("open")), folder);
    // Each purpose has its own entry; remembering a folder for "open" leaves "save" unset.
    QCOMPARE(settings.LastFolder(QStringLiteral("save")), QString());

    QWidget owner;
    carrier::DialogFileChooser chooser(&owner);
    chooser.SetSettings(&settings);
    QString shownFolder;
    // ChooseFileToOpen blocks in a modal dialog, so the look at its folder is scheduled beforehand
    // and runs inside the dialog's event loop. Rejecting the dialog lets the call return false.
    QTimer::singleShot(50, [&shownFolder] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      shownFolder = dialog->directory().absolutePath();
      dialog->reject();
    });
    std::string path;
    QVERIFY(!chooser.ChooseFileToOpen(path));
    QCOMPARE(shownFolder, folder);
  }

 private:
  // Replaces earlier content, which the data rows sharing one name depend on. The bytes are
  // flushed when the QFile is destroyed, before the caller reads them. A failed QVERIFY leaves
  // only this helper, not the calling test.
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Lives as long as the test object, so tests share it and keep apart by file name; it is deleted
  // with its contents at the end.
  QTemporaryDir dir_;
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
