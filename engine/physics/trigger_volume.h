// A sphere or box on an object that reports touching other volumes: each fixed tick the world's
// trigger system tests every pair of volumes and, on a pair that has just begun to overlap, calls
// OnTriggerEnter(other object) on every component of both objects. A pair reports again only after
// it has separated. Volumes on inactive or destroying objects take no part.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class TriggerVolume : public Component {
 public:
  enum Shape { Sphere, Box };

  TriggerVolume() : sequence_(++lastSequence_) {}

  Shape shape = Sphere;
  // In the object's local space; the object's scale and rotation apply (a sphere takes the
  // largest axis of the scale).
  Vector3 center{0.0f};
  float radius = 0.5f;
  Vector3 halfExtents{0.5f};

  // The volume where it stands now, in world space.
  struct WorldShape {
    Shape shape = Sphere;
    Vector3 center{0.0f};
    float radius = 0.0f;
    glm::mat3 axes{1.0f};  // a box's local axes in world space (columns)
    Vector3 halfExtents{0.0f};
  };
  WorldShape InWorld() const;
  // Touching counts as overlapping.
  static bool Overlap(const WorldShape& a, const WorldShape& b);
  bool Overlaps(const TriggerVolume& other) const { return Overlap(InWorld(), other.InWorld()); }

  // Creation order of volumes: the order pairs are tested and reported in.
  std::uint32_t sequence() const { return sequence_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::uint32_t sequence_;
  static inline std::uint32_t lastSequence_ = 0;
};

}  // namespace engine
