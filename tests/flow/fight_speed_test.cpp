// The fight-speed toggle played through the pointer: shown only in a fight, x1 for a new player,
// remembered between runs, and never speeding up what follows the fight.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "game_fixture.h"
#include "persistence/setting_data.h"

namespace {

using Kind = MonsterType;

LevelResource OneEnemyLayouts() {
  LevelResource layouts;
  for (int i = 0; i < 6; ++i) layouts.levels.push_back({{{Kind::Melee, 0, {0, 4}}}});
  return layouts;
}

// The "x" of every "speed" event written so far.
std::vector<int> SpeedEvents(const std::filesystem::path& folder) {
  std::vector<int> speeds;
  std::ifstream in(folder / "analytics.jsonl");
  std::string line;
  while (std::getline(in, line)) {
    auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_object() && json.value("name", "") == "speed") {
      speeds.push_back(json["params"].value("x", -1));
    }
  }
  return speeds;
}

class FightSpeedTest : public GameFixture {
 protected:
  // Past the tutorial, a strong hero against one weak enemy: the player wins in a few seconds.
  void StartLevel() {
    SaveProfile(Profile(1000, {{Kind::Melee, 6, {0, 3}}}, 3));
    Start([](GameManager& game) { game.levelResource = OneEnemyLayouts(); });
    ASSERT_TRUE(StepUntil([this] { return game().LevelReady(); }, 5));
    Frames(3);  // the analytics dependency check answers
  }
  std::string SpeedLabel() { return TextOf(engine::Ref<engine::Text>(SpeedText())); }
  static engine::Text* SpeedText() { return Named("speedText")->GetComponent<engine::Text>(); }
};

TEST_F(FightSpeedTest, ANewPlayerFightsAtX1AndTheToggleDoublesTheFightsTime) {
  StartLevel();
  EXPECT_FALSE(Shown(Named("speedBtn")));  // preparing: no toggle
  TapNamed("startFightBtn");
  ASSERT_EQ(game().Stage(), GameStage::Fight);
  ASSERT_TRUE(Shown(Named("speedBtn")));
  EXPECT_EQ(SpeedLabel(), "x1");
  EXPECT_EQ(engine::Time::timeScale(), 1);

  TapNamed("speedBtn");
  EXPECT_EQ(SpeedLabel(), "x2");
  EXPECT_EQ(engine::Time::timeScale(), 2);
  EXPECT_EQ(SettingData::FightSpeed(), 2);
  const float before = engine::Time::time();
  Frames(6);  // a tenth of a second of frames is a fifth of a second of fight
  EXPECT_NEAR(engine::Time::time() - before, 0.2, 1e-4);

  // The scale is back to 1 in the frame that decides the fight, before the popup's wait begins.
  ASSERT_TRUE(StepUntil([this] { return game().Stage() == GameStage::End; }, 20));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(Shown(Named("speedBtn")));
  const float ended = engine::Time::realtimeSinceStartup();
  ASSERT_TRUE(StepUntil([] { return Shown(Named("endGamePopup")); }, 5));
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - ended, GameManager::ENDGAME_POPUP_DELAY, 0.05);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Frames(3);
  EXPECT_EQ(SpeedEvents(folder_), std::vector<int>{2});
}

TEST_F(FightSpeedTest, TheChosenSpeedIsKeptForTheNextRunAndTogglesBack) {
  SettingData::FightSpeed(2);  // an earlier run chose x2
  StartLevel();
  EXPECT_EQ(engine::Time::timeScale(), 1);  // the preparation is never sped up
  TapNamed("startFightBtn");
  EXPECT_EQ(SpeedLabel(), "x2");
  EXPECT_EQ(engine::Time::timeScale(), 2);
  TapNamed("speedBtn");
  EXPECT_EQ(SpeedLabel(), "x1");
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(SettingData::FightSpeed(), 1);
  Frames(3);
  EXPECT_EQ(SpeedEvents(folder_), std::vector<int>{1});
}

}  // namespace
