/*
 * Checks the mapping between world positions and board cells, the split of the board into two
 * halves and the ready lists of cells. A cell's y is its row along world z. Rows 0 to 3 sit at
 * their own z, while rows from 4 up sit one unit further out, which leaves a strip around z 4
 * between the sides. The functions are static and the tests share no setup.
 */
#include "board/cell.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using engine::Vector2Int;
using engine::Vector3;

struct WorldToCell {
  Vector3 world;
  Vector2Int cell;
};

TEST(CellTest, ToXZCellPosRoundsHalvesToEvenAndGivesTheGapToTheEnemyFrontRow) {
  // World z is rounded first, halves to even, then anything above 4 loses one for the gap: 5.49
  // becomes 5 and row 4, 5.5 becomes 6 and row 5, 6.5 also becomes 6 and row 5. A rounded 4 stays
  // row 4. Height plays no part, and values too large for an int stop at its limits.
  const WorldToCell cases[] = {
      {{0.5f, 0, 0.5f}, {0, 0}}, {{1.5f, 0, 1.5f}, {2, 2}},
      {{2.5f, 0, 1}, {2, 1}},    {{-0.5f, 0, 0}, {0, 0}},
      {{-1.5f, 0, 0}, {-2, 0}},  {{-2.5f, 0, 3}, {-2, 3}},
      {{0, 0, 2.6f}, {0, 3}},    {{0, 0, 3.49f}, {0, 3}},
      {{0, 0, 3.5f}, {0, 4}},    {{0, 0, 4.0f}, {0, 4}},
      {{0, 0, 4.5f}, {0, 4}},    {{0, 0, 5.0f}, {0, 4}},
      {{0, 0, 5.49f}, {0, 4}},   {{0, 0, 5.5f}, {0, 5}},
      {{0, 0, 6.5f}, {0, 5}},    {{0, 0, 8.0f}, {0, 7}},
      {{0, 9.0f, 1}, {0, 1}},    {{7.2f, 0, -3.3f}, {7, -3}},
      {{0, 0, -0.5f}, {0, 0}},   {{1e12f, 0, -1e12f}, {INT32_MAX, INT32_MIN}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cell::ToXZCellPos(c.world), c.cell)
        << "world (" << c.world.x << ", " << c.world.y << ", " << c.world.z << ")";
  }
}

TEST(CellTest, ToRealPosLeavesTheGapStripAndRoundTripsEveryCell) {
  EXPECT_EQ(Cell::ToRealPos({1, 3}), Vector3(1, 0, 3));
  EXPECT_EQ(Cell::ToRealPos({1, 4}), Vector3(1, 0, 5));
  EXPECT_EQ(Cell::ToRealPos({-2, 7}), Vector3(-2, 0, 8));
  for (int z = 0; z < Cell::HEIGHT; ++z) {
    for (int x = -2; x <= 2; ++x) {
      const Vector3 centre = Cell::ToRealPos({x, z});
      // A centre must lead back to its own cell, and snapping it must not move it.
      EXPECT_EQ(Cell::ToXZCellPos(centre), Vector2Int(x, z));
      EXPECT_EQ(Cell::ClampPos(centre), centre);
    }
  }
}

TEST(CellTest, ClampPosSnapsToTheNearestCentreWithoutBounds) {
  // 4.6 rounds to 5, which is row 4, whose centre is z 5; the height is dropped to 0.
  EXPECT_EQ(Cell::ClampPos({0.4f, 2.0f, 4.6f}), Vector3(0, 0, 5));
  EXPECT_EQ(Cell::ClampPos({7.2f, 0, -3.3f}), Vector3(7, 0, -3));
}

TEST(CellTest, RangeTestsSplitTheBoardIntoTwoHalves) {
  // Each pair holds the answers of InMyRange, then InEnemyRange. Rows 3 and 4 are the border, and
  // cells off the board belong to neither side.
  const std::pair<Vector2Int, std::pair<bool, bool>> cases[] = {
      {{0, 0}, {true, false}},   {{-2, 3}, {true, false}},  {{2, 3}, {true, false}},
      {{3, 0}, {false, false}},  {{0, -1}, {false, false}}, {{0, 4}, {false, true}},
      {{-2, 4}, {false, true}},  {{2, 7}, {false, true}},   {{0, 8}, {false, false}},
      {{-3, 5}, {false, false}},
  };
  for (const auto& [cell, expected] : cases) {
    EXPECT_EQ(Cell::InMyRange(cell), expected.first) << cell.x << "," << cell.y;
    EXPECT_EQ(Cell::InEnemyRange(cell), expected.second) << cell.x << "," << cell.y;
  }
}

TEST(CellTest, AllMyPosRunsRowByRowFromTheRightAndIsTheSameListEveryCall) {
  const auto& mine = Cell::AllMyPos();
  ASSERT_EQ(mine.size(), 20u);
  EXPECT_EQ(&mine, &Cell::AllMyPos());
  // Entry 7, for example, is x 2 - 2 = 0 in row 1.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(mine[i], Vector2Int(2 - i % 5, i / 5)) << i;
  EXPECT_EQ(mine.front(), Vector2Int(2, 0));
  EXPECT_EQ(mine.back(), Vector2Int(-2, 3));
}

TEST(CellTest, EnemyListsSplitMeleeRowsFromRangedRows) {
  const auto& melee = Cell::GetEnemyPos(MonsterType::Melee);
  const auto& ranged = Cell::GetEnemyPos(MonsterType::Ranged);
  ASSERT_EQ(melee.size(), 10u);
  ASSERT_EQ(ranged.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(melee[i], Vector2Int(2 - i % 5, 4 + i / 5)) << i;
    EXPECT_EQ(ranged[i], Vector2Int(2 - i % 5, 6 + i / 5)) << i;
  }
  EXPECT_EQ(&melee, &Cell::GetEnemyPos(MonsterType::Melee));
  // The set drops duplicates, so 20 + 10 + 10 entries fill the whole board only if no two lists
  // share a cell.
  std::set<std::pair<int, int>> all;
  for (const auto* list : {&Cell::AllMyPos(), &melee, &ranged}) {
    for (const auto& c : *list) all.insert({c.x, c.y});
  }
  EXPECT_EQ(all.size(), static_cast<size_t>(Cell::WIDTH * Cell::HEIGHT));
}

}  // namespace
