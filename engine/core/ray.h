// A half-line from an origin along a unit direction.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
