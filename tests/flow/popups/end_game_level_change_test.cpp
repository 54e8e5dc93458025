// The level change behind the end-of-level popup in the whole game: it runs once per popup,
// also when the player closes the popup before its timer (0.3 s after the panel is shown) fires,
// and the bat follows every loss and every win into a level that is a multiple of 3.
#include <gtest/gtest.h>

#include "battle/monster.h"
#include "flow/end_game_popup.h"
#include "flow/game_stage.h"
#include "tests/flow/popups/popups_fixture.h"

namespace {

struct LevelEndCase {
  const char* name;
  int levelIndex;  // saved before the start
  bool win;
  double closeAfter;  // seconds after the bottom bar came back (the popup's timer starts then)
  int levelAfter;     // GameManager's 1-based level once closed
  bool bat;
  friend void PrintTo(const LevelEndCase& c, std::ostream* os) { *os << c.name; }
};

class EndGameLevelChange : public PopupsTest, public ::testing::WithParamInterface<LevelEndCase> {
 protected:
  // Ends the fight by taking every unit of the losing side down.
  static void EndFight(bool win) {
    std::vector<Monster*> losers;
    for (Monster* unit : Monster::All()) {
      if (unit->IsEnemy() == win && unit->Hp() > 0) losers.push_back(unit);
    }
    for (Monster* unit : losers) unit->TakeDamage(std::numeric_limits<std::int32_t>::max());
  }
};

TEST_P(EndGameLevelChange, RunsOnceHoweverQuicklyThePopupCloses) {
  const LevelEndCase& c = GetParam();
  SaveProfile(0, {{MonsterType::Melee, 0, {0, 3}}, {MonsterType::Melee, 0, {1, 3}}}, 0,
              c.levelIndex);
  BuildGame();
  Seconds(1);
  GameManager& game = *GameManager::I();
  ASSERT_EQ(game.Level(), c.levelIndex + 1);
  Press("startFightBtn");
  ASSERT_FALSE(Active("bot"));
  Seconds(0.1);
  EndFight(c.win);
  ASSERT_EQ(game.Stage(), GameStage::End);
  ASSERT_TRUE(Until([this] { return Active("endGamePopup"); }, 4));
  // The bottom bar comes back at the moment the level change is scheduled.
  ASSERT_TRUE(Until([this] { return Active("bot"); }, 4));
  EndGamePopup& popup = *built.endGamePopup;
  EXPECT_TRUE(popup.LevelChangePending());
  Seconds(c.closeAfter);
  popup.Hide();

  EXPECT_FALSE(Active("endGamePopup"));
  EXPECT_FALSE(popup.LevelChangePending());
  Seconds(1);
  EXPECT_EQ(game.Stage(), GameStage::Prepare);
  EXPECT_EQ(game.Level(), c.levelAfter);
  EXPECT_EQ(UserData::Load().level, c.levelAfter - 1);
  EXPECT_EQ(Active("battyGO"), c.bat);
  // Nothing left to fire later.
  Seconds(1);
  EXPECT_EQ(game.Level(), c.levelAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Close, EndGameLevelChange,
    ::testing::Values(LevelEndCase{"WinIntoLevel3ClosedAtOnce", 1, true, 0, 3, true},
                      LevelEndCase{"WinIntoLevel3ClosedLater", 1, true, 0.6, 3, true},
                      LevelEndCase{"WinIntoLevel4NoBat", 2, true, 0.1, 4, false},
                      LevelEndCase{"LossClosedAtOnce", 2, false, 0, 3, true},
                      LevelEndCase{"LossClosedLater", 3, false, 0.6, 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
