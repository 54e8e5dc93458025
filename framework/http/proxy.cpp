/*
 * Works out from environment variables which proxy, if any, a request uses. ProxyFor picks the
 * setting for the address's scheme, falls back to the one for all schemes, drops it when the
 * bypass list covers the host, and leaves the rest to Parse. The settings are views of the strings
 * the environment gave, so those must stay unchanged during the call.
 */
#include "framework/http/proxy.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "framework/http/text.h"

namespace Kandor::http {
namespace {

// The first of the variables that is set and not empty.
std::string_view Setting(const Environment& environment, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = environment(name);
    if (value && *value) return value;
  }
  return {};
}

// An entry of no_proxy names the host itself or a domain it lies in; "*" names every host.
bool Bypassed(const std::string& host, std::string_view list) {
  while (!list.empty()) {
    // Commas and spaces both separate, so "a.com, b.com" yields an empty entry in between, which
    // is skipped below.
    const auto end = list.find_first_of(", ");
    std::string entry = Lower(TrimBlanks(list.substr(0, end)));
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (entry == "*") return true;
    // The address's host is kept without brackets, so an IPv6 entry has to lose its own before the
    // two can match.
    if (entry.starts_with('[') && entry.ends_with(']')) entry = entry.substr(1, entry.size() - 2);
    while (entry.starts_with('.')) entry.erase(0, 1);
    if (entry.empty()) continue;
    if (host == entry) return true;
    if (host.size() > entry.size() && host.ends_with(entry) &&
        host[host.size() - entry.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "p%40ss" becomes "p@ss". A percent sign without two hex digits after it stays as it is, so
// "100%" is unchanged.
std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int high = HexValue(s[i + 1]);
      const int low = HexValue(s[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::optional<Proxy> Parse(std::string_view text, std::string& error) {
  text = TrimBlanks(text);
  if (const auto scheme = text.find("://"); scheme != std::string_view::npos) {
    const std::string name = Lower(text.substr(0, scheme));
    if (name != "http") {
      // The scheme only: the rest may hold a password.
      error = fmt::format("the proxy's protocol \"{:.20}\" is not supported (http only)", name);
      return std::nullopt;
    }
    text.remove_prefix(scheme + 3);
  }
  // Cut before the search for '@', so that one in a path or query does not count. A '/' inside a
  // password therefore has to be written as %2F.
  text = text.substr(0, text.find_first_of("/?#"));
  Proxy proxy;
  // The last '@' ends the credentials and the first ':' ends the user name. Decoding comes after
  // both splits, so an encoded separator stays part of its field. A user without a password,
  // "joe@", gives "joe:".
  if (const auto at = text.rfind('@'); at != std::string_view::npos) {
    const std::string_view user = text.substr(0, at);
    const auto colon = user.find(':');
    proxy.credentials =
        PercentDecoded(user.substr(0, colon)) + ":" +
        (colon == std::string_view::npos ? std::string() : PercentDecoded(user.substr(colon + 1)));
    text.remove_prefix(at + 1);
  }
  // Without a port in the setting, the struct's default of 1080 stays.
  if (!ParseHostPort(text, "the proxy setting", proxy.host, proxy.port, error)) return std::nullopt;
  return proxy;
}

}  // namespace

std::string Proxy::Name() const {
  return fmt::format("{}:{}", host.find(':') != std::string::npos ? "[" + host + "]" : host, port);
}

std::optional<Proxy> ProxyFor(const Url& url, std::string& error, const Environment& environment) {
  // Callers read an empty error as "go direct", so text left from before must not survive.
  error.clear();
  std::string_view setting = url.Secure() ? Setting(environment, {"https_proxy", "HTTPS_PROXY"})
                                          : Setting(environment, {"http_proxy"});
  if (setting.empty()) setting = Setting(environment, {"all_proxy", "ALL_PROXY"});
  if (setting.empty() || Bypassed(url.host, Setting(environment, {"no_proxy", "NO_PROXY"}))) {
    return std::nullopt;
  }
  return Parse(setting, error);
}

}  // namespace Kandor::http
