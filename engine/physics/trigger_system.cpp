#include "engine/physics/trigger_system.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/guard.h"
#include "engine/core/world.h"
#include "engine/physics/trigger_volume.h"

namespace engine {
namespace {

// The system lives in the closure the world keeps, so it dies with its world; this map only finds
// it again. A world made later at the same address finds an expired entry and gets a new system.
std::unordered_map<const World*, std::weak_ptr<TriggerSystem>>& Systems() {
  static std::unordered_map<const World*, std::weak_ptr<TriggerSystem>> systems;
  return systems;
}

std::uint64_t PairKey(const TriggerVolume& a, const TriggerVolume& b) {
  return (static_cast<std::uint64_t>(a.sequence()) << 32) | b.sequence();
}

bool Touched(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
  return std::binary_search(sorted.begin(), sorted.end(), key);
}

}  // namespace

// A sphere's own radius; for a box, a sphere around it with a margin for rounding, so that a pair
// it keeps apart can never touch.
TriggerSystem::Reach TriggerSystem::ReachOf(const TriggerVolume::WorldShape& shape,
                                            const GameObject& object) {
  if (shape.shape == TriggerVolume::Sphere) return {shape.center, shape.radius, false, &object};
  const float bound = glm::length(shape.halfExtents);
  return {shape.center, bound * 1.001f + 1e-4f, true, &object};
}

TriggerSystem* TriggerSystem::FindForCurrentWorld() {
  if (!World::HasCurrent()) return nullptr;
  auto& systems = Systems();
  auto found = systems.find(&World::Current());
  if (found == systems.end()) return nullptr;
  std::shared_ptr<TriggerSystem> system = found->second.lock();
  if (!system) systems.erase(found);
  // The world holds the other owner for as long as it runs its systems.
  return system.get();
}

TriggerSystem& TriggerSystem::ForCurrentWorld() {
  if (TriggerSystem* system = FindForCurrentWorld()) return *system;
  World& world = World::Current();
  auto system = std::make_shared<TriggerSystem>();
  Systems()[&world] = system;
  world.AddSystem(World::Phase::FixedTickContacts, [system] { system->Tick(); });
  return *system;
}

void TriggerSystem::Add(TriggerVolume& volume) {
  auto at = std::lower_bound(
      volumes_.begin(), volumes_.end(), volume.sequence(),
      [](const Entry& e, std::uint32_t sequence) { return e.sequence < sequence; });
  if (at != volumes_.end() && at->sequence == volume.sequence()) return;
  volumes_.insert(at, {volume.sequence(), &volume});
}

void TriggerSystem::Remove(TriggerVolume& volume) {
  auto at = std::find_if(volumes_.begin(), volumes_.end(),
                         [&](const Entry& e) { return e.sequence == volume.sequence(); });
  if (at == volumes_.end()) return;
  volumes_.erase(at);
  // Enabled again while still overlapping, the pair reports a new enter.
  std::erase_if(touching_, [&](std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32) == volume.sequence() ||
           static_cast<std::uint32_t>(key) == volume.sequence();
  });
}

bool TriggerSystem::Takes(const TriggerVolume& volume) {
  const GameObject& object = volume.gameObject();
  return object.activeInHierarchy() && !object.isDestroying();
}

void TriggerSystem::Tick() {
  // Handlers may enable, disable or create volumes; this tick works on the volumes it started with
  // and asks again before each report whether both still take part.
  std::vector<TriggerVolume*>& volumes = tickVolumes_;
  std::vector<TriggerVolume::WorldShape>& shapes = tickShapes_;
  std::vector<Reach>& reaches = tickReaches_;
  volumes.clear();
  shapes.clear();
  reaches.clear();
  std::erase_if(volumes_, [](const Entry& e) { return !e.volume; });
  for (const Entry& e : volumes_) {
    TriggerVolume* v = e.volume.Get();
    if (!Takes(*v)) continue;
    volumes.push_back(v);
    shapes.push_back(v->InWorld());
    reaches.push_back(ReachOf(shapes.back(), v->gameObject()));
  }
  std::vector<std::uint64_t>& touching = tickTouching_;
  touching.clear();
  std::vector<std::pair<TriggerVolume*, TriggerVolume*>> entered;
  // In sequence order, so the keys of the touching pairs come out sorted.
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    for (std::size_t j = i + 1; j < volumes.size(); ++j) {
      const Reach& a = reaches[i];
      const Reach& b = reaches[j];
      if (a.object == b.object) continue;
      // Two spheres take the exact test right here, on the same numbers; a box first has to come
      // within its bounding sphere.
      const Vector3 d = a.center - b.center;
      const float reach = a.reach + b.reach;
      if (!a.box && !b.box) {
        if (!(glm::dot(d, d) <= reach * reach)) continue;
      } else if (glm::dot(d, d) > reach * reach || !TriggerVolume::Overlap(shapes[i], shapes[j])) {
        continue;
      }
      std::uint64_t key = PairKey(*volumes[i], *volumes[j]);
      touching.push_back(key);
      if (!Touched(touching_, key)) entered.emplace_back(volumes[i], volumes[j]);
    }
  }
  touching_.swap(touching);
  for (auto [a, b] : entered) {
    if (!Takes(*a) || !Takes(*b)) continue;
    if (!Touched(touching_, PairKey(*a, *b))) continue;  // a handler disabled one of them
    // Both sides hear of the contact even when the first one's handler destroys its object (an
    // arrow that ends on the hit).
    Report(*a, *b);
    Report(*b, *a);
  }
}

void TriggerSystem::Report(TriggerVolume& self, TriggerVolume& other) {
  GameObject& object = self.gameObject();
  GameObject& otherObject = other.gameObject();
  // A handler may add components to the object; those hear of the next contact, not this one.
  std::vector<Component*> listeners;
  for (const auto& c : object.components()) listeners.push_back(c.get());
  for (Component* c : listeners) {
    if (!c->isAwake()) continue;
    Guarded("OnTriggerEnter", c, [&] { c->OnTriggerEnter(otherObject); });
  }
}

}  // namespace engine
