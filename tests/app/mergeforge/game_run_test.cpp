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

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A fresh game's board is set up on its first frame, so that is the frame the start-up line
// names, once per run, and where --quit-when-interactive ends the run.
TEST(GameRunTest, TheFirstInteractiveFrameIsLoggedOnceAndCanEndTheRun) {
  const std::string line = "startup: first interactive frame after ";
  auto data = FreshFolder("interactive");
  GameRun quick = RunGame({"--quit-when-interactive", "--data-dir", data});
  ASSERT_EQ(quick.exitCode, 0) << quick.output;
  EXPECT_EQ(CountOf(quick.output, line), 1u) << quick.output;
  EXPECT_NE(quick.output.find("quit cleanly after 1 frames"), std::string::npos) << quick.output;

  GameRun longer = RunGame({"--frames", "4", "--data-dir", FreshFolder("interactive-4")});
  ASSERT_EQ(longer.exitCode, 0) << longer.output;
  EXPECT_EQ(CountOf(longer.output, line), 1u) << longer.output;
  EXPECT_NE(longer.output.find("quit cleanly after 4 frames"), std::string::npos) << longer.output;
}

TEST(GameRunTest, AWindowThatCannotBeOpenedIsReportedWithoutACrash) {
  auto data = FreshFolder("nowindow");
  GameRun run = RunGame({"--frames", "3", "--data-dir", data}, {"SDL_VIDEODRIVER=no-such-driver"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("cannot open the game window"), std::string::npos) << run.output;
}

}  // namespace
