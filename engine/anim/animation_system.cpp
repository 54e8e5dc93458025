#include "engine/anim/animation_system.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/guard.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct Pass;
// Never freed: a world kept in a static may end after every other static.
std::map<const World*, Pass*>& Registry() {
  static auto* registry = new std::map<const World*, Pass*>();
  return *registry;
}

// Owned by the world's system list: it goes when the world goes.
struct Pass {
  const World* world = nullptr;
  std::vector<Ref<Animator>> animators;  // wake order

  ~Pass() { Registry().erase(world); }

  void Run() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // By index: an event handler may wake new animators, which join from the next frame.
    const std::size_t n = animators.size();
    Animator::BeginSharedSampling();
    for (std::size_t i = 0; i < n; ++i) {
      Animator* a = animators[i].Get();
      if (!a) continue;
      Guarded("animation", a, [&] { a->Step(a->useUnscaledTime ? unscaled : scaled); });
    }
    Animator::EndSharedSampling();
    std::erase_if(animators, [](const Ref<Animator>& r) { return !r; });
  }
};

}  // namespace

void AnimationSystem::Register(World& world, Animator& animator) {
  auto found = Registry().find(&world);
  Pass* pass = found == Registry().end() ? nullptr : found->second;
  if (!pass) {
    auto owned = std::make_shared<Pass>();
    owned->world = &world;
    pass = owned.get();
    Registry()[&world] = pass;
    world.AddSystem(World::Phase::Animation, [owned] { owned->Run(); });
  }
  pass->animators.emplace_back(&animator);
}

bool AnimationSystem::IsRegistered(const World& world) {
  return Registry().count(&world) > 0;
}

}  // namespace engine
