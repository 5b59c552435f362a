#pragma once
// The window's commands: each a thin call into the core with the window's
// fields, charts and prompt, and the one place where an error that ends a
// command is shown. The window owns the controller and wires its menus and
// buttons to it; the controller knows the window only through CommandHost.
#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <string>

#include <QCoreApplication>
#include <QString>

#include "simulation/commands/interfaces.h"
#include "simulation/state.h"

class QAction;
class QLabel;
class QMainWindow;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QWidget;

namespace carrier {

class ModelOptionsPanel;
class ParameterPanel;
class ProgramSettings;
class ResultViews;
class SeriesChart;

// What the commands need of the window beyond its widgets.
class CommandHost {
 public:
  virtual ~CommandHost() = default;
  virtual UserPrompt& Prompt() = 0;
  virtual FileChooser& Chooser() = 0;
  virtual ProgramSettings* Settings() = 0;
  virtual ErrorDisplay& Errors() = 0;
  // A result file opened or saved, for the recent files.
  virtual void NoteRecentFile(const std::string& path) = 0;
};

// The widgets the commands read and draw into.
struct CommandWidgets {
  QMainWindow* window = nullptr;
  ParameterPanel* fields = nullptr;
  ChartSet* charts = nullptr;
  std::array<SeriesChart*, 4> chartByNumber{};  // Chart1 ... Chart3 at their numbers
  QPlainTextEdit* readOut = nullptr;            // Memo2
  QProgressBar* progress = nullptr;
  QAction* runQuietly = nullptr;
  ModelOptionsPanel* options = nullptr;
  ResultViews* views = nullptr;
  QTabWidget* pages = nullptr;
  QWidget* optionPage = nullptr;
  QLabel* modelWarning = nullptr;
};

class CommandController {
  Q_DECLARE_TR_FUNCTIONS(TForm1)

 public:
  CommandController(SimulationState& state, CommandHost& host, const CommandWidgets& widgets);

  // Runs a command: an error that ends it is shown; then the views follow the
  // results, and the caption and the status bar the model choice.
  void Handle(const std::function<void()>& command);

  void Run(std::chrono::milliseconds progressThreshold);
  void ReadOut();
  void Clear();
  void Preset(int number);
  void Copy();
  void About();
  void Save();
  void Open();
  void OpenGiven(const std::string& path);
  void ResetZoom();
  void AddMaterialFile(const std::function<bool(std::string&)>& standIn);

  // A path from the stand-in when one is set, else from an open-file dialog.
  // `dialog` names the folder remembered for it.
  bool ChooseFile(const std::function<bool(std::string&)>& standIn, const QString& dialog, const QString& title,
                  const QString& filter, std::string& path);
  // The status bar's notes in full (a click on them shows this).
  const QString& ModelWarningText() const { return modelWarningText_; }
  // The user's decimal separator, as the fields and the read-out use it.
  static char DecimalSeparator();

 private:
  void ShowCommandError(const std::exception& error);
  // What Copy puts on the clipboard from the tab in front; empty when it shows nothing.
  std::string PageAsTabs() const;
  // After every command: the caption names a non-default choice of the results
  // shown, the status bar warns of densities the ionisation model cannot take,
  // and after an Open the option tab shows the file's choice.
  void ShowModelChoice(unsigned long long revisionBefore);

  SimulationState& state_;
  CommandHost& host_;
  CommandWidgets w_;
  QString modelWarningText_;
};

}  // namespace carrier
