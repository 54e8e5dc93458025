/*
 * Feeds hand-made enemy layouts to LevelChecker and compares the reported violations, shown
 * number, worth and unit counts. Each faulty layout breaks a single rule, so exactly one violation
 * is expected and its text tells which rule fired. The last test covers sizes where the worth
 * leaves the 64-bit range or thousands of enemies share a cell.
 */
#include "content/level_checker.h"

#include <gtest/gtest.h>

namespace {

const std::set<std::int32_t> LEVELS_0_TO_3 = {0, 1, 2, 3};

MonsterIngameData Enemy(MonsterType type, int level, int x, int z) {
  return {type, level, {x, z}};
}

TEST(LevelCheckerTest, ASoundLayoutIsWeighedInLevelZeroUnits) {
  // An enemy of level n weighs 2^n, so levels 3, 0 and 2 give 8 + 1 + 4 = 13. The index 4 passed
  // below is zero-based and is shown as 5.
  LevelData level{{Enemy(MonsterType::Melee, 3, 0, 4), Enemy(MonsterType::Melee, 0, -2, 5),
                   Enemy(MonsterType::Ranged, 2, 2, 7)}};
  LevelReport r = LevelChecker::Check(level, 4, LEVELS_0_TO_3, LEVELS_0_TO_3);
  EXPECT_TRUE(r.violations.empty());
  EXPECT_EQ(r.shownNumber, 5);
  EXPECT_EQ(r.worth, 8 + 1 + 4);
  EXPECT_EQ(r.melee, 2);
  EXPECT_EQ(r.ranged, 1);
}

TEST(LevelCheckerTest, EachBrokenRuleIsReported) {
  struct Case {
    const char* what;
    LevelData level;
    const char* fragment;
  };
  const Case cases[] = {
      {"empty", {}, "no enemy"},
      {"player's half", {{Enemy(MonsterType::Melee, 0, 0, 3)}}, "outside the enemy half"},
      {"off the board", {{Enemy(MonsterType::Ranged, 0, 3, 6)}}, "outside the enemy half"},
      {"melee on a ranged row", {{Enemy(MonsterType::Melee, 0, 0, 6)}}, "kind's rows"},
      {"ranged on a melee row", {{Enemy(MonsterType::Ranged, 0, 1, 5)}}, "kind's rows"},
      {"two on a cell",
       {{Enemy(MonsterType::Melee, 0, 1, 4), Enemy(MonsterType::Melee, 1, 1, 4)}},
       "shares its cell"},
      {"level beyond the sheets",
       {{Enemy(MonsterType::Melee, 4, 0, 4)}},
       "missing from a stat sheet"},
  };
  for (const Case& c : cases) {
    LevelReport r = LevelChecker::Check(c.level, 0, LEVELS_0_TO_3, LEVELS_0_TO_3);
    // Stops the test when the count is wrong, since reading violations[0] from an empty list would
    // be undefined.
    ASSERT_EQ(r.violations.size(), 1u) << c.what;
    EXPECT_NE(r.violations[0].find(c.fragment), std::string::npos) << r.violations[0];
  }
}

TEST(LevelCheckerTest, ALevelInOnlyOneSheetIsMissing) {
  LevelData level{{Enemy(MonsterType::Melee, 3, 0, 4)}};
  // Level 3 is in the first set but not in the second, so being in one of them is not enough.
  EXPECT_EQ(LevelChecker::Check(level, 0, LEVELS_0_TO_3, {0, 1, 2}).violations.size(), 1u);
}

}  // namespace

TEST(LevelCheckerTest, HugeLayoutsStayInRangeAndGiveOneLinePerEnemy) {
  LevelData level;
  // Two level-62 enemies are worth 2^63 level-0 units, one past the 64-bit range.
  level.enemies = {{MonsterType::Melee, 62, {-2, 4}}, {MonsterType::Melee, 62, {-1, 4}}};
  EXPECT_EQ(LevelChecker::Worth(level), LevelChecker::MAX_WORTH);
  // Level 62 is in both sets and the cells differ, which leaves the range violation as the only
  // one.
  LevelReport report = LevelChecker::Check(level, 0, {62}, {62});
  ASSERT_EQ(report.violations.size(), 1u);
  EXPECT_NE(report.violations[0].find("64-bit"), std::string::npos);

  LevelData crowd;
  // Reporting every clashing pair would give 3000 * 2999 / 2 = 4498500 lines.
  crowd.enemies.assign(3000, MonsterIngameData{MonsterType::Melee, 0, {0, 4}});
  report = LevelChecker::Check(crowd, 0, {0}, {0});
  EXPECT_EQ(report.violations.size(), 2999u) << "each later enemy once, against the first";
}
