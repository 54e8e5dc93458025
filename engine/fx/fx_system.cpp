#include "engine/fx/fx_system.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/presentation.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/trail_renderer.h"

namespace engine {
namespace {

template <typename T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
  if (std::find(list.begin(), list.end(), Ref<T>(item)) == list.end()) list.push_back(item);
}

template <typename T>
void RemoveFrom(std::vector<Ref<T>>& list, T* item) {
  auto at = std::find(list.begin(), list.end(), Ref<T>(item));
  if (at != list.end()) list.erase(at);
}

// The live ones, dropping those freed since.
template <typename T>
std::vector<T*> Live(std::vector<Ref<T>>& list) {
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
  std::vector<T*> live;
  live.reserve(list.size());
  for (const Ref<T>& r : list) live.push_back(r.Get());
  return live;
}

}  // namespace

FxSystem::FxSystem(World& world) {
  world.AddSystem(World::Phase::Animation, [this] { Advance(); });
}

FxSystem* FxSystem::FindForCurrentWorld() {
  return World::HasCurrent() ? World::Current().FindSystem<FxSystem>() : nullptr;
}

FxSystem& FxSystem::ForCurrentWorld() {
  return World::Current().System<FxSystem>();
}

void FxSystem::Add(ParticleSystem& system) {
  AddOnce(systems_, &system);
}
void FxSystem::Remove(ParticleSystem& system) {
  RemoveFrom(systems_, &system);
}
void FxSystem::Add(TrailRenderer& trail) {
  AddOnce(trails_, &trail);
}
void FxSystem::Remove(TrailRenderer& trail) {
  RemoveFrom(trails_, &trail);
}

void FxSystem::Advance() {
  float dt = Time::deltaTime();
  float now = Time::time();
  // Copies: nothing here should add or remove effects, but a log handler could.
  std::vector<ParticleSystem*> systems = Live(systems_);
  for (ParticleSystem* s : systems) {
    if (s->gameObject().isDestroying()) continue;
    s->Simulate(dt);
  }
  std::vector<TrailRenderer*> trails = Live(trails_);
  // A ribbon only shows where a blade went; with nobody to see it, it lays no points at all.
  const bool drawn = Presentation::Drawn();
  for (TrailRenderer* t : trails) {
    if (t->gameObject().isDestroying()) continue;
    if (drawn) {
      t->Sample(now);
    } else {
      t->Clear();
    }
  }
}

}  // namespace engine
