// The command handlers of the main window: each a thin call into the core, all
// passing through RunHandler, the one place where an error that ends a command
// is shown.
#include <exception>
#include <string>
#include <vector>

#include <qwt_global.h>

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <QStatusBar>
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
#include "window/dialogs/error_display.h"

#include "window/app/number_locale.h"
#include "window/app/program_settings.h"
#include "window/charts/physics_chart.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/model_options.h"
#include "window/dialogs/user_guide.h"
#include "window/main_window/form1.h"
#include "window/main_window/run_progress.h"
#include "window/views/physics_curves.h"
#include "window/views/result_views.h"
#include "window/views/validity_zones.h"

void TForm1::RunHandler(void (TForm1::*handler)()) {
  const unsigned long long revisionBefore = state_->resultsRevision;
  // Nothing is rolled back: what the command did before the error stays.
  try {
    (this->*handler)();
  } catch (const std::exception& error) {  // carrier::CommandError and anything else
    ShowCommandError(error);
  }
  // Every command passes here, so whatever changed the results, the views follow.
  try {
    views_->ResultsChanged(*state_);
  } catch (const std::exception& error) {
    ShowCommandError(error);
  }
  ShowModelChoice(revisionBefore);
}

void TForm1::ShowModelChoice(unsigned long long revisionBefore) {
  const bool anyResults = state_->recordCount != 0;
  const std::string summary = anyResults ? state_->resultsChoice.Summary() : std::string();
  const QString base = tr("温度変化によるキャリア変化のシュミレーション");
  setWindowTitle(summary.empty() ? base : base + QStringLiteral(" [") + QString::fromStdString(summary) + "]");
  // The status bar says each note in a short sentence, the graver one first and
  // the others counted; the whole text shows on hover and on a click.
  QStringList notes, full;
  if (anyResults) {
    const std::string unmet = carrier::UnmetBalanceText(state_->unmetBalance, state_->resultsChoice.IsDefault());
    if (!unmet.empty()) {
      notes << tr("注意: %1 で電荷中性が満たされていません")
                   .arg(QString::fromStdString(carrier::UnmetBalanceRanges(state_->unmetBalance)));
      full << QString::fromStdString(unmet);
    }
    const auto excesses = carrier::MottExcesses(state_->entered, state_->resultsChoice);
    if (!excesses.empty()) {
      notes << tr("注意: %1 cm^-3 が Mott 密度を超えています")
                   .arg(QString::fromStdString(carrier::MottWarningSpecies(excesses)));
      full << QString::fromStdString(carrier::MottWarningText(excesses));
    }
  }
  QString shown = notes.value(0);
  if (notes.size() > 1) shown += tr(" (ほか %1 件)").arg(notes.size() - 1);
  ModelWarning->setText(shown);
  modelWarningText_ = full.join(QStringLiteral("\n\n"));
  // Rich text, so that the tooltip wraps instead of running off the screen.
  QString tip;
  for (const QString& note : full) tip += QStringLiteral("<p>") + note.toHtmlEscaped() + QStringLiteral("</p>");
  ModelWarning->setToolTip(tip);
  ModelWarning->setVisible(!notes.isEmpty());
  if (state_->origin == carrier::ResultsOrigin::kFile && state_->resultsRevision != revisionBefore)
    ModelOptions->Show(state_->choice);
}

bool TForm1::ChooseFile(const std::function<bool(std::string&)>& standIn, const QString& dialog, const QString& title,
                        const QString& filter, std::string& path) {
  if (standIn) return standIn(path);
  const QString folder = settings_ != nullptr ? settings_->LastFolder(dialog) : QString();
  const QString name = QFileDialog::getOpenFileName(this, title, folder, filter);
  path = QFile::encodeName(name).toStdString();
  carrier::RememberFolder(settings_, dialog, name);
  return !name.isEmpty();
}

void TForm1::MaterialFileClick() {
  std::string path;
  if (!ChooseFile(materialFileChooser_, QStringLiteral("material"), tr("材料ファイルを開く"),
                  tr("材料ファイル (*.json)"), path))
    return;
  ModelOptions->AddMaterial(carrier::ReadMaterialFile(path));
}

