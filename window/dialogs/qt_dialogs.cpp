/*
 * Puts the program's questions to the user in modal Qt dialogs: message boxes that report the
 * button pressed, and file dialogs that hand back a path. Both choosers end in ExecFileDialog,
 * which writes the remembered name and the caller's path only after acceptance, so a cancelled
 * dialog leaves both as they were. The folder is noted after that, under "open" or "save", so the
 * two dialogs keep separate folders.
 */
#include "window/dialogs/qt_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "window/app/program_settings.h"
#include "window/dialogs/error_display.h"

namespace carrier {

namespace {

int ExecBox(QWidget* owner, const std::string& text, const std::string& caption, QMessageBox::StandardButtons buttons) {
  BoundedMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text), buttons,
                        owner);
  return box.exec();
}

bool ExecFileDialog(QFileDialog& dialog, QString& chosen, std::string& path) {
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  chosen = files.first();
  // The core takes the path as bytes in the encoding Qt uses for file names; the QString is kept
  // for the dialog's next opening.
  path = QFile::encodeName(chosen).toStdString();
  return true;
}

}  // namespace

void MessageBoxPrompt::ShowMessage(const std::string& text, const std::string& caption) {
  ExecBox(owner_, text, caption, QMessageBox::Ok);
}

int MessageBoxPrompt::AskYesNo(const std::string& text, const std::string& caption) {
  // Escape and the close button count as No, the only other answer.
  return ExecBox(owner_, text, caption, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes ? kAnswerYes
                                                                                                : kAnswerNo;
}

DialogFileChooser::DialogFileChooser(QWidget* owner) : owner_(owner), lastSaved_(QStringLiteral("kekka01.dat")) {}

bool DialogFileChooser::ChooseFileToOpen(std::string& path) {
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // a typed name of a missing file is accepted
  dialog.setNameFilter(QStringLiteral(".dat (*.dat)"));
  // An accepted name is a full path and brings its own folder along, so the remembered folder
  // matters only until the first accepted Open.
  if (!lastOpened_.isEmpty())
    dialog.selectFile(lastOpened_);
  else
    OpenInRememberedFolder(dialog, settings_, QStringLiteral("open"));
  if (!ExecFileDialog(dialog, lastOpened_, path)) return false;
  RememberFolder(settings_, QStringLiteral("open"), lastOpened_);
  return true;
}

bool DialogFileChooser::ChooseFileToSave(std::string& path) {
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Lists the result files already there, and asks before one is replaced.
  dialog.setNameFilter(QStringLiteral("dat (*.dat)"));
  // Folder before name: at first lastSaved_ is the bare "kekka01.dat", which is taken relative to
  // the folder just set. After a save it is a full path, and selecting it moves the dialog to that
  // file's folder.
  OpenInRememberedFolder(dialog, settings_, QStringLiteral("save"));
  dialog.selectFile(lastSaved_);
  if (!ExecFileDialog(dialog, lastSaved_, path)) return false;
  RememberFolder(settings_, QStringLiteral("save"), lastSaved_);
  return true;
}

}  // namespace carrier
