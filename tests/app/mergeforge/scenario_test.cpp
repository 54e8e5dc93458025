// The real game played headless through scripts, as a player would play it, each run ending with
// the profile read back from the store and compared with the board.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "persistence/user_data.h"
#include "played_game_test.h"

namespace {

using Json = nlohmann::ordered_json;

// Fixes the seed and the options the runs share, so a test varies only the script and the profile
// stored beforehand. Dumped units become saved-army records here, which lets a board be compared
// directly with UserData::units.
class ScenarioTest : public PlayedGameTest {
 protected:
  ScenarioTest() : PlayedGameTest("mf_scenario_") {}

  GameRun Play(const std::string& script) {
    return PlayScript(script,
                      {"--seed", "5", "--ads", "none", "--time-server", "http://127.0.0.1:9/"});
  }

  // The player's units of a dump as saved-army records.
  static std::vector<MonsterIngameData> PlayerUnits(const Json& state) {
    std::vector<MonsterIngameData> units;
    for (const Json& unit : state["units"]) {
      // Enemies are left out, as the result is compared with the player's stored army. The dump's
      // order is kept, and vector equality depends on it.
      if (unit["enemy"].get<bool>()) continue;
      // A cell is (x, z), so z fills the record's second coordinate. A type other than "Melee" is
      // read as Ranged.
      units.push_back({unit["type"] == "Melee" ? MonsterType::Melee : MonsterType::Ranged,
                       unit["level"].get<int>(),
                       {unit["x"].get<int>(), unit["z"].get<int>()}});
    }
    return units;
  }
  static int Count(const Json& state, bool enemy) {
    int count = 0;
    for (const Json& unit : state["units"]) count += unit["enemy"].get<bool>() == enemy;
    return count;
  }
};

TEST_F(ScenarioTest, ANewGameGoesThroughTheTutorialToAWonFirstLevelAndIntoLevelTwo) {
  // No profile is stored first, so the game starts new. The bought melee unit stands at (-2, 3)
  // and is dragged onto the starting one at (0, 3), which merges them. The wait-for lines hold the
  // script until the object or state needed next is there.
  GameRun run = Play(
      "wait-for clickHandTutorial\n"
      "dump " +
      DumpPath("start.json") +
      "\n"
      "tap meleeBtn\n"
      "wait 0.5\n"
      "tap rangedBtn\n"
      "wait-for dragTutorial\n"
      "drag -2 3 0 3\n"
      "wait-for startFightBtn\n"
      "dump " +
      DumpPath("merged.json") +
      "\n"
      "tap startFightBtn\n"
      "wait-for endGamePopup 90\n"
      "dump " +
      DumpPath("won.json") +
      "\n"
      "wait-for noThankButton 30\n"
      "wait 1\n"
      "tap noThankButton\n"
      "wait 2\n"
      "dump " +
      DumpPath("level2.json") +
      "\n"
      "quit\n");
  // Stop here on a failed run: a dump it never wrote would read as empty text, which Json::parse
  // rejects with an exception.
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const Json start = Dump("start.json");
  EXPECT_EQ(start["level"], 1);
  EXPECT_EQ(start["coin"], 1000);
  EXPECT_EQ(PlayerUnits(start), (std::vector<MonsterIngameData>{{MonsterType::Melee, 0, {0, 3}}}));

  // Two melee units merged into one of level 1; the ranged one stands on the back row.
  const Json merged = Dump("merged.json");
  // The 1000 coins of the start less the two purchases, which cost 500 together.
  EXPECT_EQ(merged["coin"], 500);
  EXPECT_EQ(PlayerUnits(merged),
            (std::vector<MonsterIngameData>{{MonsterType::Melee, 1, {0, 3}},
                                            {MonsterType::Ranged, 0, {2, 0}}}));

  const Json won = Dump("won.json");
  EXPECT_EQ(won["stage"], "End");
  EXPECT_EQ(won["open"], Json::array({"endGamePopup"}));
  EXPECT_GT(Count(won, false), 0);
  EXPECT_EQ(Count(won, true), 0);

  const Json level2 = Dump("level2.json");
  EXPECT_EQ(level2["level"], 2);
  EXPECT_EQ(level2["stage"], "Prepare");
  EXPECT_EQ(level2["open"], Json::array());
  const UserData profile = ReadProfile();
  // The profile counts levels from 0 and the dump from 1, so index 1 here is the level 2 shown
  // above.
  EXPECT_EQ(profile.level, 1);
  EXPECT_EQ(profile.coin, level2["coin"].get<std::int64_t>());
  EXPECT_GT(profile.coin, 500) << "the win was paid";
  // The army stands as it did before the fight, as saved.
  EXPECT_EQ(PlayerUnits(level2), profile.units);
  EXPECT_EQ(profile.units, PlayerUnits(merged));
}

TEST_F(ScenarioTest, ALostLevelIsSetUpAgainWithTheSavedArmy) {
  UserData weak;
  weak.coin = 0;
  // Index 5 is level 6 in the dumps, where one level 0 unit is meant to lose. With no coins at the
  // start, the balance afterwards is the loss reward alone.
  weak.level = 5;
  weak.units = {{MonsterType::Melee, 0, {0, 3}}};
  SaveProfile(weak);
  const std::int64_t lossReward = weak.GetReward(false);

  GameRun run = Play(
      "wait 0.5\n"
      "dump " +
      DumpPath("before.json") +
      "\n"
      "tap startFightBtn\n"
      "wait-for endGamePopup 90\n"
      "dump " +
      DumpPath("lost.json") +
      "\n"
      "wait-for noThankButton 30\n"
      "wait 1\n"
      "tap noThankButton\n"
      "wait 2\n"
      "dump " +
      DumpPath("retry.json") +
      "\n"
      "quit\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const Json before = Dump("before.json");
  EXPECT_EQ(before["level"], 6);
  EXPECT_EQ(before["open"], Json::array());

  const Json lost = Dump("lost.json");
  EXPECT_EQ(lost["stage"], "End");
  EXPECT_EQ(Count(lost, false), 0);
  // The reward is already in the balance while the popup is open, before its button is tapped.
  EXPECT_EQ(lost["coin"], lossReward);

  const Json retry = Dump("retry.json");
  EXPECT_EQ(retry["level"], 6);
  EXPECT_EQ(retry["stage"], "Prepare");
  EXPECT_EQ(Count(retry, true), Count(before, true));
  const UserData profile = ReadProfile();
  EXPECT_EQ(profile.level, 5);
  EXPECT_EQ(profile.coin, lossReward);
  EXPECT_EQ(PlayerUnits(retry), profile.units);
  // The unit that fell in the fight is back: losses in a fight don't reach the saved army.
  EXPECT_EQ(profile.units, weak.units);
}

}  // namespace
