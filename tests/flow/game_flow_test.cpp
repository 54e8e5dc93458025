/*
 * Plays the level cycle of the real scene: first start, purchases, choice of layout and map,
 * set-up, and the end of a fight with its reward and events. Most tests save a profile, call
 * Start, act through game() or ui(), then compare the board, the labels and the reloaded profile.
 * The profile must be saved before Start, because the first frame sets the level up from it.
 * Designer fields such as the layouts are replaced in Start's callback, before that frame runs.
 */
#include <algorithm>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/fx/effect_pool.h"
#include "engine/fx/particle_system.h"
#include "engine/platform/log.h"
#include "flow/end_game_popup.h"
#include "framework/utils.h"
#include "game_fixture.h"

namespace {

using engine::Vector2Int;
using Kind = MonsterType;

// The player's front row is y = 3; the enemy's front row, y = 4, faces it.
constexpr MonsterIngameData MELEE0{Kind::Melee, 0, {0, 3}};

// One layout per level, each a single level-0 melee enemy in the middle of the enemy front row.
LevelResource Layouts(int count) {
  LevelResource layouts;
  for (int i = 0; i < count; ++i) layouts.levels.push_back({{{Kind::Melee, 0, {0, 4}}}});
  return layouts;
}

// Gives the index of the active map, or -1 when none is active. With two active maps the
// expectation fails, but the loop goes on and returns the later one.
int ShownMap(const GameManager& game) {
  int shown = -1;
  for (std::size_t i = 0; i < game.maps.size(); ++i) {
    if (game.maps[i]->activeSelf()) {
      EXPECT_EQ(shown, -1) << "two maps shown";
      shown = static_cast<int>(i);
    }
  }
  return shown;
}

class GameFlowTest : public GameFixture {};

TEST_F(GameFlowTest, FirstStartGivesOneMeleeUnitAndExactly1000CoinsAndSavesThem) {
  // The odd balance and the empty army tell replacing from adding: 1000 coins put on top of the
  // old 77 would read 1077.
  UserData old = Profile(77, {});
  old.level = 0;
  SaveProfile(old);
  Start();

  EXPECT_EQ(game().Stage(), GameStage::Prepare);
  EXPECT_EQ(TextOf(ui().levelText), "LEVEL 1");
  UserData saved = UserData::Load();
  EXPECT_EQ(saved.coin, 1000);
  EXPECT_EQ(saved.units, std::vector<MonsterIngameData>{MELEE0});
  // The layout's enemies come first, then the saved army.
  std::vector<Placed> expected;
  // Expected enemies are read from the shipped layout, so a change to level 1's design does not
  // break this test.
  for (const MonsterIngameData& e : game().levelResource.levels[0].enemies) {
    expected.push_back({e.type, e.level, e.xzPos, true});
  }
  expected.push_back({Kind::Melee, 0, {0, 3}, false});
  EXPECT_EQ(Board(), expected);
}

TEST_F(GameFlowTest, BoughtUnitsTakeTheFirstFreeCellMeleeFromTheFrontRangedFromTheBack) {
  SaveProfile(Profile(1'000'000, {MELEE0}, 1));
  Start();
  // Meleee fills row 3 from x = -2, skipping the taken (0, 3); ranged fills row 0 from x = 2.
  const struct {
    Kind kind;
    Vector2Int cell;
  } purchases[] = {{Kind::Melee, {-2, 3}}, {Kind::Melee, {-1, 3}}, {Kind::Ranged, {2, 0}},
                   {Kind::Melee, {1, 3}},  {Kind::Ranged, {1, 0}}, {Kind::Melee, {2, 3}},
                   {Kind::Melee, {-2, 2}}};
  // Grows in the order of purchase, since the saved units are compared as an ordered list.
  std::vector<MonsterIngameData> army{MELEE0};
  for (const auto& purchase : purchases) {
    const UserData before = UserData::Load();
    // The price is asked of the profile as it was before the click; the profile after it holds one
    // more unit and may answer differently.
    const std::int64_t price = before.CalCost(purchase.kind);
    const int pooled = engine::EffectPool::Find("VFXPool")->ActiveCount();
    purchase.kind == Kind::Melee ? ui().OnMeleeClick() : ui().OnRangedClick();
    // A new unit joins the end of the list. This and the checks below run before the next frame,
    // so the click itself must place, charge, save and start the effect.
    Placed bought = Board().back();
    EXPECT_EQ(bought, (Placed{purchase.kind, 0, purchase.cell, false}));
    army.push_back({purchase.kind, 0, purchase.cell});
    const UserData after = UserData::Load();
    EXPECT_EQ(after.units, army);
    EXPECT_EQ(after.coin, before.coin - price);
    EXPECT_EQ(engine::EffectPool::Find("VFXPool")->ActiveCount(), pooled + 1);
    EXPECT_EQ(TextOf(ui().coinText), Kandor::Utils::NumberToKMB(after.coin));
    Frames(1);
  }
  // The bought unit grows in from a fifth of its size.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(Monster::All().back()->transform().localScale().x, 1.0f);
}

TEST_F(GameFlowTest, WithTheWholeHalfTakenABuyChangesNothing) {
  std::vector<MonsterIngameData> army;
  // Fills each of the 20 player cells: five columns, x from -2 to 2, by four rows, y from 0 to 3.
  for (Vector2Int cell : Cell::AllMyPos()) army.push_back({Kind::Ranged, 0, cell});
  SaveProfile(Profile(1'000'000, army, 1));
  Start();
  const std::size_t units = Monster::All().size();
  const int pooled = engine::EffectPool::Find("VFXPool")->ActiveCount();
  // The direct call shows that a spawn without a free cell yields null; the two clicks then take
  // the purchase path, which must neither charge coins nor start an effect.
  EXPECT_EQ(game().SpawnMonster(Kind::Melee, 0), nullptr);
  ui().OnMeleeClick();
  ui().OnRangedClick();
  EXPECT_EQ(Monster::All().size(), units);
  EXPECT_EQ(engine::EffectPool::Find("VFXPool")->ActiveCount(), pooled);
  EXPECT_EQ(UserData::Load().coin, 1'000'000);
  EXPECT_EQ(UserData::Load().units.size(), 20u);
  EXPECT_EQ(TextOf(ui().coinText), Kandor::Utils::NumberToKMB(1'000'000));
}

TEST(MapIndexTest, TheMapChangesEveryThreeLevelsAndCycles) {
  // The expected values follow levelIndex / 3 % maps in whole numbers: 5 / 3 = 1 gives map 1 of
  // two, 12 / 3 = 4 gives map 1 of three but map 0 of two, and a single map is always 0.
  const struct {
    int levelIndex, maps, shown;
  } cases[] = {{0, 2, 0},  {2, 2, 0},  {3, 2, 1}, {5, 2, 1}, {6, 2, 0}, {8, 2, 0},
               {12, 3, 1}, {12, 2, 0}, {9, 3, 0}, {0, 1, 0}, {30, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(GameManager::MapIndexFor(c.levelIndex, c.maps), c.shown)
        << "level index " << c.levelIndex << " of " << c.maps << " maps";
  }
}

TEST_F(GameFlowTest, ASavedIndexPastTheLastLayoutPlaysTheLastOneOnTheMapOfTheSavedIndex) {
  SaveProfile(Profile(1000, {MELEE0}, 12));
  Start([](GameManager& game) {
    game.levelResource = Layouts(10);
    // The last layout is made unlike the others, so the board shows which one was played.
    game.levelResource.levels[9].enemies = {{Kind::Ranged, 2, {1, 6}}};
  });
  EXPECT_EQ(TextOf(ui().levelText), "LEVEL 10");
  EXPECT_EQ(game().Level(), 10);
  EXPECT_EQ(Board().front(), (Placed{Kind::Ranged, 2, {1, 6}, true}));
  ASSERT_GE(game().maps.size(), 3u);
  // With three maps the saved index 12 gives map 1, while the played index 9 would give map 0, so
  // the check tells the two apart.
  EXPECT_EQ(ShownMap(game()), GameManager::MapIndexFor(12, static_cast<int>(game().maps.size())));
  EXPECT_EQ(UserData::Load().level, 12) << "only the controller's copy is lowered";
}

TEST_F(GameFlowTest, ThePlayedMapFollowsTheLevelAcrossNextLevel) {
  // Index 2 is the last one on the first map, so a single step crosses to the next.
  SaveProfile(Profile(1000, {MELEE0}, 2));
  Start([](GameManager& game) { game.levelResource = Layouts(10); });
  const int maps = static_cast<int>(game().maps.size());
  ASSERT_GE(maps, 3);
  EXPECT_EQ(ShownMap(game()), 0);
  game().NextLevel();  // index 3
  EXPECT_EQ(ShownMap(game()), 1 % maps);
  EXPECT_EQ(UserData::Load().level, 3);
}

TEST_F(GameFlowTest, ASavedUnitOnTheEnemyHalfIsLoggedAndPlacedOnTheFirstCellNoRecordNames) {
  const std::vector<MonsterIngameData> army{
      {Kind::Melee, 1, {1, 5}}, {Kind::Ranged, 0, {2, 0}}, {Kind::Melee, 0, {1, 0}}};
  SaveProfile(Profile(1000, army, 1));
  engine::LogCapture log;
  Start([](GameManager& game) { game.levelResource = Layouts(3); });
  int errors = 0;
  // The capture begins before Start because the line is written during set-up. Each matching line
  // adds one, so a repeated message fails the test too.
  for (const auto& line : log.Lines()) {
    errors += line.level == engine::LogLevel::Error && line.text == "Spawn hero on Enemy zone";
  }
  EXPECT_EQ(errors, 1);
  // (2, 0) and (1, 0) are named by records, so the next cell of the order is (0, 0).
  EXPECT_EQ(PlayerBoard(), (std::vector<Placed>{{Kind::Melee, 1, {0, 0}, false},
                                                {Kind::Ranged, 0, {2, 0}, false},
                                                {Kind::Melee, 0, {1, 0}, false}}));
  // Saved as placed, so the saved army says what the board shows.
  EXPECT_EQ(UserData::Load().units,
            (std::vector<MonsterIngameData>{
                {Kind::Melee, 1, {0, 0}}, {Kind::Ranged, 0, {2, 0}}, {Kind::Melee, 0, {1, 0}}}));
}

TEST_F(GameFlowTest, ALevelSetUpAfterStartSpreadsOverOneFramePerStep) {
  SaveProfile(Profile(1000, {MELEE0, {Kind::Ranged, 0, {2, 0}}}, 1));
  Start([](GameManager& game) { game.levelResource = Layouts(3); });
  // The first set-up is complete within Start's single frame, unlike the retry below.
  ASSERT_EQ(Monster::All().size(), 3u);
  game().RetryLevel();
  EXPECT_EQ(game().Stage(), GameStage::Prepare);
  // A pause after the profile check, then one per unit removed (3), per enemy placed (1) and per
  // saved unit placed (2).
  const std::size_t unitsAfterFrame[] = {2, 1, 0, 1, 2, 3, 3};
  // Frames 1 to 3 remove the old units, frame 4 places the enemy, frames 5 and 6 the saved pair,
  // and frame 7 shows that nothing more is added.
  for (std::size_t frame = 0; frame < std::size(unitsAfterFrame); ++frame) {
    Frames(1);
    EXPECT_EQ(Monster::All().size(), unitsAfterFrame[frame]) << "after frame " << frame + 1;
  }
  EXPECT_EQ(Board().size(), 3u);
}

// Ends the fight the hard way: every unit of the losing side takes a blow it cannot survive.
void DefeatSide(bool enemies) {
  // Loops over a copy, so the iterators stay valid even if a blow changes the list of units.
  for (Monster* unit : std::vector<Monster*>(Monster::All())) {
    if (unit->IsEnemy() == enemies) unit->TakeDamage(1'000'000'000);
  }
}

struct EndCase {
  const char* name;
  bool playerWins;
  // Seconds from the end of the fight to the feedback of its result.
  double feedbackAt;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class EndOfLevelTest : public GameFixture, public testing::WithParamInterface<EndCase> {};

TEST_P(EndOfLevelTest, RewardAtOnceFeedbackAndPopupLaterAndNoSecondEnd) {
  SaveProfile(Profile(1000, {MELEE0}, 0));
  Start();
  ui().StartFight();
  ASSERT_EQ(game().Stage(), GameStage::Fight);
  const UserData before = UserData::Load();
  // The flag names the side that falls: true defeats the enemies, which is a win for the player.
  DefeatSide(GetParam().playerWins);
  ASSERT_TRUE(StepUntil([this] { return game().Stage() == GameStage::End; }, 5));
  const float endedAt = engine::Time::time();
  EXPECT_EQ(UserData::Load().coin, before.coin + before.GetReward(GetParam().playerWins));
  EXPECT_EQ(TextOf(ui().coinText), Kandor::Utils::NumberToKMB(before.coin))
      << "the label waits for the popup";

  engine::ParticleSystem* winFx = game().winFx.Get();
  ASSERT_NE(winFx, nullptr);
  // The condition never holds, so this simply steps frames until 0.05 s before the feedback is
  // due. The 0.1 s that follows ends 0.05 s after it: for a win, the effect is off at 0.95 s and
  // alive at 1.05 s.
  StepUntil([] { return false; }, GetParam().feedbackAt - 0.05);
  EXPECT_FALSE(winFx->IsAlive());
  Seconds(0.1);
  EXPECT_EQ(winFx->IsAlive(), GetParam().playerWins);

  engine::GameObject* popup = &ui().endGamePopup->gameObject();
  // The result needs no check of its own: if the popup never opened, the clock would be far past
  // the two seconds expected next.
  StepUntil([popup] { return Shown(popup); }, 3);
  EXPECT_NEAR(engine::Time::time() - endedAt, 2.0, 0.05);
  EXPECT_EQ(ui().endGamePopup->IsWin(), GetParam().playerWins);
  EXPECT_EQ(TextOf(ui().coinText), Kandor::Utils::NumberToKMB(UserData::Cache().coin));

  // Another death, or a call, after the end pays and opens nothing more.
  const std::int64_t coin = UserData::Load().coin;
  // Now the winning side falls as well. The three seconds outlast the popup's two-second wait, so
  // a late second payment would show in the balance.
  DefeatSide(!GetParam().playerWins);
  game().CheckEndgame();
  Seconds(3);
  EXPECT_EQ(UserData::Load().coin, coin);
}

INSTANTIATE_TEST_SUITE_P(Results, EndOfLevelTest,
                         testing::Values(EndCase{"Win", true, 1.0}, EndCase{"Loss", false, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The win and lose events the local analytics provider has written so far, as "win 3 0".
std::vector<std::string> ResultEvents(const std::filesystem::path& folder) {
  std::vector<std::string> events;
  std::ifstream in(folder / "analytics.jsonl");
  std::string line;
  while (std::getline(in, line)) {
    // Parsing without exceptions turns a malformed line into a value that is not an object, which
    // the next check skips.
    auto json = nlohmann::json::parse(line, nullptr, false);
    if (!json.is_object() || !json.contains("params")) continue;
    const std::string name = json.value("name", "");
    if (name != "win" && name != "lose") continue;
    // A missing parameter becomes -1, so it shows up as a mismatch in the comparison.
    events.push_back(fmt::format("{} {} {}", name, json["params"].value("level", -1),
                                 json["params"].value("adsCount", -1)));
  }
  return events;
}

TEST_F(GameFlowTest, WinAndLoseEventsAreLoggedFromLevelThreeOn) {
  // Indexes count from 0 and events from 1, so index 2 is logged as level 3; the second number is
  // the profile's adsCount.
  const struct {
    int levelIndex;
    bool win;
    std::vector<std::string> events;
  } cases[] = {{0, false, {}}, {1, true, {}}, {2, true, {"win 3 4"}}, {2, false, {"lose 3 4"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levelIndex);
    // Each round needs a new scene, a reset analytics manager and no old event file; otherwise
    // events of an earlier round could be counted again.
    world_.reset();
    AnalyticsManager::ResetForTests();
    std::filesystem::remove(folder_ / "analytics.jsonl");
    UserData profile = Profile(1000, {MELEE0}, c.levelIndex);
    profile.adsCount = 4;
    SaveProfile(profile);
    Start([](GameManager& game) { game.levelResource = Layouts(5); });
    Frames(3);  // the analytics dependency check answers
    game().StartFight();
    DefeatSide(c.win);
    ASSERT_TRUE(StepUntil([this] { return game().Stage() == GameStage::End; }, 5));
    Frames(3);  // queued events leave one a frame
    EXPECT_EQ(ResultEvents(folder_), c.events);
  }
}

}  // namespace
