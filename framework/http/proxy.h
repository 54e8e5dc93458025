// The proxy a request goes through, taken from the environment as libcurl and most command-line
// tools take it: "http_proxy" for http (lower case only: a web server's CGI sets HTTP_PROXY from a
// request's own header), "https_proxy" or "HTTPS_PROXY" for https, else "all_proxy" or "ALL_PROXY";
// "no_proxy" or "NO_PROXY" lists the hosts that go direct.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/http/url.h"

namespace Kandor::http {

struct Proxy {
  std::string host;  // an IPv6 address without its brackets
  std::uint16_t port = 1080;
  // "user:password" decoded from the proxy's address, for its Basic authorization; never logged.
  std::string credentials;
  // host:port, for log lines and errors: never the credentials.
  std::string Name() const;
};

// What the environment says for `url`: the proxy, none (nullopt, `error` empty), or a setting
// the client cannot follow (nullopt, `error` said: an unknown proxy scheme, a bad address), which
// must fail the request rather than let it go direct behind the user's back.
using Environment = std::function<const char*(const char*)>;
std::optional<Proxy> ProxyFor(const Url& url, std::string& error,
                              const Environment& environment = ::getenv);

}  // namespace Kandor::http
