/*
 * Carries out the window's commands on the shared SimulationState and brings the widgets in line
 * afterwards. Handle is the frame around a command: it notes resultsRevision, runs the command,
 * reports what it throws, lets the result views follow and then refreshes caption, status note and
 * option tab. The command methods let exceptions pass, so a caller that bypasses Handle gets
 * neither the error box nor the refresh. Open and OpenGiven use the same revision counter to tell
 * whether a file really changed the results.
 */
#include "window/main_window/command_controller.h"

#include <exception>
#include <string>
#include <vector>

#include <qwt_global.h>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>

#include "resultfile/material_file.h"
#include "resultfile/result_commands.h"
#include "simulation/base/messages.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/result_points.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "simulation/model/mott_warning.h"
#include "simulation/solver/neutrality_warning.h"
#include "simulation/views/copied_text.h"
#include "window/app/number_locale.h"
#include "window/app/program_settings.h"
#include "window/charts/physics_chart.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/parameter_panel.h"
#include "window/main_window/run_progress.h"
#include "window/views/band_diagram.h"
#include "window/views/result_views.h"

namespace carrier {

namespace {

// Notes the path the user chose, for the recent files.
class NotingChooser : public FileChooser {
 public:
  // Borrows the real chooser, which must outlive this object.
  explicit NotingChooser(FileChooser& chooser) : chooser_(chooser) {}
  bool ChooseFileToOpen(std::string& path) override { return Noted(chooser_.ChooseFileToOpen(path), path); }
  bool ChooseFileToSave(std::string& path) override { return Noted(chooser_.ChooseFileToSave(path), path); }
  const std::string& chosen() const { return chosen_; }

