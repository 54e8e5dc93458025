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
#include "framework/curl_library.h"

namespace Kandor {

// Why cancel and join rather than start OpenSSL without its exit-time clean-up
// (OPENSSL_INIT_NO_ATEXIT): that flag counts only in the first initialisation of the process,
// which the game's own cipher code may already have made, and it would still leave a worker inside
// libcurl and libssl while exit() tears down the C++ runtime's statics and the other libraries
// around it. A worker that has been joined races nothing at all.
class InternetTimeFetch::Cancel {
 public:
  void Raise() {
    std::lock_guard lock(mutex_);
    raised_ = true;
    if (multi_) library_->multiWakeup(multi_);
  }
  bool Raised() {
    std::lock_guard lock(mutex_);
    return raised_;
  }
  // The transfer's wait, for Raise to wake; false when raised already.
  bool Attach(const CurlLibrary& library, CURLM* multi) {
    std::lock_guard lock(mutex_);
    if (raised_) return false;
    library_ = &library;
    multi_ = multi;
    return true;
  }
  // Before the transfer's handle goes: Raise must never wake a freed one.
  void Detach() {
    std::lock_guard lock(mutex_);
    multi_ = nullptr;
  }

 private:
  std::mutex mutex_;
  bool raised_ = false;
  const CurlLibrary* library_ = nullptr;
  CURLM* multi_ = nullptr;
};

namespace {

// libcurl would otherwise wait minutes to connect and for ever in total.
constexpr long CONNECT_TIMEOUT_SECONDS = 5;
constexpr long TOTAL_TIMEOUT_SECONDS = 10;
constexpr long MAX_REDIRECTS = 10;
// The longest a transfer's wait sleeps; a cancel wakes it sooner, libcurl's own timers too.
constexpr int POLL_MS = 1000;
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

// The "date" header of the last response seen; earlier ones belong to redirects.
struct HeaderReader {
  std::optional<std::string> date;
};

std::string_view Trim(std::string_view s) {
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& reader = *static_cast<HeaderReader*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    reader.date.reset();
    return line.size();
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos && !reader.date &&
      EqualsIgnoringCase(Trim(line.substr(0, colon)), "date")) {
    reader.date = std::string(Trim(line.substr(colon + 1)));
  }
  return line.size();
}

std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

void SetRequestOptions(const CurlLibrary& lib, CURL* curl, const std::string& url,
                       HeaderReader& reader, char* errorText) {
  lib.easySetopt(curl, CURLOPT_URL, url.c_str());
  lib.easySetopt(curl, CURLOPT_HTTPGET, 1L);
  lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easySetopt(curl, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
  lib.easySetopt(curl, CURLOPT_TIMEOUT, TOTAL_TIMEOUT_SECONDS);
  // Time-outs through signals would hit whichever thread the game happens to be running.
  lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easySetopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  lib.easySetopt(curl, CURLOPT_HEADERDATA, &reader);
  lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
  lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
}

// The result of the one transfer of a multi handle that has ended.
CURLcode Finished(const CurlLibrary& lib, CURLM* multi) {
  int left = 0;
  while (CURLMsg* message = lib.multiInfoRead(multi, &left)) {
    if (message->msg == CURLMSG_DONE) return message->data.result;
  }
  return CURLE_RECV_ERROR;
}

// The transfer, step by step through the multi interface, so that a cancel raised on another
// thread wakes its wait and ends it between two steps, whatever stage it is at (a TLS handshake
// included). Everything it opened is closed again on this thread before it returns.
CURLcode Transfer(const CurlLibrary& lib, CURL* curl, InternetTimeFetch::Cancel* cancel) {
  CURLM* multi = lib.multiInit();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_FAILED_INIT;
  if (lib.multiAddHandle(multi, curl) != CURLM_OK) {
    lib.multiCleanup(multi);
    return result;
  }
  if (!cancel || cancel->Attach(lib, multi)) {
    for (;;) {
      int running = 0;
      if (lib.multiPerform(multi, &running) != CURLM_OK) break;
      if (running == 0) {
        result = Finished(lib, multi);
        break;
      }
      if (lib.multiPoll(multi, nullptr, 0, POLL_MS, nullptr) != CURLM_OK) break;
      if (cancel && cancel->Raised()) break;
    }
  }
  if (cancel) cancel->Detach();
  lib.multiRemoveHandle(multi, curl);
  lib.multiCleanup(multi);
  return result;
}

// The "date" header's text, or the reason there is none.
std::optional<std::string> RequestDateHeader(const std::string& url, std::string& error,
                                             InternetTimeFetch::Cancel* cancel) {
  const CurlLibrary* lib = CurlLibrary::Get();
  if (!lib) {
    error = "no HTTP client: " + CurlLibrary::Problem();
    return std::nullopt;
  }
  std::unique_ptr<CURL, CurlLibrary::EasyCleanup> curl(lib->easyInit(), lib->easyCleanup);
  if (!curl) {
    error = "the HTTP client could not be created";
    return std::nullopt;
  }
  HeaderReader reader;
  char errorText[CURL_ERROR_SIZE] = {};
  SetRequestOptions(*lib, curl.get(), url, reader, errorText);
  const CURLcode code = Transfer(*lib, curl.get(), cancel);
  if (cancel && cancel->Raised()) {
    error = CANCELLED;
    return std::nullopt;
  }
  if (code != CURLE_OK) {
    error = errorText[0] != '\0' ? fmt::format("{} ({})", lib->easyStrerror(code), errorText)
                                 : std::string(lib->easyStrerror(code));
    return std::nullopt;
  }
  long status = 0;
  lib->easyGetinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) {
    error = fmt::format("the server answered with HTTP status {}", status);
    return std::nullopt;
  }
  if (!reader.date) error = "the response has no \"date\" header";
  return reader.date;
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
  // Opened here on the main thread, not by the worker: libcurl's set-up (and OpenSSL's under it)
  // is not safe beside another thread's, and is over before any worker runs.
  CurlLibrary::Get();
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
