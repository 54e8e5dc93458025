// One entry of the unit catalogue: a unit kind and the object template its units are made from.
// The kind is kept beside the template so that a lookup never has to build a unit to learn it; the
// template's name is the unit object's name, which also names its portrait files.
#pragma once

#include "board/monster_type.h"
#include "engine/core/object_template.h"

struct MonsterTemplate {
  MonsterType type = MonsterType::Melee;
  engine::ObjectTemplate unit;
};
