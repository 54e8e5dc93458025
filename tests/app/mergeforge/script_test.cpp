// Scripted play as a player meets it: bad scripts refused before the game starts, failed taps and
// waits ending the run, and the state dump.
#include <sys/stat.h>
#include <sys/sysmacros.h>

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

// The temporary stream closes at the end of the statement, so the file is complete before a game
// is started on it. Binary mode keeps the bytes as given, including the \r\n endings of one case.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One script to refuse: line is the line, counted from 1, that the message must name, and mentions
// is a part of its text.
struct BadScript {
  const char* name;
  std::string text;
  int line;
  std::string mentions;
};

// googletest finds this by argument-dependent lookup and prints the short name instead of the
// struct's contents, which in one case include a script of 100,000 characters.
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
  // Status 2 means a script refused up front; a step that fails during play ends the run with 3.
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
        BadScript{"EndlessWait", "wait 1e300\n", 1,
                  "'1e300' is not a number of seconds from 0 to 3600"},
        BadScript{"EndlessWaitFor", "wait-for meleeBtn 3601\n", 1, "above 0 and up to 3600"},
        BadScript{"HugeUnknownWord", std::string(100000, 'j') + "\n", 1, "bytes in all)"},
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

// Too much to read, or nothing readable: refused before the start, with status 2.
TEST(ScriptTest, AFolderAnOversizedFileOrAnEndlessDeviceIsRefused) {
  const auto folder = ScratchFolder("mf_script_");
  const auto big = folder / "big.txt";
  {
    std::ofstream out(big, std::ios::binary);
    // 17 bytes a line make 2,040,000 bytes, well over the limit of 1,048,576. The lines are mere
    // comments, so size is the only ground for refusal.
    for (int i = 0; i < 120000; ++i) out << "# a comment line\n";
  }
  std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {folder, "is a folder, not a file"}, {big, "is larger than 1048576 bytes"}};
  const auto zero = folder / "zero";
  // On Linux, character device 1, 5 is /dev/zero, which never ends and reports no size, so the
  // limit has to hold while reading. Creating a device node needs privileges; without them this
  // case is left out.
  if (::mknod(zero.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0) {
    cases.push_back({zero, "is larger than 1048576 bytes"});
  }
  for (const auto& [script, mentions] : cases) {
    GameRun run = RunGame(
        {"--headless", "--data-dir", (folder / "data").string(), "--script", script.string()});
    EXPECT_EQ(run.exitCode, 2) << script << ": " << run.output;
    EXPECT_NE(run.output.find(mentions), std::string::npos) << run.output;
  }
  // The cases share one data folder, so a single check covers them all.
  EXPECT_FALSE(std::filesystem::exists(folder / "data" / "mergeforge.log"));
  std::filesystem::remove_all(folder);
}

// A dump that cannot be written whole ends the run with status 3 and the reason, never success.
TEST(ScriptTest, ADumpThatCannotBeWrittenEndsTheRunWithTheReason) {
  const auto folder = ScratchFolder("mf_script_");
  const auto fifo = folder / "unread.fifo";
  // Opening a FIFO for writing normally blocks until a reader comes, so a plain open would hang
  // the game here instead of ending the run.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::pair<std::filesystem::path, std::string>> cases = {{fifo, "no program reads it"},
                                                                      {folder, "it is a folder"}};
  const auto full = folder / "full";
  // Device 1, 7 is /dev/full on Linux: it opens normally, but writes to it fail for lack of space.
  // With buffered output the failure may surface only at the flush, so a successful open proves
  // nothing.
  if (::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) {
    cases.push_back({full, "No space left on device"});
  }
  for (const auto& [target, mentions] : cases) {
    const auto script = folder / "play.txt";
    WriteFile(script, "wait 0.1\ndump " + target.string() + "\nquit\n");
    GameRun run = RunGame(
        {"--headless", "--data-dir", (folder / "data").string(), "--script", script.string()},
        {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(run.exitCode, 3) << target << ": " << run.output;
    EXPECT_NE(run.output.find("play.txt:2: dump"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(mentions), std::string::npos) << run.output;
  }
  // The dump must not have put a regular file in the FIFO's place.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  std::filesystem::remove_all(folder);
}

// A script that passes the check before the start but has a step that fails during play.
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
  EXPECT_EQ(run.exitCode, 3) << run.output.substr(0, 2000);
  EXPECT_NE(run.output.find(GetParam().mentions), std::string::npos) << run.output.substr(0, 2000);
  // TapOnAHugeName passes a name of 500,000 bytes; these bounds fail if it is echoed whole to the
  // console or the log.
  EXPECT_LT(run.output.size(), 20000u);
  EXPECT_LT(ReadFile(folder / "data" / "mergeforge.log").size(), 20000u);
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
                   "play.txt:2: tap endGamePopup: 'endGamePopup' is not active"},
        // A huge name is quoted by its start and size, on the console and in the log alike.
        FailedStep{"TapOnAHugeName", "tap " + std::string(500000, 'n') + "\n",
                   "n... (500000 bytes in all)'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptTest, DumpWritesTheStateAndQuitEndsCleanly) {
  const auto folder = ScratchFolder("mf_script_");
  const auto script = folder / "play.txt";
  const auto dump = folder / "state.json";
  // The wait-for stands after quit and must not be carried out: the run has to end with status 0
  // once quit is reached.
  WriteFile(script, "wait 0.5\ndump " + dump.string() + "\nquit\nwait-for neverReached\n");
  GameRun run =
      RunGame({"--headless", "--data-dir", (folder / "data").string(), "--script", script.string()},
              {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto state = nlohmann::ordered_json::parse(ReadFile(dump));
  std::vector<std::string> keys;
  // ordered_json keeps the order of the file, so the comparison below checks the order of the keys
  // as well as their names; plain nlohmann::json would sort them.
  for (const auto& [key, value] : state.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "frame", "level", "levelIndex", "stage", "coin",
                                            "units", "open", "toast", "timeScale"}));
  // The script starts after the first frame, so its half second ends a frame later (or two: the
  // script clock is a float).
  EXPECT_NEAR(state["time"].get<double>(), 0.5 + 1.0 / 60, 0.02);
  // Half a second is 30 frames of 1/60 s, plus the first one: 31, or 32 when float rounding costs
  // another.
  EXPECT_GE(state["frame"].get<int>(), 31);
  EXPECT_LE(state["frame"].get<int>(), 32);
  EXPECT_EQ(state["stage"], "Prepare");
  EXPECT_TRUE(state["open"].is_array());
  EXPECT_TRUE(state["toast"].is_null());
  std::filesystem::remove_all(folder);
}

}  // namespace
