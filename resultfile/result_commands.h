#pragma once
// The Save and Open commands, free of any toolkit.
#include <string>
#include <utility>

#include "resultfile/file_faults.h"
#include "simulation/commands/interfaces.h"
#include "simulation/state.h"

namespace carrier {

// Open's dialog answered with a file named elsewhere: a dropped file, a file on
// the command line.
class GivenFileToOpen : public FileChooser {
 public:
  explicit GivenFileToOpen(std::string path) : path_(std::move(path)) {}
  bool ChooseFileToOpen(std::string& path) override {
    path = path_;
    return true;
  }
  bool ChooseFileToSave(std::string&) override { return false; }

 private:
  std::string path_;
};

// Save's dialog answered with a file named elsewhere: a program's argument.
class GivenFileToSave : public FileChooser {
 public:
  explicit GivenFileToSave(std::string path) : path_(std::move(path)) {}
  bool ChooseFileToOpen(std::string&) override { return false; }
  bool ChooseFileToSave(std::string& path) override {
    path = path_;
    return true;
  }

 private:
  std::string path_;
};

// "sentence\nファイル: path\n原因: cause" for a write that failed.
std::string WriteFailureText(const std::string& sentence, const std::string& path, const FileFault& fault);

// Save: asks for a file, writes the stored parameters and records 0..recordCount.
// A failure ends it with a NoticeError: the save error message, with the file and
// the cause on lines of their own; the state and any existing file stay intact.
void SaveCommand(const SimulationState& s, FileChooser& chooser);

// Open: overwrite question, file choice, then the file is read and checked in full
// before anything is stored or cleared; a bad file ends the command with a
// CommandError that names the file, the line and the cause.
// The fields get the parameters with the user's decimal separator, so that the
// next Run reads them back; the file itself always uses the full stop.
void OpenCommand(SimulationState& s, UserPrompt& prompt, FileChooser& chooser, ParameterFields& fields,
                 ChartSet& charts, char decimalSeparator = '.');

}  // namespace carrier
