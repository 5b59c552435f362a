#pragma once
// What the window remembers between runs, in an INI file. Anything unreadable
// or out of place in the file reads as the default, never as an error. The file
// is read as every other file is: only a regular file, none above 1 MiB; for
// anything else the program starts with the defaults and leaves the file alone.
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "window/app/language.h"

class QFileDialog;
class QSettings;
class QTemporaryDir;

namespace carrier {

class ProgramSettings {
 public:
  explicit ProgramSettings(const QString& iniPath);
  ~ProgramSettings();
  // The user's file: ~/.config/carriersim/carriersim.ini on Linux.
  static QString DefaultPath();

  InterfaceLanguage Language() const;
  void SetLanguage(InterfaceLanguage language);

  // The folder a file dialog showed when a file was last chosen in it; empty when
  // none is remembered or it is gone.
  QString LastFolder(const QString& dialog) const;
  void RememberFolderOf(const QString& dialog, const QString& chosenFile);

  QByteArray WindowGeometry() const;
  void SetWindowGeometry(const QByteArray& geometry);

  // The names shown in the option tab's lists; empty when none is remembered.
  QString Material() const;
  QString Statistics() const;
  void SetModel(const QString& material, const QString& statistics);

  // Result files last opened or saved, newest first, only those still there.
  // Run without the start and finish messages (off unless chosen).
  bool RunWithoutMessages() const;
  void SetRunWithoutMessages(bool quiet);

  QStringList RecentFiles() const;
  void AddRecentFile(const QString& path);
  static constexpr int kRecentFiles = 6;
  static constexpr qint64 kMaxBytes = 1 << 20;
  // False where the file was not fit to read (the defaults are in use).
  bool FileUsed() const { return scratch_ == nullptr; }

 private:
  QString Text(const QString& key) const;
  std::unique_ptr<QTemporaryDir> scratch_;  // where settings go when the file is not fit
  std::unique_ptr<QSettings> settings_;
};

// A dialog not yet used this session opens in the folder remembered for `dialog`
// (when there is one); a chosen file's folder is remembered. Null settings: nothing.
void OpenInRememberedFolder(QFileDialog& fileDialog, const ProgramSettings* settings, const QString& dialog);
void RememberFolder(ProgramSettings* settings, const QString& dialog, const QString& chosenFile);

}  // namespace carrier
