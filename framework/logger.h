// Coloured lines for the platform log: the text wrapped in "<color=...>" markup.
#pragma once

#include <string_view>

namespace Kandor {

class Logger {
 public:
  static constexpr std::string_view defaultColor = "#03A9F4";

  static void Log(std::string_view msg, std::string_view color = defaultColor);
  static void LogWarning(std::string_view msg, std::string_view color = defaultColor);
  static void LogError(std::string_view msg, std::string_view color = defaultColor);
};

}  // namespace Kandor
