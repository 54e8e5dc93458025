// One placed unit: its kind, 0-based level and cell. Level layouts and the saved army are lists of
// it.
#pragma once

#include <cstdint>

#include "board/monster_type.h"
#include "engine/core/math.h"

struct MonsterIngameData {
  MonsterType type = MonsterType::Melee;
  std::int32_t level = 0;
  engine::Vector2Int xzPos{0, 0};

  // The record of a unit standing at worldPosition: the cell under it, as an independent copy
  // (moving the unit later does not change it). The battle hands its unit's values down, so the
  // records never learn what a live unit is.
  static MonsterIngameData FromMonster(MonsterType type, std::int32_t level,
                                       const engine::Vector3& worldPosition);

  bool operator==(const MonsterIngameData&) const = default;
};