void TForm1::ShowCommandError(const std::exception& error) {
  carrier::ReportCommandError(error, Prompt(), errorBox_);
  // A field that cannot be read: there, ready to be typed over.
  const auto* command = dynamic_cast<const carrier::CommandError*>(&error);
  const int field = command != nullptr ? carrier::EditNumber(command->field()) : 0;
  if (field < 1 || field >= static_cast<int>(edits_.size())) return;
  QLineEdit* edit = edits_[static_cast<std::size_t>(field)];
  if (edit == nullptr) return;
  if (edit->parentWidget() == TabSheet4) PageControl1->setCurrentWidget(TabSheet4);
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

void TForm1::Button1Click() {
  state_->choice = ModelOptions->Choice();
  carrier::RunProgress progress(*ProgressBar1, progressThreshold_, [this] {
    carrier::ShowResults(*state_, Charts());
    for (carrier::SeriesChart* chart : {Chart1, Chart2, Chart3}) chart->replot();
  });
  carrier::RunCommand(*state_, Prompt(), Fields(), Charts(), DecimalSeparator(), &progress, !RunQuietly1->isChecked());
}

void TForm1::Button2Click() {
  const std::vector<std::string> lines =
      carrier::ReadOutLines(*state_, FieldText(carrier::ParameterField::kReadOutTemperature), DecimalSeparator());
  for (const std::string& line : lines) {
    lastReadOutLine_ = QString::fromStdString(line);
    Memo2->appendPlainText(lastReadOutLine_);
  }
  // A header and nothing under it says nothing: say why.
  if (lines.size() <= 1) Memo2->appendPlainText(tr("(この温度からの記録は表にありません)"));
}

void TForm1::Button3Click() { carrier::ClearResults(*state_, Charts()); }

void TForm1::N2Click() { carrier::ApplyPreset(1, Fields()); }
void TForm1::N3Click() { carrier::ApplyPreset(2, Fields()); }
void TForm1::N4Click() { carrier::ApplyPreset(3, Fields()); }
void TForm1::N5Click() { carrier::ApplyPreset(4, Fields()); }

void TForm1::Copy1Click() {
  std::string text;
  const int page = PageControl1->currentIndex();
  if (page >= 0 && page < 3) {
    const carrier::SeriesChart* chart = charts_[static_cast<std::size_t>(page) + 1];
    // The points are by T whether the axis shows T or 1000/T.
    text = carrier::PointsAsTabs("T[K]", chart->axisTitle(QwtPlot::yLeft).text().toStdString(),
                                 chart->Points().points(), DecimalSeparator());
  } else {
    text = carrier::ReadOutAsTabs(Memo2->toPlainText().toStdString());
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void TForm1::Guide1Click() {
  if (guide_ == nullptr) guide_ = new carrier::UserGuide(this);
  guide_->show();
  guide_->raise();
  guide_->activateWindow();
}

void TForm1::About1Click() {
  // The program's version and the libraries it runs on, below the original's words.
  const std::string versions =
      std::string("carriersim " CARRIERSIM_VERSION " (Qt ") + qVersion() + ", Qwt " + QWT_VERSION_STR + ")";
  Prompt().ShowMessage(carrier::messages::Shown(carrier::messages::kAboutText) + "\n\n" + versions,
                       carrier::messages::kAboutCaption);
}

namespace {

// Notes the path the user chose, for the recent files.
class NotingChooser : public carrier::FileChooser {
 public:
  explicit NotingChooser(carrier::FileChooser& chooser) : chooser_(chooser) {}
  bool ChooseFileToOpen(std::string& path) override { return Noted(chooser_.ChooseFileToOpen(path), path); }
  bool ChooseFileToSave(std::string& path) override { return Noted(chooser_.ChooseFileToSave(path), path); }
  const std::string& chosen() const { return chosen_; }

 private:
  bool Noted(bool chose, const std::string& path) {
    if (chose) chosen_ = path;
    return chose;
  }
  carrier::FileChooser& chooser_;
  std::string chosen_;
};

}  // namespace

void TForm1::Save1Click() {
  NotingChooser chooser(Chooser());
  carrier::SaveCommand(*state_, chooser);
  NoteRecentFile(chooser.chosen());
}

void TForm1::Open1Click() {
  const unsigned long long revision = state_->resultsRevision;
  NotingChooser chooser(Chooser());
  carrier::OpenCommand(*state_, Prompt(), chooser, Fields(), Charts(), DecimalSeparator());
  if (state_->resultsRevision != revision) NoteRecentFile(chooser.chosen());
}

void TForm1::OpenFile(const std::string& path) {
  givenPath_ = path;
  RunHandler(&TForm1::OpenGivenFile);
}

void TForm1::OpenGivenFile() {
  const unsigned long long revision = state_->resultsRevision;
  carrier::GivenFileToOpen chooser(givenPath_);
  carrier::OpenCommand(*state_, Prompt(), chooser, Fields(), Charts(), DecimalSeparator());
  if (state_->resultsRevision != revision) NoteRecentFile(givenPath_);
}

void TForm1::ZoomReset1Click() {
  for (carrier::SeriesChart* chart : {Chart1, Chart2, Chart3}) chart->ResetZoom();
  Views().IonisationChart->ResetZoom();
  Views().EnergyLevelChart->ResetZoom();
  Views().TransportChart->ResetZoom();
}
