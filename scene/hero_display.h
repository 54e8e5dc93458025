// The display hero of the menus (the hero cards and the new-unit popup): both rigs of a kind,
// each with its model, state machine and rig component, and no unit, so it never fights. The
// caller finds the rigs with GetComponentsInChildren<HeroActionController>(true), in rig order.
#pragma once

#include "board/monster_type.h"
#include "engine/core/game_object.h"

class HeroDisplay {
 public:
  // A holder named "Melee" or "Ranged" under parent, its rigs all showing, facing +z.
  static engine::GameObject* Build(MonsterType type, engine::GameObject* parent);
};
