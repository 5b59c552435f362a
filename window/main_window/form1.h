#pragma once
// The main window: a shell that owns the controls, the state of the simulation
// and the command controller, and wires each button and menu item to its
// command. The parameter fields are a ParameterPanel; the commands' bodies live
// in CommandController.
#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <QMainWindow>
#include <QSize>
#include <QString>

#include "resultfile/analysis_file.h"
#include "simulation/commands/interfaces.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"
#include "simulation/state.h"
#include "window/app/language.h"
#include "window/charts/chart_export.h"
#include "window/dialogs/error_display.h"
#include "window/dialogs/qt_dialogs.h"
#include "window/main_window/command_controller.h"
#include "window/main_window/parameter_panel.h"

class QAction;
class QTimer;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace carrier {
class FitDialog;
class FitRunner;
class PhysicsChart;
class UserGuide;
class ProgramSettings;
class MeasuredOverlay;
class ModelOptionsPanel;
class ResultViews;
class SeriesChart;
}  // namespace carrier

class TForm1 : public QMainWindow, private carrier::ChartSet, private carrier::CommandHost {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Remembers folders, recent files, size and place, and the model choice in
  // `settings`, and takes them from it now. Without it nothing is remembered.
  void UseSettings(carrier::ProgramSettings* settings);
  // Opens a result file as Open does, with `path` as the dialog's answer.
  void OpenFile(const std::string& path);

  // The command handlers. Each is started by its button or menu item through
  // RunHandler, which shows any error that ends it.
  void Button1Click();  // Run
  void Button2Click();  // value read-out
  void Button3Click();  // Clear
  void N2Click();       // presets 1 to 4
  void N3Click();
  void N4Click();
  void N5Click();
  void About1Click();
  void Guide1Click();  // the user guide (F1)
  void Save1Click();
  void Open1Click();
  void ImageExport1Click();     // the chart in front as PNG, SVG or PDF
  void CsvExport1Click();       // the result table as CSV
  void ZoomReset1Click();       // every chart back to its whole data
  void MaterialFileClick();     // a user's material (JSON) into the option tab's list
  void ImportMeasured1Click();  // measured n(T) or p(T) as markers on its chart
  void RemoveMeasured1Click();
  void FitMeasured1Click();  // the fit dialog
  void HallFactor1Click();   // the Hall factor r for files with an RH column
  void RunFitClick();        // the dialog's "フィット": starts the fit on its own thread
  void FitEnded();           // the fit's result shown, or its error; a cancelled fit leaves all as it was
  void ApplyFitClick();      // the fitted values into the fields, then Run
  // The parameters, options, results, comparisons, measured data, fit and chart
  // views as one file, and back.
  void SaveAnalysis1Click();
  void OpenAnalysis1Click();
  // The window's work as an analysis file keeps it, and the reverse (which
  // replaces everything it names).
  carrier::Analysis CurrentAnalysis() const;
  // `path` names the file in messages.
  void RestoreAnalysis(const carrier::Analysis& analysis, const std::string& path);
  void OpenAnalysisAt(const std::string& path);
  void ReadAndRestoreAnalysis(const std::string& path);
  // Takes effect at the next start: the window's texts are made once.
  void ChooseLanguage(carrier::InterfaceLanguage language);

