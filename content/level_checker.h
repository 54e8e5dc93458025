// Checks level layouts against what the game takes on trust: every enemy on a cell of its kind's
// rows in the enemy half, no two on one cell, at least one enemy, and every enemy level present in
// both stat sheets. It also weighs each layout in level-0 units, the currency of the economy.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "content/level_resource.h"

struct LevelReport {
  int shownNumber = 0;  // level index + 1
  int melee = 0;
  int ranged = 0;
  std::int64_t worth = 0;
  std::vector<std::string> violations;
};

class LevelChecker {
 public:
  static constexpr std::int64_t MAX_WORTH = INT64_MAX;

  // A level-L unit is made of 2^L level-0 units, so this is what the layout would cost to buy;
  // MAX_WORTH when the sum passes the 64-bit range.
  static std::int64_t Worth(const LevelData& level);

  static LevelReport Check(const LevelData& level, int levelIndex,
                           const std::set<std::int32_t>& meleeLevels,
                           const std::set<std::int32_t>& rangedLevels);
  static std::vector<LevelReport> Check(const LevelResource& resource,
                                        const std::set<std::int32_t>& meleeLevels,
                                        const std::set<std::int32_t>& rangedLevels);
};
