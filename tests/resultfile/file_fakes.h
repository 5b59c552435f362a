#pragma once
// A scripted file dialog and a scratch folder for the result-file tests.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "simulation/commands/interfaces.h"

namespace carrier::testing {

// Answers every dialog with the scripted path; no path means the user cancels.
class ScriptedChooser : public FileChooser {
 public:
  explicit ScriptedChooser(std::optional<std::string> answer = std::nullopt) : path(std::move(answer)) {}
  bool ChooseFileToOpen(std::string& chosen) override {
    ++openCalls;
    return Answer(chosen);
  }
  bool ChooseFileToSave(std::string& chosen) override {
    ++saveCalls;
    return Answer(chosen);
  }
  std::optional<std::string> path;
  int openCalls = 0;
  int saveCalls = 0;

 private:
  bool Answer(std::string& chosen) {
    if (!path) return false;
    chosen = *path;
    return true;
  }
};

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "resultfile-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // Lets another user (see RunWithoutPrivileges) find the files inside.
  void OpenToEveryone() const {
    std::filesystem::permissions(root_, std::filesystem::perms::all & ~std::filesystem::perms::group_write &
                                            ~std::filesystem::perms::others_write);
  }

  // Every name in the folder, hidden ones included.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) names.insert(entry.path().filename());
    return names;
  }

 private:
  std::filesystem::path root_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// Runs the step as a user without special rights, so that permission bits bind:
// as root (CI runs as root) in a child process that has become "nobody", else
// here. Returns what the step returns (a child that dies returns -1).
inline int RunWithoutPrivileges(const std::function<int()>& step) {
  if (::geteuid() != 0) return step();
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(125);
    ::_exit(step());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace carrier::testing
