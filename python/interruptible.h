#pragma once
// Long work off the interpreter's thread, so that Ctrl-C still reaches Python.
#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <future>
#include <utility>

namespace carrier::python {

namespace py = pybind11;

// Runs `work` off the interpreter's thread, looking for a signal (Ctrl-C) every
// 0.1 s: on one, `work` is told to stop and the signal's exception is raised.
// Work of `size` temperatures at most kQuickWork runs on this thread: a
// fraction of a second, and no thread to start.
inline constexpr std::size_t kQuickWork = 20000;
template <typename Work>
auto Interruptible(std::size_t size, Work work) -> decltype(work(std::declval<const std::atomic<bool>&>())) {
  std::atomic<bool> stop{false};
  py::gil_scoped_release released;
  if (size <= kQuickWork) return work(stop);
  auto done = std::async(std::launch::async, [&] { return work(stop); });
  while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    py::gil_scoped_acquire held;
    if (PyErr_CheckSignals() != 0) {
      stop = true;
      {
        py::gil_scoped_release again;
        done.wait();
      }
      throw py::error_already_set();
    }
  }
  return done.get();
}

}  // namespace carrier::python
