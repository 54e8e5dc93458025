// One fetch of the current time from a web server's "date" response header, on a worker thread
// that the main thread only polls. Before the process exits, StopAll cancels every fetch still
// running and joins its worker.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "framework/date_time.h"

namespace Kandor {

class InternetTimeFetch {
 public:
  struct Outcome {
    DateTime time;      // local time; the minimum value when the fetch failed
    std::string error;  // why it failed; empty on success
  };
  // Set by another thread to end a fetch early; the transfer notices at once.
  class Cancel;

  // Main thread only: starts OpenSSL's TLS the first time, then hands the request to a worker.
  static InternetTimeFetch Start(std::string url);
  // The request itself, run to its end (or until `cancel` is raised) on the calling thread.
  static Outcome Fetch(const std::string& url, Cancel* cancel = nullptr);

  // Main thread, once the game is over and before the process exits: cancels every fetch still
  // running and joins its worker, waiting at most `limit`. False when a worker is still running
  // after it; the process must then end without its exit-time clean-up (std::_Exit).
  static bool StopAll(std::chrono::milliseconds limit);

  bool IsDone() const { return state_->done.load(std::memory_order_acquire); }
  // Some fetch has been started and has not finished: a host stepping a virtual clock paces its
  // frames in real time meanwhile, so the answer meets the game at the game time it would in a
  // window.
  static bool AnyPending() { return pending.load(std::memory_order_acquire) > 0; }
  // Read only once IsDone() is true.
  const Outcome& Result() const { return state_->outcome; }

  // Owned jointly by the worker (in a browser, the request's callback) and the poller, so either
  // may go first.
  struct State {
    std::atomic<bool> done{false};
    Outcome outcome;
  };

 private:
  explicit InternetTimeFetch(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
  static inline std::atomic<int> pending{0};
};

}  // namespace Kandor
