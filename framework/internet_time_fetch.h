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
  // Some fetch has been started and has not finished: a host stepping a virtual clock paces its
  // frames in real time meanwhile, so the answer meets the game at the game time it would in a
  // window.
  static bool AnyPending() { return pending.load(std::memory_order_acquire) > 0; }
  // Read only once IsDone() is true.
  const Outcome& Result() const { return state_->outcome; }

 private:
  // Owned jointly by the worker and the poller, so either may go first.
  struct State {
    std::atomic<bool> done{false};
    Outcome outcome;
  };

  explicit InternetTimeFetch(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
  static inline std::atomic<int> pending{0};
};

}  // namespace Kandor
