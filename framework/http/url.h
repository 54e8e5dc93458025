// An http or https address as the game's HTTP client takes it, and the resolution of a redirect's
// Location against the address it came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kandor::http {

struct Url {
  std::string scheme;  // "http" or "https"
  std::string host;    // lower case; an IPv6 address without its brackets
  std::uint16_t port = 0;
  std::string target;  // path and query, from "/"; never the fragment

  bool Secure() const { return scheme == "https"; }
  bool HostIsIpv6() const { return host.find(':') != std::string::npos; }
  // The host as a request names it: brackets round IPv6, the port when it is not the scheme's.
  std::string Authority() const;
  // host:port, always with the port (a CONNECT's target, a log line).
  std::string HostAndPort() const;
  std::string Text() const { return scheme + "://" + Authority() + target; }
};

// The host and port of an authority without its user part ("host", "host:port", "[v6]:port"),
// shared by addresses and proxy settings; `port` keeps its value when none is written. False with
// `error` said, naming the text as `what` ("the address"), when it holds no host or a bad port.
bool ParseHostPort(std::string_view authority, std::string_view what, std::string& host,
                   std::uint16_t& port, std::string& error);

// Null with `error` said for anything but an absolute http or https address with a host. User
// names and passwords in it are dropped: the time fetch never sends them to a server.
std::optional<Url> ParseUrl(std::string_view text, std::string& error);

// `location` (absolute, scheme-relative, an absolute or a relative path, or a query alone) taken
// against `base`, with its dot segments removed.
std::optional<Url> Resolve(const Url& base, std::string_view location, std::string& error);

}  // namespace Kandor::http
