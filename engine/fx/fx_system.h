// The effects of one world: every enabled particle system and trail, in the order they were
// enabled, advanced in the world's animation slot. The world's system of this type
// (World::System), made the first time an effect is enabled there.
#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace engine {

class ParticleSystem;
class TrailRenderer;
class World;

class FxSystem {
 public:
  explicit FxSystem(World& world);
  FxSystem(const FxSystem&) = delete;
  FxSystem& operator=(const FxSystem&) = delete;

  static FxSystem& ForCurrentWorld();
  static FxSystem* FindForCurrentWorld();

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);
  void Add(TrailRenderer& trail);
  void Remove(TrailRenderer& trail);

  // One frame on scaled time.
  void Advance();

 private:
  // Weak: an effect freed without its handlers (a teardown that never settled) drops out.
  std::vector<Ref<ParticleSystem>> systems_;
  std::vector<Ref<TrailRenderer>> trails_;
};

}  // namespace engine
