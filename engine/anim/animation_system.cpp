/*
 * Register fetches the world's system and appends the animator to its list; Run then steps that
 * list once per animation phase, inside the window in which animators share clip samples.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/guard.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) {
  world.AddSystem(World::Phase::Animation, [this] { Run(); });
}

void AnimationSystem::Register(World& world, Animator& animator) {
  world.System<AnimationSystem>().animators_.emplace_back(&animator);
}

bool AnimationSystem::IsRegistered(const World& world) {
  return world.FindSystem<AnimationSystem>() != nullptr;
}

void AnimationSystem::Run() {
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  // By index: an event handler may wake new animators, which join from the next frame.
  const std::size_t n = animators_.size();
  Animator::BeginSharedSampling();
  for (std::size_t i = 0; i < n; ++i) {
    // Copied out as a plain pointer, since a registration during Step may move the vector's
    // storage.
    Animator* a = animators_[i].Get();
    if (!a) continue;
    Guarded("animation", a, [&] { a->Step(a->useUnscaledTime ? unscaled : scaled); });
  }
  Animator::EndSharedSampling();
  // Dead entries are dropped only after the loop, so no index shifts while it runs.
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace engine
