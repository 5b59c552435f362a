#include "window/main_window/fit_runner.h"

#include <utility>

#include <QThread>

namespace carrier {

FitRunner::FitRunner(QObject* parent) : QObject(parent) {}

FitRunner::~FitRunner() { Abandon(); }

bool FitRunner::Start(const MeasuredData& data, FitRequest request) {
  if (thread_ != nullptr) return false;
  // The thread works on copies: the window may drop or replace its data meanwhile.
  data_ = data;
  request_ = std::move(request);
  request_.stop = &stop_;
  request_.progress = [this](int step, double chi2) {
    chi2_ = chi2;
    step_ = step;
  };
  stop_ = false;
  step_ = 0;
  chi2_ = 0;
  result_.reset();
  error_ = nullptr;
  thread_ = QThread::create([this] {
    try {
      result_ = std::make_unique<FitResult>(FitDopants(data_, request_));
    } catch (const FitCancelled&) {
      // Nothing fitted, nothing to tell: the window keeps what it showed.
    } catch (...) {
      error_ = std::current_exception();
    }
  });
  // Queued: `finished` comes from the fit's thread, the result is taken on this
  // one. A fit abandoned since is not this one.
  const unsigned long long fit = ++fits_;
  connect(
      thread_, &QThread::finished, this, [this, fit] { Finished(fit); }, Qt::QueuedConnection);
  thread_->start();
  return true;
}

void FitRunner::Cancel() {
  if (thread_ != nullptr) stop_ = true;
}

void FitRunner::Abandon() {
  if (thread_ == nullptr) return;
  stop_ = true;
  thread_->wait();
  ++fits_;
  delete thread_;
  thread_ = nullptr;
  result_.reset();
  error_ = nullptr;
}

void FitRunner::Finished(unsigned long long fit) {
  if (thread_ == nullptr || fit != fits_) return;
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  Q_EMIT ended();
}

}  // namespace carrier
