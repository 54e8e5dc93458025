#include "framework/http/resolve.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

namespace Kandor::http {
namespace {

// One lookup on a thread of its own, shared by that thread and the waiting request, so that either
// may go first: a request cancelled mid-lookup leaves at once, and the thread frees what it found.
// (Not glibc's getaddrinfo_a: its helper thread is started inside libc, where ThreadSanitizer
// cannot see it, and crashes the sanitizer builds.)
struct Lookup {
  Lookup() : doneFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Lookup() {
    if (doneFd >= 0) ::close(doneFd);
    if (result) ::freeaddrinfo(result);
  }
  std::mutex mutex;
  bool done = false;
  int code = 0;
  addrinfo* result = nullptr;
  const int doneFd;  // readable once done
};

addrinfo Hints(int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  return hints;
}

void LookUp(const std::shared_ptr<Lookup>& lookup, const std::string& host,
            const std::string& service) {
  const addrinfo hints = Hints(AI_NUMERICSERV);
  addrinfo* found = nullptr;
  const int code = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  std::lock_guard lock(lookup->mutex);
  lookup->code = code;
  lookup->result = found;
  lookup->done = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(lookup->doneFd, &one, sizeof one);
}

}  // namespace

Addresses Resolve(const std::string& host, std::uint16_t port, const Budget& budget,
                  std::string& error) {
  const std::string service = std::to_string(port);
  // An address written out needs no lookup, and getaddrinfo returns at once for it.
  addrinfo numeric = Hints(AI_NUMERICHOST | AI_NUMERICSERV);
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), service.c_str(), &numeric, &found) == 0) return Addresses(found);

  auto lookup = std::make_shared<Lookup>();
  if (lookup->doneFd < 0) {
    error = fmt::format("the name {:.200} could not be looked up: no event descriptor", host);
    return nullptr;
  }
  try {
    std::thread([lookup, host, service] { LookUp(lookup, host, service); }).detach();
  } catch (const std::system_error& e) {
    error = fmt::format("the name {:.200} could not be looked up: {}", host, e.what());
    return nullptr;
  }
  const Waited waited = WaitFor(lookup->doneFd, POLLIN, budget);
  if (waited != Waited::Ready) {
    error = WaitError(waited, budget);
    return nullptr;
  }
  std::lock_guard lock(lookup->mutex);
  if (lookup->code != 0) {
    error = fmt::format("the name {:.200} could not be resolved: {}", host,
                        ::gai_strerror(lookup->code));
    return nullptr;
  }
  return Addresses(std::exchange(lookup->result, nullptr));
}

}  // namespace Kandor::http
