// The 2D affine maths of the canvas, shared by the layout of rect transforms and the UI renderer so
// that a hit test and the picture agree on where an element is.
#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace engine::planar {

// The z turn of a rotation, in radians: UI elements turn only in the screen's plane.
inline float PlanarAngle(const Quaternion& rotation) {
  const Vector3 x = rotation * Vector3(1, 0, 0);
  return std::atan2(x.y, x.x);
}

inline glm::mat3 Affine(Vector2 translation, float angle, Vector2 scale) {
  const float c = std::cos(angle), s = std::sin(angle);
  // Column-major: columns are the images of the x axis, the y axis and the origin.
  return glm::mat3(Vector3(c * scale.x, s * scale.x, 0), Vector3(-s * scale.y, c * scale.y, 0),
                   Vector3(translation, 1));
}

inline glm::mat3 Translation(Vector2 t) {
  return Affine(t, 0, {1, 1});
}

inline Vector2 Apply(const glm::mat3& m, Vector2 p) {
  return Vector2(m * Vector3(p, 1.0f));
}

}  // namespace engine::planar
