/*
 * Checks that screenshot names are built from local time and that a name already on disk gets a
 * counter, starting at 2, instead of being reused.
 */
#include "engine/platform/screenshot_name.h"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

namespace {

TEST(ScreenshotNameTest, NamedByLocalTimeAndNumberedInsteadOfOverwriting) {
  auto dir = std::filesystem::temp_directory_path() / ("mf_shots_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::tm local{};
  local.tm_year = 2024 - 1900;
  // Months count from 0, so 2 gives the "03" in the name.
  local.tm_mon = 2;
  local.tm_mday = 7;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 3;
  // Lets mktime work out daylight saving itself, so the hour stays 9 in any zone.
  local.tm_isdst = -1;
  auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));

  std::filesystem::path first = engine::ScreenshotName::NextFree(dir, when);
  EXPECT_EQ(first, dir / "mergeforge-2024-03-07_09-05-03.png");
  // Only an existing file makes the name taken; asking for it reserves nothing.
  std::ofstream(first) << "x";
  std::filesystem::path second = engine::ScreenshotName::NextFree(dir, when);
  EXPECT_EQ(second, dir / "mergeforge-2024-03-07_09-05-03-2.png");
  std::ofstream(second) << "x";
  EXPECT_EQ(engine::ScreenshotName::NextFree(dir, when),
            dir / "mergeforge-2024-03-07_09-05-03-3.png");
  std::filesystem::remove_all(dir);
}

}  // namespace
