#pragma once
// How the commands talk to the user. The window implements these with Qt; the
// tests and the batch command with plain objects.
#include <exception>
#include <string>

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

// The parameter fields, in the order of the window's edit fields Edit1 ... Edit11
// (energies in meV, densities in cm^-3, temperatures in K). kNone: no field.
enum class ParameterField { kNone, kEd1, kEd2, kEa1, kEa2, kNd1, kNd2, kNa1, kNa2, kTo, kTe, kReadOutTemperature };
// The number of the window's edit field (Edit5 for kNd1), and back.
constexpr int EditNumber(ParameterField f) { return static_cast<int>(f); }
constexpr ParameterField FieldOfEdit(int editNumber) {
  return editNumber >= 1 && editNumber <= 11 ? static_cast<ParameterField>(editNumber) : ParameterField::kNone;
}
// The eight dopant fields in the order of the result file and the fit.
inline constexpr ParameterField kDopantFields[8] = {ParameterField::kEd1, ParameterField::kEd2, ParameterField::kEa1,
                                                    ParameterField::kEa2, ParameterField::kNd1, ParameterField::kNd2,
                                                    ParameterField::kNa1, ParameterField::kNa2};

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
