// What one rig of a ranged hero adds: the projectiles of its normal attack and of its skill, and
// the node they leave from.
#pragma once

#include "engine/core/object_template.h"

namespace engine {
class GameObject;
}

struct RangedHeroCustomData {
  engine::ObjectTemplate bulletTemplate;
  engine::ObjectTemplate specialBulletTemplate;
  engine::GameObject* bulletStartPos = nullptr;
};
