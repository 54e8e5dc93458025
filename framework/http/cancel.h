// A cancel that another thread raises to end a request at once, whatever it waits for: every wait
// of the request polls the wake descriptor beside its socket.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

namespace Kandor::http {

class Cancel {
 public:
  Cancel();
  ~Cancel();
  Cancel(const Cancel&) = delete;
  Cancel& operator=(const Cancel&) = delete;

  void Raise();
  bool Raised() const { return raised_.load(std::memory_order_acquire); }
  // Readable once raised; -1 when none could be made (waits then look at Raised() often).
  int WakeFd() const { return fd_; }

 private:
  std::atomic<bool> raised_{false};
  int fd_ = -1;
};

using Clock = std::chrono::steady_clock;

// What a stage of a request may take: until when, what its time-out says, and the cancel.
struct Budget {
  Clock::time_point deadline;
  std::string timeOut;  // the error when the deadline passes
  const Cancel* cancel = nullptr;
};

enum class Waited { Ready, TimedOut, Cancelled, Failed };

// Waits for `events` on `fd` (poll's), the budget's deadline or its cancel, whichever comes first.
Waited WaitFor(int fd, short events, const Budget& budget);

// The error for a wait that did not end Ready.
std::string WaitError(Waited waited, const Budget& budget);

constexpr const char* CANCELLED_TEXT = "cancelled";

}  // namespace Kandor::http
