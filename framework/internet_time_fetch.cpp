#include "framework/internet_time_fetch.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "framework/curl_library.h"

namespace Kandor {
namespace {

// libcurl would otherwise wait minutes to connect and for ever in total.
constexpr long CONNECT_TIMEOUT_SECONDS = 5;
constexpr long TOTAL_TIMEOUT_SECONDS = 10;
constexpr long MAX_REDIRECTS = 10;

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

// The "date" header's text, or the reason there is none.
std::optional<std::string> RequestDateHeader(const std::string& url, std::string& error) {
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
  const CURLcode code = lib->easyPerform(curl.get());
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

InternetTimeFetch::Outcome InternetTimeFetch::Fetch(const std::string& url) {
  Outcome outcome;
  try {
    const auto header = RequestDateHeader(url, outcome.error);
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
  // must be over before a worker can be abandoned, or a game quitting meanwhile would tear
  // OpenSSL down under it. The worker only ever meets a library that is ready.
  CurlLibrary::Get();
  auto state = std::make_shared<State>();
  pending.fetch_add(1, std::memory_order_acq_rel);
  try {
    std::thread([state, url = std::move(url)] {
      state->outcome = Fetch(url);
      state->done.store(true, std::memory_order_release);
      pending.fetch_sub(1, std::memory_order_acq_rel);
    }).detach();
  } catch (const std::system_error& e) {
    state->outcome = {DateTime::MinValue(), fmt::format("no worker thread: {}", e.what())};
    state->done.store(true, std::memory_order_release);
    pending.fetch_sub(1, std::memory_order_acq_rel);
  }
  return InternetTimeFetch(std::move(state));
}

}  // namespace Kandor
