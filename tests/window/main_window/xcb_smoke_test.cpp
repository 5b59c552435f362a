// The real window on a real X server (Xvfb) through the xcb platform, with the
// real dialogs: a preset run, Save, Open again, a PNG export. What the offscreen
// platform cannot show: the X connection, fonts, the dialogs' own windows, and
// what reaches the screen.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "simulation/state.h"
#include "tests/window/window_fakes.h"
#include "window/app/language.h"
#include "window/app/program_settings.h"
#include "window/main_window/form1.h"

namespace {

// Distinct colours in a picture: a blank one has one or two.
int Colours(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return seen.size();
}

// Answers every modal window as a user would: Yes or OK in message boxes, the
// next of `files` in a file dialog, OK in any other dialog.
struct User {
  QStringList files;
  QStringList titles;
  carrier::testing::ModalWatcher watcher{[this](QWidget* modal) {
    titles << modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      carrier::testing::AnswerYesOrOk(*box);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (files.isEmpty()) return dialog->reject();
      dialog->selectFile(files.takeFirst());
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as OK does
    } else if (auto* other = qobject_cast<QDialog*>(modal)) {
      other->accept();
    }
  }};
};

}  // namespace

class XcbSmokeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    carrier::InstallLanguage(carrier::InterfaceLanguage::kJapanese);
  }

  void presetSaveOpenExport() {
    const QString saved = dir_.filePath(QStringLiteral("kekka01.dat"));
    const QString picture = dir_.filePath(QStringLiteral("EF-T.png"));
    User user;
    {
      TForm1 form;
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      form.N2->trigger();
      form.Button1->click();
      QCOMPARE(form.State().recordCount, 6901);
      const double nT = form.State().resultTable[2500].nT;

      user.files << saved;
      form.Save1->trigger();
      QVERIFY(QFileInfo(saved).size() > 100000);
      form.Button3->click();
      QCOMPARE(form.State().recordCount, 0);
      user.files << saved;
      form.Open1->trigger();
      QCOMPARE(form.State().recordCount, 6901);
      QCOMPARE(form.State().resultTable[2500].nT, nT);

      form.PageControl1->setCurrentIndex(0);
      user.files << picture;
      form.ImageExport1->trigger();
      const QImage exported(picture);
      QVERIFY2(!exported.isNull(), qPrintable(picture));
      QVERIFY2(Colours(exported) > 8, qPrintable(QString::number(Colours(exported))));

      // What the X server shows of the window, not what it painted for itself.
      QTest::qWait(100);
      const QImage shown = form.screen()->grabWindow(form.winId()).toImage();
      QVERIFY(shown.width() >= form.width() - 2);
      QVERIFY2(Colours(shown) > 8, qPrintable(QString::number(Colours(shown))));
      form.close();
    }
    // Every dialog came up with its title: start, end, save, open, image, size.
    QVERIFY2(user.titles.size() >= 6, qPrintable(user.titles.join(QLatin1String(" | "))));
    QVERIFY(user.files.isEmpty());
  }

  // The program itself: it opens the file named at start, and SIGTERM ends it
  // as its close button would, the settings saved.
  void programOpensTheFileNamedAndEndsOnTerm() {
    const QString saved = dir_.filePath(QStringLiteral("kekka01.dat"));
    QVERIFY(QFileInfo::exists(saved));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    const QString ini = dir_.filePath(QStringLiteral("config/carriersim/carriersim.ini"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(CARRIERSIM_PROGRAM), {QStringLiteral("--lang"), QStringLiteral("en"), saved});
    QVERIFY(program.waitForStarted());
    // Listed among the recent files once it is open.
    QElapsedTimer clock;
    clock.start();
    bool listed = false;
    while (!(listed = carrier::ProgramSettings(ini).RecentFiles() == QStringList{saved}) &&
           program.state() == QProcess::Running && clock.elapsed() < 60000)
      QTest::qWait(50);
    if (!listed) {
      // What the screen shows and what the program said, to see why.
      const QString screen = QDir::current().absoluteFilePath(QStringLiteral("xcb_smoke_screen.png"));
      QGuiApplication::primaryScreen()->grabWindow(0).save(screen);
      const bool running = program.state() == QProcess::Running;
      program.kill();
      program.waitForFinished(5000);
      QFAIL(qPrintable(QStringLiteral("%1 not opened after %2 ms (program %3); screen in %4; its output:\n%5")
                           .arg(saved)
                           .arg(clock.elapsed())
                           .arg(running ? QStringLiteral("still running") : QStringLiteral("ended"), screen,
                                QString::fromLocal8Bit(program.readAll()))));
    }
    program.terminate();
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const carrier::ProgramSettings settings(ini);
    QCOMPARE(settings.Language(), carrier::InterfaceLanguage::kEnglish);
    QVERIFY(!settings.WindowGeometry().isEmpty());

    program.readAll();
    program.start(QStringLiteral(CARRIERSIM_PROGRAM), {QStringLiteral("--lang"), QStringLiteral("fr")});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAll().contains("--lang takes ja or en, not 'fr'"));
  }

  // Wherever the default place and size do not fit the screen (a scale factor
  // of 2 on a 1600 x 1000 screen leaves 800 x 500), the window is moved and sized
  // into its available area, and the form scrolls inside it.
  void keptOnScreen() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.KeepOnScreen();
    const QRect available = form.screen()->availableGeometry();
    QTRY_VERIFY2(available.contains(form.frameGeometry()), qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                                                          .arg(form.frameGeometry().x())
                                                                          .arg(form.frameGeometry().y())
                                                                          .arg(form.frameGeometry().width())
                                                                          .arg(form.frameGeometry().height())
                                                                          .arg(available.width())
                                                                          .arg(available.height())));
    auto* scroller = qobject_cast<QScrollArea*>(form.centralWidget());
    QVERIFY(scroller != nullptr);
    scroller->ensureWidgetVisible(form.Button1);
    const QRect button(form.Button1->mapToGlobal(QPoint(0, 0)), form.Button1->size());
    QVERIFY(available.contains(button));
    form.close();
  }

  // --help and --version answer without any display; anything else says there is none.
  void helpAndVersionNeedNoDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    const auto run = [&program](const QStringList& arguments) {
      program.start(QStringLiteral(CARRIERSIM_PROGRAM), arguments);
      return program.waitForFinished(20000);
    };
    QVERIFY(run({QStringLiteral("--version")}));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("carriersim " CARRIERSIM_VERSION "\n"));
    QVERIFY(run({QStringLiteral("--help")}));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray help = program.readAllStandardOutput();
    QVERIFY2(help.contains("Usage:") && help.contains("--lang"), help.constData());
    QVERIFY(run({}));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(program.readAllStandardError().contains("no display available"));
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(XcbSmokeTest)
#include "xcb_smoke_test.moc"
