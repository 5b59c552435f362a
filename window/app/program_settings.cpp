#include "window/app/program_settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace carrier {

ProgramSettings::ProgramSettings(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

ProgramSettings::~ProgramSettings() = default;

QString ProgramSettings::DefaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/carriersim/carriersim.ini");
}

// A string value, or empty for anything else (a list, a missing key).
QString ProgramSettings::Text(const QString& key) const {
  const QVariant value = settings_->value(key);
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

QStringList ProgramSettings::RecentFiles() const {
  const QVariant value = settings_->value(QStringLiteral("recent/files"));
  QStringList files;
  // One entry reads back as a plain string.
  const QStringList stored = value.type() == QVariant::String       ? QStringList{value.toString()}
                             : value.type() == QVariant::StringList ? value.toStringList()
                                                                    : QStringList();
  for (const QString& file : stored) {
    if (files.size() == kRecentFiles) break;
    if (!file.isEmpty() && QFileInfo(file).isFile() && !files.contains(file)) files << file;
  }
  return files;
}

void ProgramSettings::AddRecentFile(const QString& path) {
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
