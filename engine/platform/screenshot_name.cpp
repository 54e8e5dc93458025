/*
 * Builds a picture's file name from the local time, to the second, and counts up from 2 while the
 * name is taken, as in "..._14-05-09-2.png".
 */
#include "engine/platform/screenshot_name.h"

#include <ctime>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace engine {

// Only looks and reserves nothing: two calls without a file written between them can give the same
// name.
std::filesystem::path ScreenshotName::NextFree(const std::filesystem::path& dir,
                                               std::chrono::system_clock::time_point when) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  std::string stem =
      fmt::format("mergeforge-{:04}-{:02}-{:02}_{:02}-{:02}-{:02}", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::error_code ec;
  std::filesystem::path file = dir / (stem + ".png");
  // If the check itself fails, exists gives false and the loop ends with the current name.
  for (int n = 2; std::filesystem::exists(file, ec); ++n) {
    file = dir / fmt::format("{}-{}.png", stem, n);
  }
  return file;
}

}  // namespace engine
