// Whole numbers on the command lines of every program: plain decimal digits (no sign, no "0x", no
// exponent) within the option's range, and one worded message for anything else.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "engine/platform/text_excerpt.h"

namespace whole_number {

inline constexpr std::size_t QUOTE_LENGTH = 60;

template <typename T>
std::optional<T> Parse(std::string_view text, T min, T max) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// "expected a whole number from 1 to 100, got '0'"; the option's name goes before it.
inline std::string Expected(std::uint64_t min, std::uint64_t max, std::string_view got) {
  return fmt::format("expected a whole number from {} to {}, got '{}'", min, max,
                     engine::TextExcerpt::Cut(got, QUOTE_LENGTH));
}

// For CLI11 options: the check runs on the text before CLI11 converts it, so its own messages
// ("Could not convert", a range of doubles) never show.
inline CLI::Validator Check(std::uint64_t min, std::uint64_t max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        return Parse<std::uint64_t>(text, min, max) ? std::string() : Expected(min, max, text);
      },
      fmt::format("{} to {}", min, max));
}

}  // namespace whole_number
