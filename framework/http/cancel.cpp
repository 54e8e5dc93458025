/*
 * Lets another thread end a request's waits at once. Raise sets a flag and makes an eventfd
 * readable; WaitFor tests the flag before each sleep and polls the eventfd beside the socket, and
 * WaitError puts the outcome into words.
 */
#include "framework/http/cancel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Kandor::http {
namespace {

// Without a wake descriptor a wait looks at the flag this often.
constexpr int FALLBACK_SLICE_MS = 20;

}  // namespace

Cancel::Cancel() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Cancel::~Cancel() {
  if (fd_ >= 0) ::close(fd_);
}

void Cancel::Raise() {
  raised_.store(true, std::memory_order_release);
  if (fd_ >= 0) {
    const std::uint64_t one = 1;
    // Nothing here reads the counter back, so the descriptor stays readable and ends later waits
    // too.
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
  }
}

Waited WaitFor(int fd, short events, const Budget& budget) {
  for (;;) {
    if (budget.cancel && budget.cancel->Raised()) return Waited::Cancelled;
    // Rounded up, so that a remaining 0.4 ms still polls for 1 ms instead of counting as timed
    // out.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(budget.deadline - Clock::now());
    if (left.count() <= 0) return Waited::TimedOut;
    pollfd fds[2] = {{fd, events, 0}, {-1, POLLIN, 0}};
    int timeout = static_cast<int>(std::min<long long>(left.count(), 60'000));
    if (budget.cancel) {
      fds[1].fd = budget.cancel->WakeFd();
      if (fds[1].fd < 0) timeout = std::min(timeout, FALLBACK_SLICE_MS);
    }
    const int n = ::poll(fds, 2, timeout);
    if (n < 0 && errno != EINTR) return Waited::Failed;
    // A signal, the 60-second cap or a fallback slice ends up here; the next round checks the flag
    // and deadline again.
    if (n <= 0) continue;
    if (fds[1].revents) return Waited::Cancelled;
    if (fds[0].revents) return Waited::Ready;
  }
}

std::string WaitError(Waited waited, const Budget& budget) {
  switch (waited) {
    case Waited::Cancelled:
      return CANCELLED_TEXT;
    case Waited::TimedOut:
      return budget.timeOut;
    case Waited::Failed:
      // Reads errno as poll left it, so call this straight after WaitFor.
      return std::string("waiting on the socket failed: ") + std::strerror(errno);
    case Waited::Ready:
      break;
  }
  return {};
}

}  // namespace Kandor::http
