// The trigger contacts of one world: the volumes enabled in it, in creation order, and the pairs
// that touched on the last fixed tick. Made the first time a volume is enabled in a world and run
// in the world's contacts slot; it lives as long as that world keeps its systems.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class TriggerVolume;
class World;

class TriggerSystem {
 public:
  // The system of the current world, made and registered on first use.
  static TriggerSystem& ForCurrentWorld();
  // The current world's system if it has one; nullptr otherwise (nothing to unregister from).
  static TriggerSystem* FindForCurrentWorld();

  void Add(TriggerVolume& volume);
  void Remove(TriggerVolume& volume);
  std::size_t VolumeCount() const { return volumes_.size(); }

  // One fixed tick: tests every pair, reports the pairs that began to touch.
  void Tick();

 private:
  static bool Takes(const TriggerVolume& volume);
  static void Report(TriggerVolume& self, TriggerVolume& other);

  struct Entry {
    std::uint32_t sequence;
    // Weak: a volume freed without its handlers (a teardown that never settled) drops out here
    // instead of being read after it is gone.
    Ref<TriggerVolume> volume;
  };
  std::vector<Entry> volumes_;  // by sequence
  std::unordered_set<std::uint64_t> touching_;
};

}  // namespace engine
