// The screens around the battle played through scripts in the real game, headless, with the
// desktop ad provider: what each path pays is read back from the store and from analytics.jsonl.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/image/sdl_png.h"
#include "engine/platform/platform.h"
#include "framework/date_time.h"
#include "persistence/user_data.h"
#include "played_game_test.h"
#include "tests/support/date_server.h"
#include "tests/support/scratch_folder.h"

namespace {

using Json = nlohmann::ordered_json;

// The moment such a server reports, as the game reads it: on this machine's clock.
Kandor::DateTime LocalTicksOf(const std::string& httpDate) {
  Kandor::DateTime universal;
  std::string reason;
  EXPECT_TRUE(Kandor::DateTime::TryParseHttpDate(httpDate, universal, reason)) << reason;
  return universal.ToLocalTime();
}

class PopupScenarioTest : public PlayedGameTest {
 protected:
  PopupScenarioTest() : PlayedGameTest("mf_popup_scenario_") {}

  // Videos always load, so every tap on a video button shows one.
  // A closed local port as the time server unless another is given.
  GameRun Play(const std::string& script, const std::string& timeServer = "http://127.0.0.1:9/") {
    return PlayScript(script, {"--seed", "7", "--ads", "local", "--ads-fail-rate", "0",
                               "--time-server", timeServer});
  }

  // The events of analytics.jsonl, in order.
  std::vector<Json> Events() const {
    std::vector<Json> events;
    std::ifstream in(Data() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      Json entry = Json::parse(line);
      if (entry["type"] == "event") events.push_back(entry);
    }
    return events;
  }
  std::vector<Json> EventsNamed(const std::string& name) const {
    std::vector<Json> found;
    for (const Json& e : Events()) {
      if (e["name"] == name) found.push_back(e);
    }
    return found;
  }

  // An army that wins level 2 at once.
  static UserData Strong(int levelIndex) {
    UserData profile;
    profile.coin = 300;
    profile.level = levelIndex;
    profile.units = {{MonsterType::Melee, 6, {-1, 3}},
                     {MonsterType::Melee, 6, {0, 3}},
                     {MonsterType::Melee, 6, {1, 3}}};
    return profile;
  }
  // One novice against the three enemies of level 3.
  static UserData Weak() {
    UserData profile;
    profile.coin = 300;
    profile.level = 2;
    profile.units = {{MonsterType::Melee, 0, {0, 3}}};
    return profile;
  }
};

TEST_F(PopupScenarioTest, AWinWithTheMultiplierVideoWatchedToTheEnd) {
  const UserData start = Strong(1);
  SaveProfile(start);
  const std::int64_t reward = start.GetReward(true);
  GameRun run = Play(
      "wait 1\ntap startFightBtn\nwait-for endGamePopup 60\n"
      "wait 2.5\ntap endGameVideoBtn\nwait-for group2 10\n"
      "dump " +
      DumpPath("paid.json") +
      "\ntap endGameCloseBtn\nwait 1\n"
      "dump " +
      DumpPath("closed.json") + "\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const UserData profile = ReadProfile();
  const std::int64_t extra = profile.coin - start.coin - reward;
  ASSERT_EQ(extra % reward, 0) << extra;
  const std::int64_t multiplier = extra / reward + 1;
  EXPECT_TRUE(multiplier == 2 || multiplier == 3 || multiplier == 4 || multiplier == 5)
      << multiplier;
  EXPECT_EQ(profile.adsCount, 1);
  EXPECT_EQ(profile.level, 2);
  EXPECT_EQ(Dump("paid.json")["open"], Json::array({"endGamePopup"}));
  const Json closed = Dump("closed.json");
  EXPECT_EQ(closed["level"], 3);
  EXPECT_EQ(closed["stage"], "Prepare");
  EXPECT_EQ(closed["coin"], profile.coin);

  const std::vector<Json> paid = EventsNamed("ads_completed");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0]["params"]["why"], "EndGameXCoin");
  EXPECT_EQ(paid[0]["params"]["level"], 3);  // the next level was set up behind the popup
}