 private:
  // The path comes by reference, so it already holds what the wrapped call wrote. A cancelled
  // dialog leaves chosen_ alone, which is empty at first.
  bool Noted(bool chose, const std::string& path) {
    if (chose) chosen_ = path;
    return chose;
  }
  FileChooser& chooser_;
  std::string chosen_;
};

}  // namespace

// State and host are kept by reference and the widgets as plain pointers, so all of them must
// outlive the controller.
CommandController::CommandController(SimulationState& state, CommandHost& host, const CommandWidgets& widgets)
    : state_(state), host_(host), w_(widgets) {}

// The qualification matters: an unqualified call would find this member and recurse. QLocale() is
// the application's default locale.
char CommandController::DecimalSeparator() { return carrier::DecimalSeparator(QLocale()); }

void CommandController::Handle(const std::function<void()>& command) {
  // Taken before the command runs, so that ShowModelChoice can tell afterwards whether the results
  // changed.
  const unsigned long long revisionBefore = state_.resultsRevision;
  // Nothing is rolled back: what the command did before the error stays.
  try {
    command();
  } catch (const std::exception& error) {  // CommandError and anything else
    ShowCommandError(error);
  }
  // Every command passes here, so whatever changed the results, the views follow.
  try {
    // A try of its own: the views are updated even after a failed command, and a failure here
    // still lets ShowModelChoice run.
    w_.views->ResultsChanged(state_);
  } catch (const std::exception& error) {
    ShowCommandError(error);
  }
  ShowModelChoice(revisionBefore);
}

void CommandController::ShowModelChoice(unsigned long long revisionBefore) {
  const bool anyResults = state_.recordCount != 0;
  // Without records the summary stays empty, and the caption falls back to the bare title.
  const std::string summary = anyResults ? state_.resultsChoice.Summary() : std::string();
  const QString base = tr("温度変化によるキャリア変化のシュミレーション");
  w_.window->setWindowTitle(summary.empty() ? base
                                            : base + QStringLiteral(" [") + QString::fromStdString(summary) + "]");
  // The status bar says each note in a short sentence, the graver one first and
  // the others counted; the whole text shows on hover and on a click.
  QStringList notes, full;
  if (anyResults) {
    const std::string unmet = UnmetBalanceText(state_.unmetBalance, state_.resultsChoice.IsDefault());
    if (!unmet.empty()) {
      notes << tr("注意: %1 で電荷中性が満たされていません")
                   .arg(QString::fromStdString(UnmetBalanceRanges(state_.unmetBalance)));
      full << QString::fromStdString(unmet);
    }
    const auto excesses = MottExcesses(state_.entered, state_.resultsChoice);
    if (!excesses.empty()) {
      notes
          << tr("注意: %1 cm^-3 が Mott 密度を超えています").arg(QString::fromStdString(MottWarningSpecies(excesses)));
      full << QString::fromStdString(MottWarningText(excesses));
    }
  }
  // value(0) gives an empty string for an empty list, where first() would not be allowed. With two
  // notes the label shows the first and counts 2 - 1 = 1 more.
  QString shown = notes.value(0);
  if (notes.size() > 1) shown += tr(" (ほか %1 件)").arg(notes.size() - 1);
  w_.modelWarning->setText(shown);
  modelWarningText_ = full.join(QStringLiteral("\n\n"));
  // Rich text, so that the tooltip wraps instead of running off the screen.
  QString tip;
  // Escaped because the tooltip is rich text: a "<" in a note would otherwise start a tag.
  for (const QString& note : full) tip += QStringLiteral("<p>") + note.toHtmlEscaped() + QStringLiteral("</p>");
  w_.modelWarning->setToolTip(tip);
  w_.modelWarning->setVisible(!notes.isEmpty());
  // Both conditions count: results that came from a file, and a revision that moved during this
  // command. A later command that leaves the results alone must not overwrite what the user has
  // since set in the option tab.
  if (state_.origin == ResultsOrigin::kFile && state_.resultsRevision != revisionBefore)
    w_.options->Show(state_.choice);
}

void CommandController::ShowCommandError(const std::exception& error) {
  ReportCommandError(error, host_.Prompt(), host_.Errors());
  // A field that cannot be read: there, ready to be typed over.
  const auto* command = dynamic_cast<const CommandError*>(&error);
  // The cast gives null for exceptions other than CommandError, and an error without a matching
  // field gives no edit either; then the focus stays where it is.
  QLineEdit* edit = command != nullptr ? w_.fields->Field(command->field()) : nullptr;
  if (edit == nullptr) return;
  // The option tab has to be in front first, as a field on a hidden page cannot take the keyboard.
  // The test looks at the direct parent only, so a field nested deeper in that page would not
  // bring it forward.
  if (edit->parentWidget() == w_.optionPage) w_.pages->setCurrentWidget(w_.optionPage);
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

bool CommandController::ChooseFile(const std::function<bool(std::string&)>& standIn, const QString& dialog,
                                   const QString& title, const QString& filter, std::string& path) {
  if (standIn) return standIn(path);
  ProgramSettings* settings = host_.Settings();
  const QString folder = settings != nullptr ? settings->LastFolder(dialog) : QString();
  const QString name = QFileDialog::getOpenFileName(w_.window, title, folder, filter);
  path = QFile::encodeName(name).toStdString();
  RememberFolder(settings, dialog, name);
  return !name.isEmpty();
}

void CommandController::AddMaterialFile(const std::function<bool(std::string&)>& standIn) {
  std::string path;
  if (!ChooseFile(standIn, QStringLiteral("material"), tr("材料ファイルを開く"), tr("材料ファイル (*.json)"), path))
    return;
  // If reading throws, AddMaterial is not reached and the panel keeps its materials.
  w_.options->AddMaterial(ReadMaterialFile(path));
}

void CommandController::Run(std::chrono::milliseconds progressThreshold) {
  // The panel's choice goes into the state first, because RunCommand is handed the state and not
  // the panel.
  state_.choice = w_.options->Choice();
  RunProgress progress(*w_.progress, progressThreshold, [this] {
    ShowResults(state_, *w_.charts);
    // Charts are numbered from 1, so slot 0 of the array is skipped.
    for (int i = 1; i <= 3; ++i) w_.chartByNumber[static_cast<std::size_t>(i)]->replot();
  });
  RunCommand(state_, host_.Prompt(), *w_.fields, *w_.charts, DecimalSeparator(), &progress,
             !w_.runQuietly->isChecked());
}

void CommandController::ReadOut() {
  const std::vector<std::string> lines =
      ReadOutLines(state_, w_.fields->FieldText(ParameterField::kReadOutTemperature), DecimalSeparator());
  // Lines are appended, so earlier read-outs stay above the new ones.
  for (const std::string& line : lines) w_.readOut->appendPlainText(QString::fromStdString(line));
  // A header and nothing under it says nothing: say why.
  if (lines.size() <= 1) w_.readOut->appendPlainText(tr("(この温度からの記録は表にありません)"));
}

void CommandController::Clear() { ClearResults(state_, *w_.charts); }

void CommandController::Preset(int number) { ApplyPreset(number, *w_.fields); }

std::string CommandController::PageAsTabs() const {
  const char separator = DecimalSeparator();
  const int page = w_.pages->currentIndex();
  const QWidget* sheet = w_.pages->currentWidget();
  // The first three tabs are known by position: tab 0 holds chart 1, tab 2 holds chart 3. The
  // sheets below are compared by pointer, so they may change places among themselves, but a tab
  // inserted before the charts would break this mapping.
  if (page >= 0 && page < 3) {
    const SeriesChart* chart = w_.chartByNumber[static_cast<std::size_t>(page) + 1];
    if (chart->Points().points().empty()) return std::string();
    // The points are by T whether the axis shows T or 1000/T.
    return PointsAsTabs("T[K]", chart->axisTitle(QwtPlot::yLeft).text().toStdString(), chart->Points().points(),
                        separator);
  }
  // The physics tabs copy from the results they were drawn from.
  const ResultViews& views = *w_.views;
  if (sheet == views.IonisationSheet) return IonisationAsTabs(state_, views.NeutralShareLog->isChecked(), separator);
  if (sheet == views.EnergyLevelSheet) return EnergyLevelsAsTabs(state_, separator);
  // Taken from what the diagram currently shows, not from the state like its neighbours.
  if (sheet == views.BandDiagramSheet) return BandDiagramAsTabs(views.BandDiagram->Shown(), separator);
  if (sheet == views.TransportSheet) return TransportAsTabs(state_, separator);
  // A tab that matched nothing above ends here and copies the read-out's text.
  return ReadOutAsTabs(w_.readOut->toPlainText().toStdString());
}

void CommandController::Copy() {
  const std::string text = PageAsTabs();
  if (text.empty()) {
    // The clipboard keeps what it held: nothing is lost for an empty tab.
    w_.window->statusBar()->showMessage(tr("このタブにはコピーできる数値がありません。"));
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void CommandController::About() {
  // The program's version and the libraries it runs on, below the About text.
  const std::string versions =
      std::string("carriersim " CARRIERSIM_VERSION " (Qt ") + qVersion() + ", Qwt " + QWT_VERSION_STR + ")";
  host_.Prompt().ShowMessage(messages::Shown(messages::kAboutText) + "\n\n" + versions, messages::kAboutCaption);
}

void CommandController::Save() {
  NotingChooser chooser(host_.Chooser());
  // If saving throws, the line below is skipped and the file is not noted. If it returns with no
  // path chosen, NoteRecentFile receives an empty string.
  SaveCommand(state_, chooser);
  host_.NoteRecentFile(chooser.chosen());
}

void CommandController::Open() {
  const unsigned long long revision = state_.resultsRevision;
  NotingChooser chooser(host_.Chooser());
  OpenCommand(state_, host_.Prompt(), chooser, *w_.fields, *w_.charts, DecimalSeparator());
  // An unchanged revision means that the dialog was cancelled or the command left the results
  // alone, so the recent files stay as they are.
  if (state_.resultsRevision != revision) host_.NoteRecentFile(chooser.chosen());
}

void CommandController::OpenGiven(const std::string& path) {
  const unsigned long long revision = state_.resultsRevision;
  // Supplies the known path where Open would ask with a dialog; the rest runs through the same
  // OpenCommand.
  GivenFileToOpen chooser(path);
  OpenCommand(state_, host_.Prompt(), chooser, *w_.fields, *w_.charts, DecimalSeparator());
  if (state_.resultsRevision != revision) host_.NoteRecentFile(path);
}

void CommandController::ResetZoom() {
  // Acts on all six charts, whichever tab is in front; the band diagram is not among them.
  for (int i = 1; i <= 3; ++i) w_.chartByNumber[static_cast<std::size_t>(i)]->ResetZoom();
  w_.views->IonisationChart->ResetZoom();
  w_.views->EnergyLevelChart->ResetZoom();
  w_.views->TransportChart->ResetZoom();
}

}  // namespace carrier
