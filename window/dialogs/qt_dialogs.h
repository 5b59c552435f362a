#pragma once
// The core's prompt and file-chooser interfaces on Qt's message boxes and file dialogs.
#include <string>

#include <QString>

#include "simulation/commands/interfaces.h"

class QWidget;

namespace carrier {

class ProgramSettings;

// Modal message boxes without icon, owned by the window.
class MessageBoxPrompt : public UserPrompt {
 public:
  explicit MessageBoxPrompt(QWidget* owner) : owner_(owner) {}
  void ShowMessage(const std::string& text, const std::string& caption) override;
  int AskYesNo(const std::string& text, const std::string& caption) override;

 private:
  QWidget* owner_;
};

// The open and save dialogs, both listing "*.dat". Each reopens with the name
// chosen the last time; neither adds an extension; Save asks before a file is
// replaced.
class DialogFileChooser : public FileChooser {
 public:
  explicit DialogFileChooser(QWidget* owner);
  bool ChooseFileToOpen(std::string& path) override;
  bool ChooseFileToSave(std::string& path) override;
  // Where the dialogs first open, and what they remember; null remembers nothing.
  void SetSettings(ProgramSettings* settings) { settings_ = settings; }

 private:
  QWidget* owner_;
  ProgramSettings* settings_ = nullptr;
  QString lastOpened_;
  QString lastSaved_;
};

}  // namespace carrier
