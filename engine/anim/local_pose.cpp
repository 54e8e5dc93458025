#include "engine/anim/local_pose.h"

#include <algorithm>

namespace engine {

LocalPose LocalPose::Blend(const LocalPose& a, const LocalPose& b, float weight) {
  const float w = std::clamp(weight, 0.0f, 1.0f);
  LocalPose out;
  out.position = glm::mix(a.position, b.position, w);
  out.scale = glm::mix(a.scale, b.scale, w);
  // glm::slerp takes the shortest way (it flips b when the dot product is negative).
  out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, w));
  return out;
}

}  // namespace engine