  // Stand-ins for the message boxes and file dialogs; null restores the real ones.
  void SetUserPrompt(carrier::UserPrompt* prompt);
  void SetFileChooser(carrier::FileChooser* chooser);
  void SetExportChooser(carrier::ExportFileChooser* chooser);
  // Asks for a material file's path; false when cancelled. Null restores the dialog.
  void SetMaterialFileChooser(std::function<bool(std::string&)> chooser) { materialFileChooser_ = std::move(chooser); }
  void SetMeasuredFileChooser(std::function<bool(std::string&)> chooser) { measuredFileChooser_ = std::move(chooser); }
  // The analysis file to open or save; false when cancelled.
  void SetAnalysisFileChooser(std::function<bool(std::string&)> chooser) { analysisFileChooser_ = std::move(chooser); }
  // Asks for the Hall factor, given the current one; false when cancelled.
  void SetHallFactorInput(std::function<bool(double&)> input) { hallFactorInput_ = std::move(input); }
  double HallFactor() const { return hallFactor_; }
  carrier::MeasuredOverlay& Measured() { return *measured_; }
  carrier::FitDialog* FitWindow() const { return fitDialog_; }
  carrier::FitRunner* FitWorker() const { return fitRunner_; }  // null before the first fit
  carrier::UserGuide* GuideWindow() const { return guide_; }
  // How long a Run computes before its progress bar shows.
  void SetProgressThreshold(std::chrono::milliseconds threshold) { progressThreshold_ = threshold; }

  const carrier::SimulationState& State() const { return *state_; }
  // The ionisation and energy-level tabs, the Arrhenius option, the comparison
  // curves and the validity zones.
  carrier::ResultViews& Views() { return *views_; }
  // The user's decimal separator, as the fields and the read-out use it.
  static char DecimalSeparator();

  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11;
  QPushButton *Button1, *Button2, *Button3;
  QTabWidget* PageControl1;
  QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;
  carrier::SeriesChart *Chart1, *Chart2, *Chart3;
  QPlainTextEdit* Memo2;
  QMenu *File1, *N1, *Help1;
  QAction *Open1, *Save1, *N2, *N3, *N4, *N5, *About1;
  QAction *OpenAnalysis1, *SaveAnalysis1;
  QAction* Guide1;  // Help: the user guide (F1)
  QMenu* View1;
  QAction *ImageExport1, *CsvExport1, *ZoomReset1;
  QAction* ShowLegends1;                                              // every chart's legend, or none
  QAction *CsvWithParameters1, *CsvWithDerived1, *CsvWithTransport1;  // the CSV export's options
  QMenu* Measured1;
  QAction *ImportMeasured1, *RemoveMeasured1, *FitMeasured1, *HallFactor1;
  QAction* Quit1;        // File -> Quit (Ctrl+Q): closes the window as its close button does
  QAction* Copy1;        // View: the shown chart's data or the read-out, tab-separated (Ctrl+C)
  QAction* RunQuietly1;  // View: Run without the start and finish messages (remembered; off by default)
  QMenu* RecentFiles1;   // the result files last opened or saved
  QMenu* Language1;      // in View: Japanese or English
  QAction *LanguageJapanese1, *LanguageEnglish1;
  QProgressBar* ProgressBar1;                // in the status bar, during a long Run
  carrier::ModelOptionsPanel* ModelOptions;  // on the option tab: material, statistics, ...
  QLabel* ModelWarning =
      nullptr;  // in the status bar: unmet neutrality, a dopant above its Mott density (click: in full)

 protected:
  // A ".dat" file dropped on the window is opened as Open opens it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The client area's resizes: what it gains beyond the default size goes to the pages.
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // Moves the window, once shown, so that its frame lies inside the screen's
  // available area where it can (the default place does not at every scale).
  void KeepOnScreen();

 private:
  void FollowClientSize(const QSize& client);
  void ShowMeasuredData(std::unique_ptr<carrier::MeasuredData> data, carrier::AnalysisMeasured source);
  void MakeFitDialog();
  // A running fit stopped and forgotten: the data it fits are being replaced.
  void AbandonFit();
  // The chart views of an analysis: after the charts have taken their new points.
  void RestoreChartViews(const std::vector<carrier::AnalysisChartView>& views);
  // The charts of the physics tabs, whose zoom an analysis keeps as well.
  std::vector<carrier::PhysicsChart*> PhysicsCharts() const;
  void Copy1Click();
  // carrier::ChartSet
  carrier::ChartSeries& FirstSeries(int chartNumber) override;

