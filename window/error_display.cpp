/*
 * Shows an error in a modal box, with a caption made from the program file's name and a message
 * that is given its closing dot first.
 */
#include "error_display.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace carrier {

QString ApplicationTitle(const QString& programFilePath) {
  QString name = QFileInfo(programFilePath).fileName();
  const int dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.size() <= 1) return name;
  // The first character keeps its case: "PROJECT1" becomes "Project1", "pROJECT" becomes
  // "project".
  return name.left(1) + name.mid(1).toLower();
}

std::string WithFinalDot(const std::string& message) {
  if (message.empty()) return message;
  // The last byte of a multi-byte UTF-8 character is above 0x7F.
  const auto last = static_cast<unsigned char>(message.back());
  // 0x2E is '.' itself. Without the unsigned cast, UTF-8 bytes could compare as negative and get
  // no dot.
  return last > 0x2E ? message + "." : message;
}

void ShowErrorBox(QWidget* owner, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
                  QString::fromStdString(WithFinalDot(message)), QMessageBox::Ok, owner);
  // Keeps a message containing "<" or "&" from being read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace carrier
