#include "engine/fx/fx_system.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/core/guard.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/trail_renderer.h"

namespace engine {
namespace {

// The system lives in the closure its world keeps; this map only finds it again (see the trigger
// system for the same arrangement).
std::unordered_map<const World*, std::weak_ptr<FxSystem>>& Systems() {
  static std::unordered_map<const World*, std::weak_ptr<FxSystem>> systems;
  return systems;
}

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

FxSystem* FxSystem::FindForCurrentWorld() {
  if (!World::HasCurrent()) return nullptr;
  auto& systems = Systems();
  auto found = systems.find(&World::Current());
  if (found == systems.end()) return nullptr;
  std::shared_ptr<FxSystem> system = found->second.lock();
  if (!system) systems.erase(found);
  return system.get();
}

FxSystem& FxSystem::ForCurrentWorld() {
  if (FxSystem* system = FindForCurrentWorld()) return *system;
  World& world = World::Current();
  auto system = std::make_shared<FxSystem>();
  Systems()[&world] = system;
  world.AddSystem(World::Phase::Animation, [system] { system->Advance(); });
  return *system;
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
  for (TrailRenderer* t : trails) {
    if (t->gameObject().isDestroying()) continue;
    t->Sample(now);
  }
}

}  // namespace engine
