// One placed unit: its kind, 0-based level and cell. Level layouts and the saved army are lists of
// it.
#pragma once

#include <cstdint>

#include "board/monster_type.h"
#include "engine/core/math.h"

class PlacedUnit;

struct MonsterIngameData {
  MonsterType type = MonsterType::Melee;
  std::int32_t level = 0;
  engine::Vector2Int xzPos{0, 0};

  // An independent copy: moving the unit later does not change it.
  static MonsterIngameData FromMonster(const PlacedUnit& monster);

  bool operator==(const MonsterIngameData&) const = default;
};
