// The game's own HTTP/1.1 client, for the one thing it asks of the web: a GET whose answer's head
// it reads (the body is never read). Over plain TCP or TLS (OpenSSL's libssl), following up to
// MAX_REDIRECTS redirects between http and https addresses, through the proxy the environment
// names (framework/http/proxy.h), bounded in time and size against any server.
#pragma once

#include <chrono>
#include <string>

#include "framework/http/cancel.h"
#include "framework/http/response_head.h"

namespace Kandor::http {

constexpr int MAX_REDIRECTS = 10;
// Looking the host up, connecting, a proxy's tunnel and the TLS handshake, each connection.
constexpr auto CONNECT_TIME_OUT = std::chrono::seconds(5);
// The whole request, its redirects included.
constexpr auto TOTAL_TIME_OUT = std::chrono::seconds(10);

struct GetOptions {
  // A PEM file of roots to trust instead of the system's: tests only, never a player's setting.
  std::string trustedRootsFile;
};

struct GetResult {
  ResponseHead head;  // the final response's, after the redirects
  std::string error;  // why there is none; CANCELLED_TEXT when `cancel` was raised
};

// Runs on the calling thread until the head of the final answer is in, a limit is hit, or
// `cancel` is raised (from any thread), which ends it at once.
GetResult Get(const std::string& url, const Cancel* cancel = nullptr,
              const GetOptions& options = {});

// Once per process, before the first Get, on the main thread: opens and starts libssl
// (framework/http/tls_library.h). False when it cannot be; https then fails with the reason.
bool StartTls();

}  // namespace Kandor::http
