#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "game_process.h"

namespace {

std::filesystem::path FreshFolder(const std::string& name) {
  auto folder =
      std::filesystem::temp_directory_path() / ("mf_game_" + std::to_string(getpid())) / name;
  std::filesystem::remove_all(folder);
  return folder;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GameRunTest, HeadlessRunLogsItsStartAndCleanQuitToTheDataFolder) {
  auto data = FreshFolder("headless");
  GameRun run = RunGame({"--headless", "--frames", "30", "--seed", "7", "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string log = ReadAll(data / "mergeforge.log");
  EXPECT_NE(log.find("mergeforge " + engine::Platform::AppVersion() + " starting; data folder " +
                     data.string()),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("mergeforge quit cleanly after 30 frames"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST(GameRunTest, AWindowThatCannotBeOpenedIsReportedWithoutACrash) {
  auto data = FreshFolder("nowindow");
  GameRun run = RunGame({"--frames", "3", "--data-dir", data}, {"SDL_VIDEODRIVER=no-such-driver"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("cannot open the game window"), std::string::npos) << run.output;
}

}  // namespace
