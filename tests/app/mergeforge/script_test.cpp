// Scripted play as a player meets it: bad scripts refused before the game starts, failed taps and
// waits ending the run, and the state dump.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game_process.h"
#include "tests/support/scratch_folder.h"

namespace {

void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct BadScript {
  const char* name;
  std::string text;
  int line;
  std::string mentions;
};

void PrintTo(const BadScript& c, std::ostream* os) {
  *os << c.name;
}

class BadScriptTest : public testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, StopsBeforeTheGameStartsNamingFileLineAndProblem) {
  const auto folder = ScratchFolder("mf_script_");
  const auto script = folder / "play.txt";
  WriteFile(script, GetParam().text);
  GameRun run = RunGame(
      {"--headless", "--data-dir", (folder / "data").string(), "--script", script.string()});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find(script.string() + ":" + std::to_string(GetParam().line) + ": "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(GetParam().mentions), std::string::npos) << run.output;
  // Refused before the game starts: nothing was set up in the data folder.
  EXPECT_FALSE(std::filesystem::exists(folder / "data" / "mergeforge.log")) << run.output;
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptTest,
    testing::Values(
        BadScript{"UnknownCommand", "# demo\n\nwait 1\njump 3\n", 4, "unknown command 'jump'"},
        BadScript{"WaitWithoutSeconds", "wait\n", 1, "wait takes one argument"},
        BadScript{"NegativeWait", "wait -1\n", 1, "'-1' is not a number of seconds"},
        BadScript{"HexWait", "wait 0x10\n", 1, "'0x10'"},
        BadScript{"InfiniteWait", "wait inf\n", 1, "'inf'"},
        BadScript{"WaitForZeroLimit", "wait-for meleeBtn 0\n", 1, "limit in seconds above 0"},
        BadScript{"WaitForTooMany", "wait-for a 1 2\n", 1, "wait-for takes NAME"},
        BadScript{"TapTwoNames", "tap meleeBtn rangedBtn\n", 1, "tap takes one argument"},
        BadScript{"TapAtOffCanvas", "tap-at 540 1921\n", 1, "not a point of the 1080 x 1920"},
        BadScript{"TapAtWord", "tap-at left 10\n", 1, "tap-at: (left, 10)"},
        BadScript{"DragOffBoard", "wait 0\ndrag 0 3 3 3\n", 2, "cell (3, 3) is off the board"},
        BadScript{"DragFraction", "drag 0 3 0.5 3\n", 1, "'0.5' is not a whole number"},
        BadScript{"DragThreeNumbers", "drag 0 3 1\n", 1, "drag takes four arguments"},
        BadScript{"DumpWithoutFile", "dump   \n", 1, "dump takes one argument"},
        BadScript{"QuitWithArgument", "quit now\n", 1, "quit takes no argument"},
        BadScript{"HeadlessScreenshot", "wait 1\r\nscreenshot shot.png\r\n", 2,
                  "a --headless run draws none"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptTest, AMissingScriptFileIsRefused) {
  GameRun run = RunGame({"--headless", "--script", "/no/such/script.txt"});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("cannot read the script /no/such/script.txt"), std::string::npos)
      << run.output;
}

struct FailedStep {
  const char* name;
  std::string text;
  std::string mentions;
};

void PrintTo(const FailedStep& c, std::ostream* os) {
  *os << c.name;
}

class FailedStepTest : public testing::TestWithParam<FailedStep> {};

TEST_P(FailedStepTest, EndsTheRunWithStatusThreeNamingTheLine) {
  const auto folder = ScratchFolder("mf_script_");
  const auto script = folder / "play.txt";
  WriteFile(script, GetParam().text);
  GameRun run =
      RunGame({"--headless", "--data-dir", (folder / "data").string(), "--script", script.string()},
              {"SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_NE(run.output.find(GetParam().mentions), std::string::npos) << run.output;
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedStepTest,
    testing::Values(
        FailedStep{"WaitForTimesOut", "wait 0.1\nwait-for noSuchObject 0.5\nquit\n",
                   "play.txt:2: wait-for noSuchObject 0.5: 'noSuchObject' was not active within"},
        FailedStep{"TapOnNothing", "tap noSuchButton\n",
                   "play.txt:1: tap noSuchButton: there is no object named 'noSuchButton'"},
        FailedStep{"TapOnAHiddenPopup", "wait 0.2\ntap endGamePopup\n",
                   "play.txt:2: tap endGamePopup: 'endGamePopup' is not active"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptTest, DumpWritesTheStateAndQuitEndsCleanly) {
  const auto folder = ScratchFolder("mf_script_");
  const auto script = folder / "play.txt";
  const auto dump = folder / "state.json";
  WriteFile(script, "wait 0.5\ndump " + dump.string() + "\nquit\nwait-for neverReached\n");
  GameRun run =
      RunGame({"--headless", "--data-dir", (folder / "data").string(), "--script", script.string()},
              {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto state = nlohmann::ordered_json::parse(ReadFile(dump));
  std::vector<std::string> keys;
  for (const auto& [key, value] : state.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "frame", "level", "levelIndex", "stage", "coin",
                                            "units", "open", "toast"}));
  // The script starts after the first frame, so its half second ends a frame later (or two: the
  // script clock is a float).
  EXPECT_NEAR(state["time"].get<double>(), 0.5 + 1.0 / 60, 0.02);
  EXPECT_GE(state["frame"].get<int>(), 31);
  EXPECT_LE(state["frame"].get<int>(), 32);
  EXPECT_EQ(state["stage"], "Prepare");
  EXPECT_TRUE(state["open"].is_array());
  EXPECT_TRUE(state["toast"].is_null());
  std::filesystem::remove_all(folder);
}

}  // namespace
