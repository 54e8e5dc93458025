// The trigger contacts of one world: the volumes enabled in it, in creation order, and the pairs
// that touched on the last fixed tick. Made the first time a volume is enabled in a world and run
// in the world's contacts slot; the world's system of this type (World::System).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/trigger_volume.h"

namespace engine {

class GameObject;
class TriggerVolume;
class World;

class TriggerSystem {
 public:
  explicit TriggerSystem(World& world);
  TriggerSystem(const TriggerSystem&) = delete;
  TriggerSystem& operator=(const TriggerSystem&) = delete;

  // The system of the current world, made and registered on first use.
  static TriggerSystem& ForCurrentWorld();
  // The current world's system if it has one; nullptr otherwise (nothing to unregister from).
  static TriggerSystem* FindForCurrentWorld();

  void Add(TriggerVolume& volume);
  void Remove(TriggerVolume& volume);
  std::size_t VolumeCount() const { return volumes_.size(); }

  // One fixed tick: tests every pair, reports the pairs that began to touch.
  void Tick();

  // What the pair loop reads of a volume, packed: most pairs are settled by it alone.
  struct Reach {
    Vector3 center;
    float reach;
    bool box;
    const GameObject* object;
  };

 private:
  static bool Takes(const TriggerVolume& volume);
  static void Report(TriggerVolume& self, TriggerVolume& other);

  static Reach ReachOf(const TriggerVolume::WorldShape& shape, const GameObject& object);
  void MarkNearPairs(const std::vector<Reach>& reaches);

  struct Entry {
    std::uint32_t sequence;
    // Weak: a volume freed without its handlers (a teardown that never settled) drops out here
    // instead of being read after it is gone.
    Ref<TriggerVolume> volume;
  };
  std::vector<Entry> volumes_;  // by sequence
  // The pairs that touched on the last tick, sorted: pairs are tested in sequence order, so the
  // keys come out in order.
  std::vector<std::uint64_t> touching_;
  // Scratch of a tick, kept to spare the allocations.
  std::vector<TriggerVolume*> tickVolumes_;
  std::vector<TriggerVolume::WorldShape> tickShapes_;
  std::vector<Reach> tickReaches_;
  std::vector<std::pair<float, float>> tickSpans_;
  std::vector<std::uint32_t> tickOrder_;
  std::vector<std::uint64_t> tickNear_;  // a row of bits per volume: the later ones near it
  std::vector<std::uint64_t> tickTouching_;
};

}  // namespace engine
