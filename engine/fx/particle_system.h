// Small coloured particles thrown from a point: a merge burst, sparks of a hit, the fire on an
// arrow. Simulated on scaled time in the frame's animation slot, from a random stream of its own
// seeded from the game's random numbers when it wakes, so a run with the same seed repeats.
// Enabling a system with playOnAwake (a pooled effect taken out again) starts it afresh.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/fx/gradient.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  // A value drawn evenly between min and max for each particle.
  struct Range {
    float min = 0;
    float max = 0;
  };
  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 10;
  };
  // Where particles start and where they head: a sphere throws them outward in every direction; a
  // cone throws them along the object's up axis, spread by coneAngle, from a disc of shapeRadius.
  enum class Shape { Sphere, Cone };
  enum class Blend { Additive, Alpha };

  struct Particle {
    Vector3 position{
        0.0f};  // world space, or the object's local space without simulateInWorldSpace
    Vector3 velocity{0.0f};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
  };

  // One cycle lasts duration seconds; a looping system starts the next cycle at its end, any other
  // stops emitting and finishes once its last particle has died.
  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  float emissionRate = 0.0f;  // particles per second of the cycle
  std::vector<Burst> bursts;
  int maxParticles = 200;

  Range startLifetime{0.5f, 1.0f};
  Range startSpeed{1.0f, 2.0f};
  Range startSize{0.1f, 0.2f};
  Color startColor{1, 1, 1, 1};
  // Size multiplier at birth (min) and at death (max), linear in between.
  Range sizeOverLifetime{1.0f, 1.0f};
  // Tints startColor along each particle's life.
  Gradient colorOverLifetime;
  float gravity = 0.0f;  // downward acceleration, units per second squared
  float drag = 0.0f;     // fraction of speed lost per second

  Shape shape = Shape::Sphere;
  float shapeRadius = 0.0f;
  float coneAngle = 25.0f;  // degrees from the axis
  bool simulateInWorldSpace = true;
  Blend blend = Blend::Additive;

  // Starts a new cycle (particles still alive stay); already playing, it does nothing. With
  // children, the systems on objects under this one (an effect made of several) do the same.
  void Play(bool withChildren = true);
  // Stops emitting; living particles finish their lives unless clear is set.
  void Stop(bool clear = false, bool withChildren = true);
  void Clear() { particles_.clear(); }
  bool isPlaying() const { return playing_; }
  // Emitting, or particles still alive (here or, with children, in a system under this one).
  bool IsAlive(bool withChildren = true) const;
  float time() const { return cycleTime_; }

  // Advances by seconds of scaled time; the world's effect system calls it once a frame. Where
  // nobody draws the world (Presentation) particles are born, age and die as they would, drawing
  // the same random numbers, but are not placed or moved: only whether the system still plays
  // is of use there.
  void Simulate(float deltaSeconds);

  const std::vector<Particle>& particles() const { return particles_; }
  // The colour and size of a living particle now.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // spreadSeconds: the stretch of time the particles were owed over; each is born somewhere in it
  // and has already moved that long, so a steady stream does not clump at low frame rates.
  void Emit(int count, float spreadSeconds = 0);
  void EmitUnplaced(int count, int i, float spreadSeconds);
  void PlaySelf();
  void StopSelf(bool clear);
  bool AliveSelf() const { return playing_ || !particles_.empty(); }
  // This system, and with children those on active objects under it.
  std::vector<ParticleSystem*> Family(bool withChildren) const;
  // Bursts timed in (from, to] of the cycle, or [from, to] at the start of a cycle.
  void EmitBursts(float from, float to, bool cycleStart);
  void EmitRate(float seconds);
  void Age(float deltaSeconds);
  float Random01();
  float Draw(Range range) { return range.min + (range.max - range.min) * Random01(); }

  std::vector<Particle> particles_;
  std::uint64_t randomState_ = 0x9E3779B97F4A7C15ull;
  float cycleTime_ = 0;
  float emissionDebt_ = 0;   // fractional particles owed by emissionRate
  bool cycleStart_ = false;  // the bursts at the cycle's first instant are still due
  bool playing_ = false;
  bool placing_ = true;  // this step's particles get positions (the world is drawn)
};

}  // namespace engine
