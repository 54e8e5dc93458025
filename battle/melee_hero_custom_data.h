// What one rig of a melee hero adds: the trails on its weapons and whether its skill hits an area.
#pragma once

#include <vector>

namespace engine {
class TrailRenderer;
}

struct MeleeHeroCustomData {
  std::vector<engine::TrailRenderer*> swordTrails;
  bool isAoeDamage = false;
};
