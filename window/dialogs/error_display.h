#pragma once
// How an error that ends a command reaches the user: the one box every handler's
// failure goes through, and the message boxes' common limit to the screen.
#include <string>

#include <QMessageBox>
#include <QString>

#include "simulation/base/errors.h"  // WithFinalDot, FullMessage
#include "simulation/commands/interfaces.h"

class QWidget;

namespace carrier {

// The program file's name without folder and without everything from its first
// ".", every character after the first in lower case ("C:/x/Project1.exe" -> "Project1").
QString ApplicationTitle(const QString& programFilePath);

// A message box that never grows past the screen: each line longer than a share
// of the screen's width is shortened in the middle (a long path keeps its start
// and its file name), lines past what the screen holds are left out, and the box
// is kept within the screen when shown, so its button can always be reached.
class BoundedMessageBox : public QMessageBox {
 public:
  BoundedMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent);

 protected:
  void showEvent(QShowEvent* event) override;
};

// The error display of a window: ShowErrorBox owned by it.
class ErrorBox : public ErrorDisplay {
 public:
  explicit ErrorBox(QWidget* owner) : owner_(owner) {}
  void ShowError(const std::string& text) override;

 private:
  QWidget* owner_;
};

// Modal box with the error icon, one OK button, the message as it stands (see
// FullMessage) and the application's title as caption.
void ShowErrorBox(QWidget* owner, const std::string& message);

}  // namespace carrier