  carrier::ParameterFields& Fields() { return *fields_; }
  carrier::ChartSet& Charts() { return *this; }
  // carrier::CommandHost
  carrier::UserPrompt& Prompt() override { return prompt_ != nullptr ? *prompt_ : messageBoxes_; }
  carrier::FileChooser& Chooser() override { return chooser_ != nullptr ? *chooser_ : fileDialogs_; }
  carrier::ProgramSettings* Settings() override { return settings_; }
  carrier::ErrorDisplay& Errors() override { return errorBox_; }
  void NoteRecentFile(const std::string& path) override;
  carrier::ExportFileChooser& ExportChooser() { return exportChooser_ != nullptr ? *exportChooser_ : exportDialogs_; }

  // Runs a handler through the controller, the one place where an error that
  // ends a command is caught and shown. Defined here, as Route is: every file
  // that routes a signal uses it, and none need depend on another for it.
  void RunHandler(void (TForm1::*handler)()) {
    commands_->Handle([this, handler] { (this->*handler)(); });
  }
  // Defined here: every file that routes a signal needs the template's body (an
  // optimised build emits no instance for another file to link against).
  template <typename Sender, typename Signal>
  void Route(Sender* sender, Signal signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] { RunHandler(handler); });
  }

  void BuildParameterColumn(QWidget* client);
  void BuildPages(QWidget* client);
  void BuildOptionPage();
  void BuildMenus();
  void SetTabOrder();
  void BuildStatusBar();
  void AcceptFileDrops();
  static std::string DroppedResultFile(const QMimeData* data);
  void OpenGivenFile();
  void BuildLanguageMenu();
  void ShowRecentFiles();
  void WireCommands();
  // A path from the stand-in when one is set, else from an open-file dialog.
  bool ChooseFile(const std::function<bool(std::string&)>& standIn, const QString& dialog, const QString& title,
                  const QString& filter, std::string& path) {
    return commands_->ChooseFile(standIn, dialog, title, filter, path);
  }

  // The simulation state is large (the 7000-record table): kept on the heap.
  std::unique_ptr<carrier::SimulationState> state_;
  std::unique_ptr<carrier::ParameterPanel> fields_;  // Edit1 ... Edit11
  std::unique_ptr<carrier::CommandController> commands_;
  std::array<carrier::SeriesChart*, 4> charts_{};
  carrier::MessageBoxPrompt messageBoxes_;
  carrier::ErrorBox errorBox_;
  carrier::DialogFileChooser fileDialogs_;
  carrier::UserPrompt* prompt_ = nullptr;
  carrier::FileChooser* chooser_ = nullptr;
  carrier::DialogExportChooser exportDialogs_;
  carrier::ExportFileChooser* exportChooser_ = nullptr;
  std::string givenPath_;  // dropped, recent or named at start
  carrier::ProgramSettings* settings_ = nullptr;
  QWidget* client_ = nullptr;  // the form's area, inside a scroll area
  QSize baseClient_;           // its default size, below the menu bar
  std::chrono::milliseconds progressThreshold_{200};
  std::unique_ptr<carrier::ResultViews> views_;
  std::function<bool(std::string&)> materialFileChooser_;
  std::function<bool(std::string&)> measuredFileChooser_;
  std::function<bool(std::string&)> analysisFileChooser_;
  std::function<bool(double&)> hallFactorInput_;
  double hallFactor_ = 1;
  std::unique_ptr<carrier::MeasuredData> measuredData_;
  std::unique_ptr<carrier::AnalysisMeasured> measuredSource_;  // what it was read from: an analysis keeps it
  std::unique_ptr<carrier::MeasuredOverlay> measured_;
  carrier::FitDialog* fitDialog_ = nullptr;  // made on first use, owned by the window
  carrier::FitRunner* fitRunner_ = nullptr;  // the same
  QTimer* fitProgress_ = nullptr;            // shows the running fit's step in the dialog
  carrier::UserGuide* guide_ = nullptr;      // the same
  std::unique_ptr<carrier::FitResult> lastFit_;
};
