/*
 * Shows effects by waking idle instances rather than creating one for each spawn. SpawnFrom looks
 * a pool up by its object's name, and Spawn takes an idle instance from the list kept under the
 * effect's name or instantiates another. Update switches an instance off once its particle systems
 * are done or its time is up, which makes it available to the next Spawn.
 */
#include "engine/fx/effect_pool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/platform/log.h"

namespace engine {

EffectPool* EffectPool::Find(const std::string& name) {
  if (!World::HasCurrent()) return nullptr;
  // Effects are spawned on every hit; the last pool found saves a search of the whole scene.
  static Ref<EffectPool> last;
  static const World* lastWorld = nullptr;
  // The world is compared before the reference is used, and name and state are checked again
  // because they may have changed since. One entry serves all names, so calls alternating between
  // two pools search each time.
  if (EffectPool* pool = lastWorld == &World::Current() ? last.Get() : nullptr) {
    const GameObject& object = pool->gameObject();
    if (object.name() == name && object.activeInHierarchy() && !object.isDestroying()) return pool;
  }
  for (EffectPool* pool : FindObjectsOfType<EffectPool>()) {
    if (pool->gameObject().name() == name) {
      last = pool;
      lastWorld = &World::Current();
      return pool;
    }
  }
  return nullptr;
}

GameObject* EffectPool::SpawnFrom(const std::string& poolName, const EffectTemplate& fx,
                                  Vector3 position, Quaternion rotation) {
  // A closing scene destroys projectiles whose last act is an effect nobody will see; the pool
  // may be gone already, and that is no fault.
  if (World::HasCurrent() && World::Current().closing()) return nullptr;
  EffectPool* pool = Find(poolName);
  if (!pool) {
    Log::Warning("No effect pool \"{}\" in the scene; effect \"{}\" not shown", poolName,
                 fx.object.name);
    return nullptr;
  }
  return pool->Spawn(fx, position, rotation);
}

GameObject* EffectPool::Spawn(const EffectTemplate& fx, Vector3 position, Quaternion rotation) {
  if (!fx.IsSet()) {
    Log::Warning("Effect pool \"{}\": effect \"{}\" has no template; nothing spawned", name(),
                 fx.object.name);
    return nullptr;
  }
  if (!gameObject().activeInHierarchy() || gameObject().isDestroying()) {
    Log::Warning("Effect pool \"{}\" is not active; effect \"{}\" not shown", name(),
                 fx.object.name);
    return nullptr;
  }
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    Log::Warning("Effect \"{}\" asked for at a position that is not a number; placed at the origin",
                 fx.object.name);
    position = Vector3(0.0f);
  }
  // Templates are told apart by name alone, so those sharing a pool need distinct names.
  std::vector<Instance>& list = instances_[fx.object.name];
  // Instances may have been destroyed from elsewhere; dropping them first lets the idle one found
  // below be used without a null check.
  std::erase_if(list, [](const Instance& i) { return !i.object || i.object->isDestroying(); });
  auto idle = std::find_if(list.begin(), list.end(), [](const Instance& i) { return !i.out; });
  GameObject* object = nullptr;
  if (idle != list.end()) {
    object = idle->object.Get();
    // Placed while still inactive, so its systems start from where it will be seen.
    object->transform().SetPosition(position);
    object->transform().SetRotation(rotation);
    object->SetActive(true);
    idle->out = true;
    idle->spawnedAt = Time::time();
  } else {
    // Reached when every listed instance is out, so the list grows with the number in use
    // together; no upper limit is set here.
    object = World::Current().Instantiate(fx.object, &gameObject());
    object->transform().SetPosition(position);
    object->transform().SetRotation(rotation);
    list.push_back({object, Time::time(), true});
  }
  return object;
}

// Asked of every instance out each frame: walks the active tree without gathering it first.
bool EffectPool::Finished(const GameObject& object) {
  // An instance switched off from outside counts as finished, so Update takes it back.
  if (!object.activeInHierarchy()) return true;
  for (const auto& c : object.components()) {
    const auto* system = dynamic_cast<const ParticleSystem*>(c.get());
    if (system && system->IsAlive(false)) return false;
  }
  for (const GameObject* child : object.children()) {
    if (!Finished(*child)) return false;
  }
  // A tree without any particle system ends up here too, and is taken back at the next Update.
  return true;
}

void EffectPool::Update() {
  float now = Time::time();
  for (auto& [key, list] : instances_) {
    std::erase_if(list, [](const Instance& i) { return !i.object || i.object->isDestroying(); });
    for (Instance& i : list) {
      if (!i.out) continue;
      // Not null, since the entries without an object were erased just above.
      GameObject* object = i.object.Get();
      bool overdue = now - i.spawnedAt > maxSecondsOut;
      if (!Finished(*object) && !overdue) continue;
      // An instance can pass the time limit and finish by the same frame; only one still playing
      // is worth a warning.
      if (overdue && !Finished(*object)) {
        Log::Warning("Effect \"{}\" still playing after {} s; taken back into the pool", key,
                     maxSecondsOut);
      }
      object->SetActive(false);
      i.out = false;
    }
  }
}

// Entries are pruned only in Spawn and Update, so those whose object has gone since are skipped
// here.
int EffectPool::InstanceCount() const {
  int count = 0;
  for (const auto& [key, list] : instances_) {
    for (const Instance& i : list) count += i.object ? 1 : 0;
  }
  return count;
}

int EffectPool::ActiveCount() const {
  int count = 0;
  for (const auto& [key, list] : instances_) {
    for (const Instance& i : list) count += (i.object && i.out) ? 1 : 0;
  }
  return count;
}

}  // namespace engine
