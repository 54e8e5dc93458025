// An infinite plane (unit normal, signed distance from the origin) that rays can hit.
#pragma once

#include <optional>

#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace engine {

class Plane {
 public:
  // The plane through point with that normal.
  Plane(const Vector3& normal, const Vector3& point);

  const Vector3& normal() const { return normal_; }
  float distance() const { return distance_; }
  float GetDistanceToPoint(const Vector3& point) const;

  // The distance along the ray to the plane, or nothing when the ray is parallel to it or points
  // away from it.
  std::optional<float> Raycast(const Ray& ray) const;

 private:
  Vector3 normal_;
  float distance_;
};

}  // namespace engine
