// The browser's fetch in place of the desktop's own HTTP client: the page's event loop carries
// the request and calls back on the main thread, so no worker is needed; the poller sees the same
// shared state.
#include "framework/internet_time_fetch.h"

#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "framework/http/text.h"

namespace Kandor {
namespace {

// The desktop client's total time-out; a browser has no separate one for connecting.
constexpr unsigned long TOTAL_TIMEOUT_MS = 10'000;

// Any white space, not only HTTP's blanks: the page's header lines end in "\r\n".
std::string_view Trim(std::string_view s) {
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The "date" header the page may read: its own origin's, or one a server exposes to it.
std::optional<std::string> DateHeader(emscripten_fetch_t* fetch) {
  const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
  std::vector<char> text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  std::string_view rest(text.data(), std::strlen(text.data()));
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos &&
        http::EqualsIgnoringCase(Trim(line.substr(0, colon)), "date")) {
      return std::string(Trim(line.substr(colon + 1)));
    }
  }
  return std::nullopt;
}

struct Request {
  std::shared_ptr<InternetTimeFetch::State> state;
};

InternetTimeFetch::Outcome Read(emscripten_fetch_t* fetch) {
  InternetTimeFetch::Outcome outcome;
  if (fetch->status == 0) {
    outcome.error =
        fmt::format("the request failed (no answer, refused, or over the {} ms time-out){}{}",
                    TOTAL_TIMEOUT_MS, fetch->statusText[0] != '\0' ? ": " : "", fetch->statusText);
  } else if (fetch->status < 200 || fetch->status >= 300) {
    outcome.error = fmt::format("the server answered with HTTP status {}", fetch->status);
  } else if (const std::optional<std::string> header = DateHeader(fetch)) {
    DateTime universal;
    if (DateTime::TryParseHttpDate(*header, universal, outcome.error)) {
      outcome.time = universal.ToLocalTime();
    }
  } else {
    outcome.error = "the response has no \"date\" header the page may read";
  }
  if (!outcome.error.empty()) outcome.time = DateTime::MinValue();
  return outcome;
}

void Finished(emscripten_fetch_t* fetch) {
  auto* request = static_cast<Request*>(fetch->userData);
  try {
    request->state->outcome = Read(fetch);
  } catch (const std::exception& e) {
    request->state->outcome = {DateTime::MinValue(), e.what()};
  }
  request->state->done.store(true, std::memory_order_release);
  delete request;
  emscripten_fetch_close(fetch);
}

}  // namespace

// A page's requests are the browser's, ended with the page; nothing here to raise.
class InternetTimeFetch::Cancel {};

InternetTimeFetch::Outcome InternetTimeFetch::Fetch(const std::string&, Cancel*) {
  // A page's main thread may not wait for the network; Start is the way in.
  return {DateTime::MinValue(), "a browser page cannot wait for a request; it is started instead"};
}

// No worker to join: a request still out when the run ends is dropped with the page's.
bool InternetTimeFetch::StopAll(std::chrono::milliseconds) {
  return true;
}

InternetTimeFetch InternetTimeFetch::Start(std::string url) {
  auto state = std::make_shared<State>();
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = TOTAL_TIMEOUT_MS;
  attr.userData = new Request{state};
  attr.onsuccess = Finished;
  attr.onerror = Finished;
  emscripten_fetch(&attr, url.c_str());
  return InternetTimeFetch(std::move(state));
}

}  // namespace Kandor
