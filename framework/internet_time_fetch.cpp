#include "framework/internet_time_fetch.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "framework/http/http_get.h"
#include "framework/http/tls_library.h"

namespace Kandor {

// Why cancel and join rather than start OpenSSL without its exit-time clean-up
// (OPENSSL_INIT_NO_ATEXIT): that flag counts only in the first initialisation of the process,
// which the game's own cipher code may already have made, and it would still leave a worker inside
// libssl while exit() tears down the C++ runtime's statics and the other libraries around it. A
// worker that has been joined races nothing at all.
class InternetTimeFetch::Cancel : public http::Cancel {};

namespace {

constexpr const char* CANCELLED = "cancelled: the game is quitting";

// The workers of fetches started and not yet joined. Never destroyed: a worker that outlived
// StopAll's limit still reports to it while the process ends.
struct Workers {
  struct Worker {
    std::thread thread;
    std::shared_ptr<InternetTimeFetch::Cancel> cancel;
    bool finished = false;  // its last act; joining then takes no time
  };
  std::mutex mutex;
  std::condition_variable finished;
  std::list<Worker> running;  // a worker holds the address of its entry

  // Called with the mutex held.
  void JoinFinished() {
    std::erase_if(running, [](Worker& w) {
      if (w.finished) w.thread.join();
      return w.finished;
    });
  }
};

Workers& AllWorkers() {
  static auto* workers = new Workers;
  return *workers;
}

// The "date" header's text, or the reason there is none.
std::optional<std::string> RequestDateHeader(const std::string& url, std::string& error,
                                             InternetTimeFetch::Cancel* cancel) {
  http::GetResult answer = http::Get(url, cancel);
  if (cancel && cancel->Raised()) {
    error = CANCELLED;
    return std::nullopt;
  }
  if (!answer.error.empty()) {
    error = std::move(answer.error);
    return std::nullopt;
  }
  const int status = answer.head.status;
  if (status < 200 || status >= 300) {
    error = fmt::format("the server answered with HTTP status {}", status);
    return std::nullopt;
  }
  const std::string* date = answer.head.Find("date");
  if (!date) {
    error = "the response has no \"date\" header";
    return std::nullopt;
  }
  return *date;
}

}  // namespace

InternetTimeFetch::Outcome InternetTimeFetch::Fetch(const std::string& url, Cancel* cancel) {
  Outcome outcome;
  try {
    const auto header = RequestDateHeader(url, outcome.error, cancel);
    DateTime universal;
    if (header && DateTime::TryParseHttpDate(*header, universal, outcome.error)) {
      outcome.time = universal.ToLocalTime();
    }
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  if (!outcome.error.empty()) outcome.time = DateTime::MinValue();
  return outcome;
}

InternetTimeFetch InternetTimeFetch::Start(std::string url) {
  // Started here on the main thread, not by the worker, so that OpenSSL's set-up is over before
  // any worker runs.
  static const bool tlsStarted = [] {
    if (http::StartTls()) return true;
    engine::Log::Error("the TLS library is missing: {}", http::TlsLibrary::Problem());
    return false;
  }();
  (void)tlsStarted;
  auto state = std::make_shared<State>();
  pending.fetch_add(1, std::memory_order_acq_rel);
  Workers& workers = AllWorkers();
  std::lock_guard lock(workers.mutex);
  workers.JoinFinished();
  Workers::Worker& worker = workers.running.emplace_back();
  worker.cancel = std::make_shared<Cancel>();
  try {
    worker.thread = std::thread([state, url = std::move(url), cancel = worker.cancel, &worker] {
      state->outcome = Fetch(url, cancel.get());
      state->done.store(true, std::memory_order_release);
      pending.fetch_sub(1, std::memory_order_acq_rel);
      Workers& all = AllWorkers();
      {
        std::lock_guard finishing(all.mutex);
        worker.finished = true;
      }
      all.finished.notify_all();
    });
  } catch (const std::system_error& e) {
    workers.running.pop_back();
    state->outcome = {DateTime::MinValue(), fmt::format("no worker thread: {}", e.what())};
    state->done.store(true, std::memory_order_release);
    pending.fetch_sub(1, std::memory_order_acq_rel);
  }
  return InternetTimeFetch(std::move(state));
}

bool InternetTimeFetch::StopAll(std::chrono::milliseconds limit) {
  Workers& workers = AllWorkers();
  std::unique_lock lock(workers.mutex);
  for (Workers::Worker& worker : workers.running) worker.cancel->Raise();
  workers.finished.wait_for(lock, limit, [&] {
    return std::ranges::all_of(workers.running,
                               [](const Workers::Worker& w) { return w.finished; });
  });
  workers.JoinFinished();
  return workers.running.empty();
}

}  // namespace Kandor
