// The small text tests of HTTP's names and header lines, shared by the client's parsers and the
// browser's fetch: ASCII only, as the protocol's names are.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace Kandor::http {

inline std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Without the spaces and tabs round it (HTTP's optional white space).
inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The iterator forms: the browser build's standard library has no std::ranges algorithms.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace Kandor::http
