// Set-ups that must leave every fight with an end and every cell with at most one unit, whatever
// the saved army or the layout holds, and a merge at the top level that is an ordinary refusal.
#include <algorithm>
#include <limits>
#include <set>

#include "engine/platform/log.h"
#include "game_fixture.h"

namespace {

using engine::LogLevel;
using engine::Vector2Int;

constexpr MonsterType M = MonsterType::Melee;
constexpr MonsterType R = MonsterType::Ranged;

// Error lines other than the time fetch's, which the closed port of the fixture always fails.
int GameErrors(const engine::LogCapture& log) {
  int n = 0;
  for (const auto& line : log.Lines()) {
    n +=
        line.level == LogLevel::Error && line.text.find("GetTimeFromInternet") == std::string::npos;
  }
  return n;
}

int LinesWith(const engine::LogCapture& log, const std::string& fragment) {
  int n = 0;
  for (const auto& line : log.Lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}

std::vector<MonsterIngameData> AsSaved(const std::vector<GameFixture::Placed>& board) {
  std::vector<MonsterIngameData> army;
  for (const GameFixture::Placed& p : board) army.push_back({p.type, p.level, p.cell});
  return army;
}

struct ArmyCase {
  const char* name;
  std::vector<MonsterIngameData> saved;
  std::multiset<int> levels;  // the levels played, in any order
  int stillOnTheirCells;      // saved units that keep their own cell
  int outOfRange;             // records whose level the sheets do not hold
};

void PrintTo(const ArmyCase& c, std::ostream* os) {
  *os << c.name;
}

class SavedArmySetUpTest : public GameFixture, public testing::WithParamInterface<ArmyCase> {};

TEST_P(SavedArmySetUpTest, EveryUnitGetsACellOfItsOwnAtAPlayableLevelAndTheSaveAgrees) {
  const ArmyCase& c = GetParam();
  SaveProfile(Profile(100, c.saved));
  engine::LogCapture log;
  Start();

  const std::vector<Placed> board = PlayerBoard();
  std::set<std::pair<int, int>> cells;
  std::multiset<int> levels;
  int kept = 0;
  for (const Placed& p : board) {
    EXPECT_TRUE(Cell::InMyRange(p.cell)) << p.cell.x << "," << p.cell.y;
    EXPECT_TRUE(cells.emplace(p.cell.x, p.cell.y).second)
        << "two units on " << p.cell.x << "," << p.cell.y;
    levels.insert(p.level);
    kept += std::any_of(c.saved.begin(), c.saved.end(), [&](const MonsterIngameData& s) {
      return s.xzPos == p.cell && s.type == p.type;
    });
  }
  EXPECT_EQ(levels, c.levels);
  EXPECT_GE(kept, c.stillOnTheirCells);
  EXPECT_EQ(UserData::Load().units, AsSaved(board)) << "the saved army says what the board shows";
  EXPECT_EQ(LinesWith(log, "has no stats"), c.outOfRange);

  // Set up again (a lost fight, a restart): nothing left to mend, nothing logged again.
  log.Clear();
  game().RetryLevel();
  ASSERT_TRUE(StepUntil([this] { return game().LevelReady(); }, 5));
  EXPECT_EQ(PlayerBoard(), board);
  EXPECT_EQ(LinesWith(log, "has no stats"), 0);
  EXPECT_EQ(GameErrors(log), 0);
}

const std::vector<MonsterIngameData> TWENTY_ONE_ON_ONE_CELL(21, {M, 0, {0, 3}});
const std::vector<int> TWENTY_ZEROS(20, 0);
const std::multiset<int> TWENTY_NOVICES(TWENTY_ZEROS.begin(), TWENTY_ZEROS.end());

INSTANTIATE_TEST_SUITE_P(
    Armies, SavedArmySetUpTest,
    testing::Values(
        ArmyCase{
            "TwoOnTheEnemyHalf", {{M, 0, {0, 5}}, {R, 1, {1, 6}}, {M, 2, {2, 0}}}, {0, 1, 2}, 1, 0},
        ArmyCase{
            "OffTheBoard", {{M, 0, {7, 0}}, {R, 0, {0, -1}}, {M, 1, {-3, 2}}}, {0, 0, 1}, 0, 0},
        ArmyCase{
            "ThreeOnOneCell", {{M, 0, {0, 3}}, {M, 0, {0, 3}}, {R, 3, {0, 3}}}, {0, 0, 3}, 1, 0},
        ArmyCase{"LevelsTheSheetsDoNotHold",
                 {{M, 30, {0, 3}}, {R, -1, {1, 3}}, {M, std::numeric_limits<int>::min(), {2, 3}}},
                 {13, 0, 0},
                 3,
                 3},
        ArmyCase{"MoreThanTheHalfHolds", TWENTY_ONE_ON_ONE_CELL, TWENTY_NOVICES, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class FightEndTest : public GameFixture {
 protected:
  bool UntilEnd() {
    return StepUntil([this] { return game().Stage() == GameStage::End; }, 120);
  }
};

TEST_F(FightEndTest, AHeroSavedAtALevelWithoutStatsFightsAtTheTopLevelAndTheFightEnds) {
  SaveProfile(Profile(100, {{M, 30, {0, 3}}}, 1));
  Start();
  ASSERT_EQ(PlayerBoard().size(), 1u);
  EXPECT_EQ(PlayerBoard()[0].level, 13);
  Tap(ui().startFightBtn);
  EXPECT_TRUE(UntilEnd()) << "the fight never ended";
}

TEST_F(FightEndTest, AnEnemyOfALevelWithoutStatsIsLoggedOnceAndPlayedAtTheNearestLevel) {
  SaveProfile(Profile(100, {{M, 0, {0, 3}}}, 1));
  engine::LogCapture log;
  Start([](GameManager& g) { g.levelResource.levels[1].enemies = {{M, 99, {0, 4}}}; });
  std::vector<Placed> enemies;
  for (const Placed& p : Board()) {
    if (p.enemy) enemies.push_back(p);
  }
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_EQ(enemies[0].level, 13);
  EXPECT_EQ(LinesWith(log, "level 2: an enemy of level 99"), 1);
  Tap(ui().startFightBtn);
  EXPECT_TRUE(UntilEnd()) << "the fight never ended";
  EXPECT_EQ(LinesWith(log, "an enemy of level 99"), 1);
}

// Without an enemy there is no death to ask for the end: the fight must end as it starts, and it
// pays its win reward even where the balance is at the top of its range.
TEST_F(FightEndTest, ALayoutWithoutEnemiesIsLoggedAndItsFightEndsAtOnceInAWin) {
  const std::int64_t nearTop = std::numeric_limits<std::int64_t>::max() - 10;
  SaveProfile(Profile(nearTop, {{M, 0, {0, 3}}}, 1));
  engine::LogCapture log;
  Start([](GameManager& g) { g.levelResource.levels[1].enemies.clear(); });
  EXPECT_TRUE(log.Contains("level 2 has no enemy"));
  Tap(ui().startFightBtn);
  Frames(2);
  EXPECT_EQ(game().Stage(), GameStage::End);
  const UserData profile = UserData::Load();
  EXPECT_EQ(profile.coin, std::numeric_limits<std::int64_t>::max()) << "the reward wrapped";
  ASSERT_TRUE(StepUntil([this] { return game().Level() == 3; }, 10)) << "a win leads on";
}

TEST_F(FightEndTest, MergingTwoHeroesOfTheTopLevelIsRefusedWithoutAnError) {
  SaveProfile(Profile(100, {{M, 13, {0, 3}}, {M, 13, {1, 3}}}, 1));
  Start();
  engine::LogCapture log;
  Drag({0, 3}, {1, 3});
  Frames(2);
  EXPECT_TRUE(log.Contains("Max level"));
  EXPECT_EQ(GameErrors(log), 0);
  const std::vector<Placed> board = PlayerBoard();
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0].level, 13);
  EXPECT_EQ(board[1].level, 13);
}

}  // namespace
