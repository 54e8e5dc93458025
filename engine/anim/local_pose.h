// The local position, rotation and scale of one node, and the blend of two of them: the step
// between sampling clips and writing transforms.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct LocalPose {
  Vector3 position{0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1};

  // weight 0 gives a, 1 gives b; rotations the shortest way.
  static LocalPose Blend(const LocalPose& a, const LocalPose& b, float weight);
};

}  // namespace engine
