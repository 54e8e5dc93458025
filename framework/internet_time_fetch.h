// One fetch of the current time from a web server's "date" response header, on a detached worker
// thread that the main thread only polls. An abandoned fetch finishes on its own and is dropped.
#pragma once

#include <atomic>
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

  // Main thread only: opens libcurl the first time, then hands the request to a worker.
  static InternetTimeFetch Start(std::string url);
  // The request itself, run to its end on the calling thread.
  static Outcome Fetch(const std::string& url);

  bool IsDone() const { return state_->done.load(std::memory_order_acquire); }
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
};

}  // namespace Kandor
