// Names the player's screenshots by the local date and time they were taken, so they sort by
// time; a second picture within the same second gets a number rather than replacing the first.
#pragma once

#include <chrono>
#include <filesystem>

namespace engine {

class ScreenshotName {
 public:
  static constexpr const char* FOLDER = "screenshots";

  // dir/"mergeforge-YYYY-MM-DD_HH-MM-SS.png", or with "-2", "-3", ... before ".png" when that
  // file exists already.
  static std::filesystem::path NextFree(const std::filesystem::path& dir,
                                        std::chrono::system_clock::time_point when);
};

}  // namespace engine
