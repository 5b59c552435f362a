#pragma once
// The fit on a thread of its own, so that the window repaints and answers while
// it runs: one fit at a time, with its progress and a Cancel that leaves
// everything as it was.
#include <atomic>
#include <exception>
#include <memory>

#include <QObject>

#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"

class QThread;

namespace carrier {

class FitRunner : public QObject {
  Q_OBJECT

 public:
  explicit FitRunner(QObject* parent = nullptr);
  // A running fit is stopped and waited for.
  ~FitRunner() override;

  // Starts fitting a copy of the data; false while another fit runs.
  bool Start(const MeasuredData& data, FitRequest request);
  // Asks the running fit to stop at its next evaluation of the model; `ended` follows.
  void Cancel();
  // Stops the running fit and waits for it, without `ended`: its data are gone.
  void Abandon();
  bool Running() const { return thread_ != nullptr; }
  // The solver's last step (0 before the first) and its chi-square.
  int Step() const { return step_.load(); }
  double Chi2() const { return chi2_.load(); }

  // After `ended`: the result (null when cancelled or failed), and the error
  // that ended the fit (null when none).
  std::unique_ptr<FitResult> TakeResult() { return std::move(result_); }
  std::exception_ptr Error() const { return error_; }

 Q_SIGNALS:
  // Once per Start, on the window's thread, after the fit's thread has ended.
  void ended();

 private:
  void Finished(unsigned long long fit);

  QThread* thread_ = nullptr;
  unsigned long long fits_ = 0;  // counts the fits started and abandoned
  std::atomic<bool> stop_{false};
  std::atomic<int> step_{0};
  std::atomic<double> chi2_{0};
  MeasuredData data_;
  FitRequest request_;
  std::unique_ptr<FitResult> result_;
  std::exception_ptr error_;
};

}  // namespace carrier
