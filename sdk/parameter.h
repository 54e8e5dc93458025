// An analytics event parameter: a name and a 64-bit integer or a text. Booleans are sent as 1/0.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

struct Parameter {
  std::string name;
  std::variant<std::int64_t, std::string> value;

  template <std::integral I>
  requires(!std::same_as<I, bool>) Parameter(std::string parameterName, I number)
      : name(std::move(parameterName)), value(static_cast<std::int64_t>(number)) {}
  Parameter(std::string parameterName, std::string text)
      : name(std::move(parameterName)), value(std::move(text)) {}
  Parameter(std::string parameterName, const char* text)
      : name(std::move(parameterName)), value(std::string(text ? text : "")) {}

  bool IsInteger() const { return std::holds_alternative<std::int64_t>(value); }
  bool operator==(const Parameter&) const = default;
};
