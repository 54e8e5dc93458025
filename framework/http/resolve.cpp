#include "framework/http/resolve.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include <fmt/format.h>

namespace Kandor::http {
namespace {

// How often the wait for glibc's lookup thread looks at the cancel: gai_suspend wakes for no
// descriptor.
constexpr auto SLICE = std::chrono::milliseconds(20);

// One lookup handed to glibc's thread, which writes into it until it is done.
struct Lookup {
  std::string name;
  std::string service;
  addrinfo hints{};
  gaicb request{};
};

// Lookups given up while glibc's thread was still in them: it writes into them later, so they are
// kept for the rest of the process (only a game quitting mid-lookup leaves one).
void Abandon(Lookup* lookup) {
  static std::mutex mutex;
  static auto* abandoned = new std::vector<Lookup*>;
  std::lock_guard lock(mutex);
  abandoned->push_back(lookup);
}

addrinfo Hints(int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  return hints;
}

}  // namespace

Addresses Resolve(const std::string& host, std::uint16_t port, const Budget& budget,
                  std::string& error) {
  const std::string service = std::to_string(port);
  // An address written out needs no lookup, and getaddrinfo returns at once for it.
  addrinfo numeric = Hints(AI_NUMERICHOST | AI_NUMERICSERV);
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), service.c_str(), &numeric, &found) == 0) return Addresses(found);

  auto lookup = std::make_unique<Lookup>();
  lookup->name = host;
  lookup->service = service;
  lookup->hints = Hints(AI_NUMERICSERV);
  lookup->request.ar_name = lookup->name.c_str();
  lookup->request.ar_service = lookup->service.c_str();
  lookup->request.ar_request = &lookup->hints;
  gaicb* list[] = {&lookup->request};
  if (const int code = ::getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr); code != 0) {
    error = fmt::format("the name {:.200} could not be looked up: {}", host, ::gai_strerror(code));
    return nullptr;
  }
  for (;;) {
    const int state = ::gai_error(&lookup->request);
    if (state != EAI_INPROGRESS) {
      if (state == 0) return Addresses(lookup->request.ar_result);
      error =
          fmt::format("the name {:.200} could not be resolved: {}", host, ::gai_strerror(state));
      return nullptr;
    }
    const bool cancelled = budget.cancel && budget.cancel->Raised();
    const auto left = budget.deadline - Clock::now();
    if (cancelled || left <= Clock::duration::zero()) {
      error = cancelled ? CANCELLED_TEXT : budget.timeOut;
      const int stopped = ::gai_cancel(&lookup->request);
      if (stopped == EAI_ALLDONE && ::gai_error(&lookup->request) == 0) {
        ::freeaddrinfo(lookup->request.ar_result);
      } else if (stopped == EAI_NOTCANCELED) {
        Abandon(lookup.release());
      }
      return nullptr;
    }
    const auto slice = std::min<Clock::duration>(left, SLICE);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(slice).count();
    const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                        static_cast<long>(ns % 1'000'000'000)};
    ::gai_suspend(list, 1, &wait);
  }
}

}  // namespace Kandor::http
