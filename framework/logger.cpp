/*
 * Sends messages to the platform log at three levels, with the colour markup in the format string.
 */
#include "framework/logger.h"

#include "engine/platform/log.h"

namespace Kandor {

void Logger::Log(std::string_view msg, std::string_view color) {
  // The message is an argument, so braces in it print unchanged.
  engine::Log::Info("<color={}>{}</color>", color, msg);
}

void Logger::LogWarning(std::string_view msg, std::string_view color) {
  engine::Log::Warning("<color={}>{}</color>", color, msg);
}

void Logger::LogError(std::string_view msg, std::string_view color) {
  engine::Log::Error("<color={}>{}</color>", color, msg);
}

}  // namespace Kandor
