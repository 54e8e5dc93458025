#include "content/monster_ingame_data.h"

#include "board/placed_unit.h"

MonsterIngameData MonsterIngameData::FromMonster(const PlacedUnit& monster) {
  return {monster.Type(), monster.Level(), monster.XZCellPos()};
}
