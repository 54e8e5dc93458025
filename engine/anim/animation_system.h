// The per-world pass that steps every animator in the frame's animation phase. It registers itself
// with a world the first time an animator wakes there, and forgets the world when the world drops
// its systems (on the world's destruction), so a new world at the same address registers again.
#pragma once

#include "engine/core/ref.h"

namespace engine {

class Animator;
class World;

class AnimationSystem {
 public:
  static void Register(World& world, Animator& animator);
  // Whether that world already runs the pass (tests of the lazy registration).
  static bool IsRegistered(const World& world);
};

}  // namespace engine
