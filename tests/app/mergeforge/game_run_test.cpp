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

// Without a display the game must not fall back to an invisible window and run for ever; only a
// driver that was asked for draws without one.
TEST(GameRunTest, WithoutADisplayTheGameSaysSoUnlessAnInvisibleDriverIsAskedFor) {
  const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                              "SDL_AUDIODRIVER=dummy"};
  GameRun run = RunGame({"--frames", "3", "--data-dir", FreshFolder("nodisplay")}, noDisplay);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;

  std::vector<std::string> asked = noDisplay;
  asked.push_back("SDL_VIDEODRIVER=offscreen");
  GameRun offscreen = RunGame({"--frames", "3", "--data-dir", FreshFolder("asked")}, asked);
  EXPECT_EQ(offscreen.exitCode, 0) << offscreen.output;
}

// A start on a machine without sound and without a network is quiet: one warning for the sound,
// a warning for the time, the chosen ad provider named as chosen, and nothing from ALSA.
TEST(GameRunTest, AStartWithoutSoundOrNetworkIsQuiet) {
  auto data = FreshFolder("quiet");
  GameRun run = RunGame({"--headless", "--frames", "600", "--ads", "none", "--time-server",
                         "http://127.0.0.1:9/", "--data-dir", data},
                        {"SDL_AUDIODRIVER=alsa", "AUDIODEV=mf-no-such-device"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  EXPECT_EQ(CountOf(run.output, "No sound device") + CountOf(run.output, "has no sound device"), 1u)
      << run.output;
  // The fetch may still be under way when the frames are done (the exit does not wait for it);
  // when its give-up is logged, it is a warning (the level itself: HostileTimeServerTest).
  EXPECT_EQ(run.output.find("[error] GetTimeFromInternet"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("as chosen with --ads none"), std::string::npos) << run.output;
}

}  // namespace
