// What the window remembers between runs: the recent files, its size and
// place, the model choice and the language.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "window/app/program_settings.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/form1.h"

// Moves remembered values between the widgets and ProgramSettings: UseSettings loads them, and
// closeEvent, ChooseLanguage and NoteRecentFile write them back. The menus and ModelOptions must
// be built first, since their widgets are set here. settings_ may be null; then nothing is stored
// and the recent files menu is empty and disabled.
void TForm1::UseSettings(carrier::ProgramSettings* settings) {
  settings_ = settings;
  fileDialogs_.SetSettings(settings);
  exportDialogs_.SetSettings(settings);
  if (settings == nullptr) return;
  // restoreGeometry refuses what it cannot read and keeps the window on a screen.
  const QByteArray geometry = settings->WindowGeometry();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  // findText gives -1 when the remembered text is not in the list, and the box then keeps its
  // current entry.
  const int material = ModelOptions->MaterialBox->findText(settings->Material(), Qt::MatchExactly);
  if (material >= 0) ModelOptions->MaterialBox->setCurrentIndex(material);
  const int statistics = ModelOptions->StatisticsBox->findText(settings->Statistics(), Qt::MatchExactly);
  if (statistics >= 0) ModelOptions->StatisticsBox->setCurrentIndex(statistics);
  RunQuietly1->setChecked(settings->RunWithoutMessages());
  ShowRecentFiles();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (settings_ != nullptr) {
    settings_->SetWindowGeometry(saveGeometry());
    settings_->SetModel(ModelOptions->MaterialBox->currentText(), ModelOptions->StatisticsBox->currentText());
  }
  QMainWindow::closeEvent(event);
}

void TForm1::ChooseLanguage(carrier::InterfaceLanguage language) {
  // The click has already flipped one tick, so both are set from the language chosen.
  LanguageJapanese1->setChecked(language == carrier::InterfaceLanguage::kJapanese);
  LanguageEnglish1->setChecked(language == carrier::InterfaceLanguage::kEnglish);
  if (settings_ != nullptr) settings_->SetLanguage(language);
  // Comes after the setting is stored, so that going back to the running language undoes an
  // earlier choice, without a message.
  if (language == carrier::InstalledLanguage()) return;
  // Said in the language chosen, which the window does not speak yet.
  Prompt().ShowMessage(language == carrier::InterfaceLanguage::kEnglish
                           ? "The window will be in English from the next start."
                           : "次に起動したときから日本語で表示します。",
                       language == carrier::InterfaceLanguage::kEnglish ? "Language" : "言語");
}

void TForm1::ShowRecentFiles() {
  // Rebuilt from the start each time; clear() deletes the old actions, which the menu owns, and
  // their connections.
  RecentFiles1->clear();
  const QStringList files = settings_ != nullptr ? settings_->RecentFiles() : QStringList();
  for (int i = 0; i < files.size(); ++i) {
    const QString& file = files[i];
    // The ampersand makes the number the access key: the first file, run.dat, reads "&1 run.dat".
    QAction* action = RecentFiles1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
    action->setToolTip(file);
    // The label shows just the file name, so the full path here tells apart files of the same name
    // in different folders.
    action->setStatusTip(file);
    connect(action, &QAction::triggered, this, [this, file] { OpenFile(QFile::encodeName(file).toStdString()); });
  }
  RecentFiles1->setEnabled(!files.isEmpty());
}

void TForm1::NoteRecentFile(const std::string& path) {
  if (settings_ == nullptr || path.empty()) return;
  settings_->AddRecentFile(QFile::decodeName(path.c_str()));
  ShowRecentFiles();
}