TEST_F(PopupScenarioTest, AVideoClosedEarlyPaysNothing) {
  const UserData start = Strong(1);
  SaveProfile(start);
  GameRun run = Play(
      "wait 1\ntap startFightBtn\nwait-for endGamePopup 60\n"
      "wait 2.5\ntap endGameVideoBtn\nwait-for adRewardedPanel 5\nwait 1\n"
      "tap adCloseBtn\nwait 1\n"
      "dump " +
      DumpPath("closed.json") +
      "\nwait-for noThankButton 10\nwait 0.5\ntap noThankButton\nwait 1\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  EXPECT_EQ(Dump("closed.json")["open"], Json::array({"endGamePopup"}));
  const UserData profile = ReadProfile();
  EXPECT_EQ(profile.coin, start.coin + start.GetReward(true));
  EXPECT_EQ(profile.adsCount, 0);
  EXPECT_EQ(profile.level, 2);
  EXPECT_TRUE(EventsNamed("ads_completed").empty());
}

// The no-thanks button grows from scale zero once it shows: a tap at once waits until a press
// there reaches it, and then closes the popup.
TEST_F(PopupScenarioTest, ATapOnAButtonStillGrowingPressesItOnceItCan) {
  SaveProfile(Strong(1));
  GameRun run = Play(
      "wait 1\ntap startFightBtn\nwait-for endGamePopup 60\n"
      "wait-for noThankButton 10\ntap noThankButton\nwait 1\ndump " +
      DumpPath("closed.json") + "\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Dump("closed.json")["open"], Json::array());
}

// A button under an open popup never takes the press: the tap fails, naming why, instead of
// pressing the popup behind the player's back.
TEST_F(PopupScenarioTest, ATapOnAButtonUnderAnOpenPopupFailsTheScript) {
  SaveProfile(Strong(1));
  GameRun run = Play("wait 1\ntap settingsBtn\nwait-for settingPopup 2\ntap meleeBtn\nquit\n");
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_NE(run.output.find("tap meleeBtn: 'meleeBtn' cannot be tapped: a press at its centre goes "
                            "to 'settingPopupDim'"),
            std::string::npos)
      << run.output;
}

TEST_F(PopupScenarioTest, ALossWithNoThanksThenTheBatTappedAndPaid) {
  const UserData start = Weak();
  SaveProfile(start);
  GameRun run = Play(
      "wait 1\ntap startFightBtn\nwait-for endGamePopup 90\n"
      "wait-for noThankButton 10\nwait 0.5\ntap noThankButton\nwait 1\n"
      "dump " +
      DumpPath("retry.json") +
      "\nwait 3\ntap battyClickButton\nwait-for battyPopup 2\n"
      "dump " +
      DumpPath("bat.json") +
      "\ntap battyVideoBtn\nwait-for adRewardedPanel 2\n"
      "wait 6.5\ndump " +
      DumpPath("paid.json") + "\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const Json retry = Dump("retry.json");
  EXPECT_EQ(retry["level"], 3);  // the same level again
  EXPECT_EQ(retry["stage"], "Prepare");
  EXPECT_EQ(retry["open"], Json::array());
  EXPECT_EQ(Dump("bat.json")["open"], Json::array({"battyPopup"}));
  EXPECT_EQ(Dump("paid.json")["open"], Json::array());

  const UserData profile = ReadProfile();
  const std::int64_t batReward = 6 * start.GetReward(true);
  EXPECT_EQ(profile.coin, start.coin + start.GetReward(false) + batReward);
  EXPECT_EQ(profile.adsCount, 1);
  EXPECT_EQ(profile.level, 2);

  const std::vector<Json> lost = EventsNamed("lose");
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0]["params"]["level"], 3);
  const std::vector<Json> paid = EventsNamed("ads_completed");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0]["params"]["why"], "BattyReward");
  EXPECT_EQ(paid[0]["params"]["coin"], batReward);
  EXPECT_EQ(paid[0]["params"]["level"], 3);
}

