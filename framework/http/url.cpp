/*
 * Parses absolute http and https addresses and resolves a redirect's Location against the address
 * it came from. ParseUrl splits the text into scheme, authority and target and leaves the
 * authority to ParseHostPort, which the proxy's setting goes through too. Resolve either sends a
 * full address to ParseUrl or gives a copy of the base a new target. New targets are built by
 * Target, so their paths start with a slash and carry no dot segments or fragment.
 */
#include "framework/http/url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "framework/http/text.h"

namespace Kandor::http {
namespace {

bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// The scheme before "://", or empty when `text` does not start with one.
std::string_view SchemeOf(std::string_view text) {
  const auto end = text.find("://");
  if (end == std::string_view::npos || end == 0) return {};
  const std::string_view scheme = text.substr(0, end);
  if (!std::isalpha(static_cast<unsigned char>(scheme.front())) ||
      !std::ranges::all_of(scheme, IsSchemeChar)) {
    return {};
  }
  return scheme;
}

// A space, CR or LF would split the request line that the address is later written into. Bytes
// from 0x80 up pass.
bool BadByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7f;
}

// RFC 3986's remove_dot_segments, for a path from "/".
std::string RemoveDotSegments(std::string_view path) {
  std::string out;
  while (!path.empty()) {
    if (path.starts_with("/./")) {
      path.remove_prefix(2);
    } else if (path == "/.") {
      path = "/";
    } else if (path.starts_with("/../") || path == "/..") {
      // Drops the last segment written: for "/a/b/../c", out goes from "/a/b" to "/a" and the
      // result is "/a/c". A ".." too many finds out empty and leaves it so.
      path = path.size() == 3 ? std::string_view("/") : path.substr(3);
      const auto slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else {
      // Moves one segment along with its leading slash; the search starts at 1 to step over that
      // slash.
      const auto next = path.find('/', 1);
      out.append(path.substr(0, next));
      path = next == std::string_view::npos ? std::string_view() : path.substr(next);
    }
  }
  return out.empty() ? "/" : out;
}

// Splits a target into its path and the rest (query), dropping any fragment.
std::string Target(std::string_view rest) {
  // The fragment goes first because it may hold a '?': "/a#b?c" has no query. Only the path then
  // loses its dot segments, so a query such as "?x=/../y" stays as sent.
  rest = rest.substr(0, rest.find('#'));
  const auto query = rest.find('?');
  std::string path(rest.substr(0, query));
  if (path.empty()) path = "/";
  return RemoveDotSegments(path) +
         (query == std::string_view::npos ? std::string() : std::string(rest.substr(query)));
}

}  // namespace

std::string Url::Authority() const {
  const std::string name = HostIsIpv6() ? "[" + host + "]" : host;
  // The standard port is left out: https on 443 gives "example.com", on 8443 "example.com:8443".
  const std::uint16_t standard = Secure() ? 443 : 80;
  return port == standard ? name : fmt::format("{}:{}", name, port);
}

std::string Url::HostAndPort() const {
  return fmt::format("{}:{}", HostIsIpv6() ? "[" + host + "]" : host, port);
}

// The caller puts the default in `port` beforehand; it is left alone when the text has no port,
// and "host:" counts as having none. `what` opens the error texts. On failure `host` may already
// have been overwritten.
bool ParseHostPort(std::string_view authority, std::string_view what, std::string& host,
                   std::uint16_t& port, std::string& error) {
  std::string_view portText;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) {
      error = fmt::format("{}'s IPv6 host has no closing bracket", what);
      return false;
    }
    host = Lower(authority.substr(1, close - 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) {
      error = fmt::format("{} has text after its IPv6 host", what);
      return false;
    }
    if (!after.empty()) portText = after.substr(1);
  } else {
    const auto colon = authority.rfind(':');
    host = Lower(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (host.empty()) {
    error = fmt::format("{} names no host", what);
    return false;
  }
  if (portText.empty()) return true;
  unsigned value = 0;
  // The number must use up the whole text, so "80a" fails, and so does "70000", which parses but
  // lies out of range.
  const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
  if (ec != std::errc() || end != portText.data() + portText.size() || value == 0 ||
      value > 65535) {
    error = fmt::format("{}'s port \"{:.20}\" is not a number from 1 to 65535", what, portText);
    return false;
  }
  port = static_cast<std::uint16_t>(value);
  return true;
}

std::optional<Url> ParseUrl(std::string_view text, std::string& error) {
  if (std::ranges::any_of(text, BadByte)) {
    error = "the address holds a space or a control character";
    return std::nullopt;
  }
  const std::string_view scheme = SchemeOf(text);
  if (scheme.empty()) {
    error = fmt::format("\"{:.200}\" is not an absolute http or https address", text);
    return std::nullopt;
  }
  Url url;
  url.scheme = Lower(scheme);
  if (url.scheme != "http" && url.scheme != "https") {
    error = fmt::format("the protocol \"{:.20}\" is not http or https", scheme);
    return std::nullopt;
  }
  std::string_view rest = text.substr(scheme.size() + 3);
  const auto authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // User information in the address is dropped and does not reach the request.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  url.port = url.Secure() ? 443 : 80;
  if (!ParseHostPort(authority, "the address", url.host, url.port, error)) return std::nullopt;
  url.target = Target(rest);
  return url;
}

std::optional<Url> Resolve(const Url& base, std::string_view location, std::string& error) {
  if (location.empty() || std::ranges::any_of(location, BadByte)) {
    error = "the redirect's Location is empty or holds a space or a control character";
    return std::nullopt;
  }
  if (!SchemeOf(location).empty()) return ParseUrl(location, error);
  // "//host/x" names a new host but keeps the base's scheme.
  if (location.starts_with("//")) return ParseUrl(base.scheme + ":" + std::string(location), error);
  Url url = base;
  if (location.starts_with('/')) {
    url.target = Target(location);
  } else if (location.starts_with('?')) {
    // Keeps the path and replaces the query: "/a/b?x=1" with "?y=2" gives "/a/b?y=2".
    url.target = Target(base.target.substr(0, base.target.find('?')) + std::string(location));
  } else if (location.starts_with('#')) {
    // The same resource.
  } else {
    // The query is cut off first, so a slash in it cannot pass for the path's last one:
    // "/a/b?x=/c" with "d" gives "/a/d".
    const std::string path = base.target.substr(0, base.target.find('?'));
    url.target = Target(path.substr(0, path.rfind('/') + 1) + std::string(location));
  }
  return url;
}

}  // namespace Kandor::http
