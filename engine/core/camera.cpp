/*
 * Picks the main camera and converts between world space and screen pixels. Both directions use
 * the same view and projection matrices, so a change to either matrix moves picking and projected
 * points together.
 */
#include "engine/core/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

namespace engine {

Camera* Camera::main() {
  if (!World::HasCurrent()) return nullptr;
  for (Camera* camera : World::Current().FindObjectsOfType<Camera>()) {
    if (!camera->rendersToTexture) return camera;
  }
  return nullptr;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // The camera's own scale never distorts the view.
  const Transform& t = transform();
  const Matrix4x4 pose =
      glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(pose);
}

Matrix4x4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(const Vector2& screenPoint, const Vector2& screenSize) const {
  // Pixels 0..size become -1..1: x = 600 on a width of 800 gives 0.5.
  const Vector2 ndc(2.0f * screenPoint.x / screenSize.x - 1.0f,
                    2.0f * screenPoint.y / screenSize.y - 1.0f);
  const Matrix4x4 inv = glm::inverse(viewProjectionMatrix());
  // Unprojects the pixel at both depth limits, -1 and 1; dividing by w undoes the perspective, and
  // the two points give the ray.
  Vector4 nearPoint = inv * Vector4(ndc, -1.0f, 1.0f);
  Vector4 farPoint = inv * Vector4(ndc, 1.0f, 1.0f);
  const Vector3 a = Vector3(nearPoint) / nearPoint.w;
  const Vector3 b = Vector3(farPoint) / farPoint.w;
  return {a, glm::normalize(b - a)};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, const Vector2& screenSize) const {
  const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  const Vector4 clip = projectionMatrix() * view;
  const Vector2 ndc = Vector2(clip) / clip.w;
  // The depth comes from view space, so it is in world units and negative behind the camera.
  return {(ndc.x + 1.0f) * 0.5f * screenSize.x, (ndc.y + 1.0f) * 0.5f * screenSize.y, view.z};
}

}  // namespace engine
