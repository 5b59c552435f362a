#pragma once
// A silent stand-in for the file dialogs: every one chooses the same path (the
// questions: carrier::HeadlessPrompt).
#include <string>

#include "simulation/commands/interfaces.h"

namespace carrier::bench {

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
