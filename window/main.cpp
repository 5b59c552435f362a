// Start-up: the application object, the one main window, the event loop.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include <QApplication>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QTimer>

#include "window/app/language.h"
#include "window/app/program_settings.h"
#include "window/app/termination.h"
#include "window/dialogs/error_display.h"
#include "window/main_window/form1.h"

namespace {

const char kNoDisplay[] =
    "carriersim: no display available: set DISPLAY (X11) or WAYLAND_DISPLAY, or QT_QPA_PLATFORM\n";

bool DisplayConfigured() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// While the platform plugin starts, Qt's own messages are held back: when it
// cannot reach a display it ends the process with a page of text, and one line
// of ours says it better.
QList<QByteArray>* heldMessages = nullptr;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const QByteArray display = qgetenv("DISPLAY");
    if (!display.isEmpty())
      std::fprintf(stderr, "carriersim: no display available: cannot open a window on DISPLAY=%s\n",
                   display.constData());
    else
      std::fputs(kNoDisplay, stderr);
    std::_Exit(EXIT_FAILURE);
  }
  heldMessages->append(qFormatLogMessage(type, context, text).toLocal8Bit());
}

void SetNames() {
  QCoreApplication::setApplicationName(QStringLiteral("carriersim"));
  QCoreApplication::setApplicationVersion(QStringLiteral(CARRIERSIM_VERSION));
}

// The options, for the window and for --help and --version; returns --lang.
QCommandLineOption DescribeOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("Carrier statistics of a doped semiconductor versus temperature."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption languageOption(QStringLiteral("lang"),
                                          QStringLiteral("Interface language: ja (default) or en; remembered."),
                                          QStringLiteral("ja|en"));
  parser.addOption(languageOption);
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A result file (.dat) or an analysis (.carriersim) to open at start."),
                               QStringLiteral("[FILE]"));
  return languageOption;
}

// --help and --version need no display: answered before any window system starts.
bool AsksOnlyForText(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" || arg == "--version")
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (AsksOnlyForText(argc, argv)) {
    QCoreApplication textOnly(argc, argv);
    SetNames();
    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.process(textOnly);  // prints and ends the process
    return EXIT_SUCCESS;
  }
  if (!DisplayConfigured()) {
    std::fputs(kNoDisplay, stderr);
    return EXIT_FAILURE;
  }
  // Nothing here draws with OpenGL; without a GPU, X11's GL integration would pull
  // in a software renderer that alone doubles the program's memory.
  if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
  QList<QByteArray> held;
  heldMessages = &held;
  qInstallMessageHandler(HoldStartupMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(nullptr);
  heldMessages = nullptr;
  for (const QByteArray& message : held) std::fprintf(stderr, "%s\n", message.constData());
  SetNames();

  QCommandLineParser parser;
  const QCommandLineOption languageOption = DescribeOptions(parser);
  parser.process(app);
  if (parser.positionalArguments().size() > 1) {
    std::fputs("carriersim: give at most one file to open\n", stderr);
    return 2;
  }

  carrier::ProgramSettings settings(carrier::ProgramSettings::DefaultPath());
  carrier::InterfaceLanguage language = settings.Language();
  if (parser.isSet(languageOption)) {
    if (!carrier::LanguageFromCode(parser.value(languageOption), language)) {
      std::fprintf(stderr, "carriersim: --lang takes ja or en, not '%s'\n",
                   parser.value(languageOption).toLocal8Bit().constData());
      return 2;
    }
    settings.SetLanguage(language);
  }
  carrier::InstallLanguage(language);

  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>();
  } catch (const std::exception& error) {
    carrier::ShowErrorBox(nullptr, carrier::FullMessage(error));
    return EXIT_FAILURE;
  }
  form->UseSettings(&settings);
  carrier::CloseOnTerminationSignals(*form);
  form->show();
  // Once its frame is known: inside the screen at any scale factor.
  QTimer::singleShot(0, form.get(), [&form] { form->KeepOnScreen(); });
  if (!parser.positionalArguments().isEmpty()) {
    const std::string path = QFile::encodeName(parser.positionalArguments().first()).toStdString();
    // Once the window is up: an error is shown over it.
    QTimer::singleShot(0, form.get(), [&form, path] { form->OpenFile(path); });
  }
  return app.exec();
}
