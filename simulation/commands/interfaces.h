#pragma once
// How the commands talk to the user. The window implements these with Qt; the
// tests and the batch command with plain objects.
#include <exception>
#include <string>

#include "simulation/base/parameter_field.h"

namespace carrier {

constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

class UserPrompt {
 public:
  virtual ~UserPrompt() = default;
  // A modal box with one OK button and no icon.
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  // A modal box with Yes and No; returns kAnswerYes or kAnswerNo.
  virtual int AskYesNo(const std::string& text, const std::string& caption) = 0;
};

// For programs without a window (the batch programs, the Python module, the
// benchmarks): no box to show, and the one question, whether to replace the
// results, answered yes: each computation there starts from a fresh state.
class HeadlessPrompt : public UserPrompt {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
  int AskYesNo(const std::string&, const std::string&) override { return kAnswerYes; }
};

// The application's error display: a modal box with the error icon.
class ErrorDisplay {
 public:
  virtual ~ErrorDisplay() = default;
  virtual void ShowError(const std::string& text) = 0;
};

// The one place where an error that ends a command reaches the user: a notice in a
// plain box with its caption, any other error on the error display with its
// detail lines (FullMessage).
void ReportCommandError(const std::exception& error, UserPrompt& prompt, ErrorDisplay& display);

class ParameterFields {
 public:
  virtual ~ParameterFields() = default;
  virtual std::string FieldText(ParameterField field) const = 0;
  virtual void SetFieldText(ParameterField field, const std::string& text) = 0;
};

class ChartSeries {
 public:
  virtual ~ChartSeries() = default;
  virtual void ClearPoints() = 0;
  // Returns the index at which the point landed (see SeriesPoints::Append).
  virtual int AppendPoint(double x, double y) = 0;
};

// Chart1 (EF-T), Chart2 (nT-T), Chart3 (pT-T), each with exactly one series.
class ChartSet {
 public:
  virtual ~ChartSet() = default;
  virtual ChartSeries& FirstSeries(int chartNumber) = 0;
};

// The modal file dialogs. Each returns false when the user cancels; the path is
// the chosen file's full name in the file system's encoding.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  virtual bool ChooseFileToOpen(std::string& path) = 0;
  virtual bool ChooseFileToSave(std::string& path) = 0;
};

}  // namespace carrier
