// A visual effect to take from the effect pool: the object tree to build, and the world height and
// rotation the effect is authored with (callers place it at x, position.y, z with `rotation`).
#pragma once

#include "engine/core/math.h"
#include "engine/core/object_template.h"

namespace engine {

struct EffectTemplate {
  ObjectTemplate object;
  Vector3 position{0.0f};
  Quaternion rotation{1, 0, 0, 0};

  // An effect slot left empty (a projectile without destroyFx) has no builder.
  bool IsSet() const { return static_cast<bool>(object.build); }
};

}  // namespace engine
