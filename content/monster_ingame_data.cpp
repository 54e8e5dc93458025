/*
 * Builds a unit's record, converting its world position to a cell once, at the call.
 */
#include "content/monster_ingame_data.h"

#include "board/cell.h"

MonsterIngameData MonsterIngameData::FromMonster(MonsterType type, std::int32_t level,
                                                 const engine::Vector3& worldPosition) {
  return {type, level, Cell::ToXZCellPos(worldPosition)};
}
