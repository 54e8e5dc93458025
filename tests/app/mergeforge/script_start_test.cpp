// When a script meets the game: after the first frame, with every start handler run and the level
// set up; and, headless, the internet time at the game time a window would see it.
#include <chrono>

#include <gtest/gtest.h>

#include "framework/date_time.h"
#include "played_game_test.h"
#include "tests/support/date_server.h"

namespace {

class ScriptStartTest : public PlayedGameTest {
 protected:
  ScriptStartTest() : PlayedGameTest("mf_script_start_") {}
};

TEST_F(ScriptStartTest, TheFirstCommandSeesTheLevelSetUpAndTheTutorialStarted) {
  GameRun run = PlayScript("dump " + DumpPath("first.json") + "\nquit\n", {"--ads", "none"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Json first = Dump("first.json");
  EXPECT_GE(first["frame"].get<int>(), 1);
  EXPECT_EQ(first["stage"], "Prepare");
  EXPECT_EQ(first["coin"], 1000) << "a first start's coins";
  int mine = 0, enemies = 0;
  for (const Json& unit : first["units"]) (unit["enemy"].get<bool>() ? enemies : mine)++;
  EXPECT_EQ(mine, 1);
  EXPECT_GT(enemies, 0);

  // The tutorial of a new game shows only the melee button.
  GameRun tap = PlayScript("tap rangedBtn\nquit\n", {"--ads", "none"});
  EXPECT_EQ(tap.exitCode, 3) << tap.output;
  EXPECT_NE(tap.output.find("'rangedBtn' is not active"), std::string::npos) << tap.output;
}

// The server answers after 1.5 s of real time. In a window the offer then comes about 2 s after
// the start (the fetch waits 0.5 s); a headless run meets it at the same game time instead of
// after minutes of a racing virtual clock.
TEST_F(ScriptStartTest, HeadlessTheInternetTimeArrivesAtTheGameTimeAWindowSeesIt) {
  const std::string date = "Tue, 01 Jun 2027 12:00:00 GMT";
  Kandor::DateTime fetched;
  std::string reason;
  ASSERT_TRUE(Kandor::DateTime::TryParseHttpDate(date, fetched, reason)) << reason;
  UserData profile;
  profile.coin = 100;
  profile.level = 1;
  profile.units = {{MonsterType::Melee, 0, {0, 3}}};
  profile.lastLogin = fetched.ToLocalTime().ticks - 6 * Kandor::DateTime::TICKS_PER_HOUR;
  SaveProfile(profile);

  DateServer server(date, std::chrono::milliseconds(1500));
  GameRun run = PlayScript("wait-for offlinePopup 6\ndump " + DumpPath("offer.json") + "\nquit\n",
                           {"--ads", "none", "--time-server", server.Url()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const double at = Dump("offer.json")["time"].get<double>();
  // Not before the fetch starts; on a busy machine a frame may outlast its 1/60 s, so the game
  // time at the answer may fall short of the 2 s a window would show, never far beyond it.
  EXPECT_GT(at, 0.5);
  EXPECT_LE(at, 4.0) << "the answer came far later in game time than it would in a window";
}

}  // namespace