TEST_F(PopupScenarioTest, OfflineEarningsClaimedThenTripledOnTheNextStart) {
  const std::string firstDate = "Tue, 01 Jun 2027 12:00:00 GMT";
  const std::string secondDate = "Tue, 01 Jun 2027 21:00:00 GMT";
  UserData start = Strong(1);
  start.lastLogin = LocalTicksOf(firstDate).ticks - 6 * Kandor::DateTime::TICKS_PER_HOUR;
  SaveProfile(start);
  const std::int64_t reward = start.GetReward(true);
  {
    DateServer server(firstDate);
    GameRun run = Play(
        "wait-for offlinePopup 120\nwait 0.5\ntap offlineClaimBtn\nwait 1\n"
        "dump " +
            DumpPath("claimed.json") + "\nquit\n",
        server.Url());
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }
  EXPECT_EQ(Dump("claimed.json")["open"], Json::array());
  UserData profile = ReadProfile();
  EXPECT_EQ(profile.coin, start.coin + 2 * reward);  // six hours: two win rewards
  EXPECT_EQ(profile.lastLogin, LocalTicksOf(firstDate).ticks);
  EXPECT_TRUE(EventsNamed("ads_completed").empty());

  // Nine hours later by the server's clock: counted from the time fetched on the last start.
  {
    DateServer server(secondDate);
    GameRun run = Play(
        "wait-for offlinePopup 120\n# the first video loads 1.5 s after the start\nwait 2\ntap "
        "offlineVideoBtn\n"
        "wait-for adRewardedPanel 3\nwait 6.5\nquit\n",
        server.Url());
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }
  const std::int64_t before = profile.coin;
  profile = ReadProfile();
  EXPECT_EQ(profile.coin, before + 3 * 3 * reward);
  EXPECT_EQ(profile.lastLogin, LocalTicksOf(secondDate).ticks);
  EXPECT_EQ(profile.adsCount, 1);
  const std::vector<Json> paid = EventsNamed("ads_completed");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0]["params"]["why"], "GetOfflineReward");
  EXPECT_EQ(paid[0]["params"]["coin"], 3 * 3 * reward);
}

// The hero of the end-of-level popup is drawn by its own camera far below the board into the
// popup's picture: in a real frame the picture holds the warrior's red, steel and leather over the
// popup's blue-violet backdrop.
TEST_F(PopupScenarioTest, TheEndOfLevelPopupShowsItsHeroInAWindow) {
  SaveProfile(Strong(1));
  const auto shot = folder_ / "won.png";
  const auto file = folder_ / "play.txt";
  std::ofstream(file) << "wait 1\ntap startFightBtn\nwait-for endGamePopup 60\nwait 1\n"
                         "screenshot " +
                             shot.string() + "\nwait 0.2\nquit\n";
  GameRun run =
      RunGame({"--seed", "7", "--ads", "none", "--time-server", "http://127.0.0.1:9/", "--size",
               "540x960", "--data-dir", Data().string(), "--script", file.string()},
              {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::optional<engine::Image> image = engine::SdlPng::Read(shot);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->Width(), 540);

  // The hero view: 700 canvas units square, its centre 370 above the screen's centre.
  const int left = 270 - 175, top = 480 - 185 - 175;
  int warm = 0, total = 0;
  for (int y = top; y < top + 350; y += 2) {
    for (int x = left; x < left + 350; x += 2) {
      const engine::Color32 c = image->Pixel(x, y);
      warm += c.r > c.b + 20;
      ++total;
    }
  }
  EXPECT_GT(warm, total / 50) << warm << " of " << total;
  // Outside the view only the backdrop shows.
  int warmOutside = 0;
  for (int x = 4; x < 80; x += 2)
    warmOutside += image->Pixel(x, 480 - 185).r > image->Pixel(x, 480 - 185).b + 20;
  EXPECT_EQ(warmOutside, 0);
}

}  // namespace
