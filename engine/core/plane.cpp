/*
 * Keeps a plane as dot(normal, p) + distance = 0. Normal (0, 2, 0) through (0, 3, 0) is stored as
 * (0, 1, 0) and -3, so (0, 5, 0) lies at 2.
 */
#include "engine/core/plane.h"

#include <cmath>

namespace engine {

Plane::Plane(const Vector3& normal, const Vector3& point)
    : normal_(glm::normalize(normal)), distance_(-glm::dot(normal_, point)) {}

float Plane::GetDistanceToPoint(const Vector3& point) const {
  return glm::dot(normal_, point) + distance_;
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
  const float denom = glm::dot(ray.direction, normal_);
  if (std::abs(denom) < 1e-7f) return std::nullopt;
  const float enter = -GetDistanceToPoint(ray.origin) / denom;
  if (enter < 0) return std::nullopt;
  return enter;
}

}  // namespace engine
