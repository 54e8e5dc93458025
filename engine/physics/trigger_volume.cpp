/*
 * Places a volume in world space and decides whether two placed shapes touch. InWorld combines the
 * local settings with the transform into a WorldShape, and Overlap picks a test by the two shapes
 * without reading a transform again. The trigger system's tick uses both on the volumes that
 * OnEnable has registered and OnDisable or OnDestroy has not yet taken out.
 */
#include "engine/physics/trigger_volume.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/trigger_system.h"

namespace engine {
namespace {

// TriggerSystem::Tick repeats this comparison inline for two spheres, so a change to the rule has
// to be made in both places.
bool SphereSphere(const TriggerVolume::WorldShape& a, const TriggerVolume::WorldShape& b) {
  Vector3 d = a.center - b.center;
  float reach = a.radius + b.radius;
  return glm::dot(d, d) <= reach * reach;
}

bool SphereBox(const TriggerVolume::WorldShape& sphere, const TriggerVolume::WorldShape& box) {
  // The sphere's centre in the box's frame, then the nearest point of the box to it.
  Vector3 local = glm::transpose(box.axes) * (sphere.center - box.center);
  // A centre inside the box is its own nearest point, so the distance is zero and the shapes touch
  // whatever the radius.
  Vector3 nearest = glm::clamp(local, -box.halfExtents, box.halfExtents);
  Vector3 d = local - nearest;
  return glm::dot(d, d) <= sphere.radius * sphere.radius;
}

// Separating axes of two oriented boxes: the three faces of each and the nine edge crossings.
bool BoxBox(const TriggerVolume::WorldShape& a, const TriggerVolume::WorldShape& b) {
  constexpr float EPSILON = 1e-6f;
  glm::mat3 r;
  glm::mat3 absR;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // Nearly parallel edges make a cross product of zero length; the epsilon keeps that axis
      // from reporting a false separation.
      absR[i][j] = std::abs(r[i][j]) + EPSILON;
    }
  }
  Vector3 d = b.center - a.center;
  Vector3 t(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2]));
  const Vector3& ea = a.halfExtents;
  const Vector3& eb = b.halfExtents;
  for (int i = 0; i < 3; ++i) {
    float ra = ea[i];
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float rb = eb[j];
    float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(dist) > ra + rb) return false;
  }
  // The axis is a's edge i crossed with b's edge j. It is perpendicular to both edges, so only the
  // other two extents of each box count.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3;
    int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3;
      int j2 = (j + 2) % 3;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::abs(dist) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

TriggerVolume::WorldShape TriggerVolume::InWorld() const {
  const Transform& t = transform();
  WorldShape placed;
  placed.shape = shape;
  placed.center = t.TransformPoint(center);
  // Mirroring makes a scale negative; without its sign the extents stay valid bounds for the clamp
  // in SphereBox. A radius of 0.5 under scale (1, -3, 2) becomes 1.5.
  Vector3 scale = glm::abs(t.lossyScale());
  if (shape == Sphere) {
    placed.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
  } else {
    placed.axes = glm::mat3_cast(t.rotation());
    placed.halfExtents = glm::abs(halfExtents) * scale;
  }
  return placed;
}

bool TriggerVolume::Overlap(const WorldShape& a, const WorldShape& b) {
  if (a.shape == Sphere && b.shape == Sphere) return SphereSphere(a, b);
  // SphereBox wants the sphere first, so the next case swaps its arguments.
  if (a.shape == Sphere) return SphereBox(a, b);
  if (b.shape == Sphere) return SphereBox(b, a);
  return BoxBox(a, b);
}

void TriggerVolume::OnEnable() {
  TriggerSystem::ForCurrentWorld().Add(*this);
}

void TriggerVolume::OnDisable() {
  if (TriggerSystem* system = TriggerSystem::FindForCurrentWorld()) system->Remove(*this);
}

// After OnDisable has removed the volume, Remove finds no entry and changes nothing.
void TriggerVolume::OnDestroy() {
  if (TriggerSystem* system = TriggerSystem::FindForCurrentWorld()) system->Remove(*this);
}

}  // namespace engine
