/*
 * Keeps the window's remembered choices in a QSettings store that the constructor picks once: the
 * user's INI file, or one in a temporary folder when that file is unfit. Getters and setters work
 * on that store, so callers need not know which is in use. Reads check the stored type or content
 * and fall back to a default or an empty value. The two free functions at the end let a file
 * dialog work with no settings at all.
 */
#include "window/app/program_settings.h"

#include <sys/stat.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

namespace carrier {

namespace {

// A missing file is fit (it is made on the first change); a pipe, a device, a
// folder or a file above the cap is not.
bool FitToRead(const QString& path) {
  struct stat st;
  // Only ENOENT counts as missing; another failure, such as a folder that may not be searched,
  // makes the path unfit.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_size <= ProgramSettings::kMaxBytes;
}

}  // namespace

ProgramSettings::ProgramSettings(const QString& iniPath) {
  if (FitToRead(iniPath)) {
    settings_ = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    return;
  }
  // The temporary folder goes when this object does, so changes made in this mode last for one run
  // only.
  scratch_ = std::make_unique<QTemporaryDir>();
  settings_ = std::make_unique<QSettings>(scratch_->filePath(QStringLiteral("carriersim.ini")), QSettings::IniFormat);
}

// Defined here because the header only forward-declares the types the unique_ptrs delete.
// settings_ is declared after scratch_ and so goes first, writing its pending changes while the
// folder still exists.
ProgramSettings::~ProgramSettings() = default;

QString ProgramSettings::DefaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/carriersim/carriersim.ini");
}

// A string value, or empty for anything else (a list, a missing key).
QString ProgramSettings::Text(const QString& key) const {
  const QVariant value = settings_->value(key);
  // A hand-edited value with an unquoted comma comes back as a list, so it reads as empty rather
  // than in part.
  return value.type() == QVariant::String ? value.toString() : QString();
}

InterfaceLanguage ProgramSettings::Language() const {
  InterfaceLanguage language = InterfaceLanguage::kJapanese;
  if (!LanguageFromCode(Text(QStringLiteral("language")), language)) return InterfaceLanguage::kJapanese;
  return language;
}

void ProgramSettings::SetLanguage(InterfaceLanguage language) {
  settings_->setValue(QStringLiteral("language"), LanguageCode(language));
}

QString ProgramSettings::LastFolder(const QString& dialog) const {
  const QString folder = Text(QStringLiteral("folders/") + dialog);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void ProgramSettings::RememberFolderOf(const QString& dialog, const QString& chosenFile) {
  settings_->setValue(QStringLiteral("folders/") + dialog, QFileInfo(chosenFile).absolutePath());
}

QByteArray ProgramSettings::WindowGeometry() const {
  const QVariant value = settings_->value(QStringLiteral("window/geometry"));
  return value.type() == QVariant::ByteArray ? value.toByteArray() : QByteArray();
}

void ProgramSettings::SetWindowGeometry(const QByteArray& geometry) {
  settings_->setValue(QStringLiteral("window/geometry"), geometry);
}

QString ProgramSettings::Material() const { return Text(QStringLiteral("model/material")); }
QString ProgramSettings::Statistics() const { return Text(QStringLiteral("model/statistics")); }

void ProgramSettings::SetModel(const QString& material, const QString& statistics) {
  settings_->setValue(QStringLiteral("model/material"), material);
  settings_->setValue(QStringLiteral("model/statistics"), statistics);
}

bool ProgramSettings::RunWithoutMessages() const {
  // Text() passes strings only, so the setter stores the words true and false instead of a bool;
  // anything but exactly "true" reads as off.
  return Text(QStringLiteral("run/without-messages")) == QLatin1String("true");
}

void ProgramSettings::SetRunWithoutMessages(bool quiet) {
  settings_->setValue(QStringLiteral("run/without-messages"), quiet ? QStringLiteral("true") : QStringLiteral("false"));
}

QStringList ProgramSettings::RecentFiles() const {
  const QVariant value = settings_->value(QStringLiteral("recent/files"));
  QStringList files;
  // One entry reads back as a plain string.
  const QStringList stored = value.type() == QVariant::String       ? QStringList{value.toString()}
                             : value.type() == QVariant::StringList ? value.toStringList()
                                                                    : QStringList();
  for (const QString& file : stored) {
    if (files.size() == kRecentFiles) break;
    // Files that are gone or listed twice are skipped before they count towards the cap.
    if (!file.isEmpty() && QFileInfo(file).isFile() && !files.contains(file)) files << file;
  }
  return files;
}

void ProgramSettings::AddRecentFile(const QString& path) {
  // Starting from the filtered list drops vanished files from the store too. With a, b, c stored,
  // adding c gives c, a, b.
  QStringList files = RecentFiles();
  const QString absolute = QFileInfo(path).absoluteFilePath();
  files.removeAll(absolute);
  files.prepend(absolute);
  while (files.size() > kRecentFiles) files.removeLast();
  settings_->setValue(QStringLiteral("recent/files"), files);
}

void OpenInRememberedFolder(QFileDialog& fileDialog, const ProgramSettings* settings, const QString& dialog) {
  if (settings == nullptr) return;
  const QString folder = settings->LastFolder(dialog);
  if (!folder.isEmpty()) fileDialog.setDirectory(folder);
}

void RememberFolder(ProgramSettings* settings, const QString& dialog, const QString& chosenFile) {
  if (settings != nullptr && !chosenFile.isEmpty()) settings->RememberFolderOf(dialog, chosenFile);
}

}  // namespace carrier
