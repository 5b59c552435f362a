#pragma once
// Silent stand-ins for the user: every question is answered Yes, every file
// dialog chooses the same path.
#include <string>

#include "simulation/interfaces.h"

namespace carrier::bench {

class AnswerYes : public UserPrompt {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
  int AskYesNo(const std::string&, const std::string&) override { return kAnswerYes; }
};

class FixedFile : public FileChooser {
 public:
  explicit FixedFile(std::string path) : path_(std::move(path)) {}
  bool ChooseFileToOpen(std::string& path) override {
    path = path_;
    return true;
  }
  bool ChooseFileToSave(std::string& path) override {
    path = path_;
    return true;
  }

 private:
  std::string path_;
};

}  // namespace carrier::bench
