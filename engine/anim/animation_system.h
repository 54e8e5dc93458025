// The per-world pass that steps every animator in the frame's animation phase, in wake order. The
// world's system of this type (World::System): made the first time an animator wakes in a world,
// destroyed with that world.
#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Animator;
class World;

class AnimationSystem {
 public:
  explicit AnimationSystem(World& world);
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  static void Register(World& world, Animator& animator);
  // Whether that world already runs the pass (tests of the lazy registration).
  static bool IsRegistered(const World& world);

 private:
  void Run();

  std::vector<Ref<Animator>> animators_;  // wake order
};

}  // namespace engine
