// The camera component: a perspective view from its object's transform, looking along +z. The
// renderer reads it; it holds no graphics state of its own.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace engine {

class RenderTarget;

// What a camera puts behind the scene before drawing it: the environment's sky, or one flat colour
// (its alpha kept, so a picture can be cut out of its background).
enum class CameraClearFlags { Skybox, SolidColor };

class Camera : public Component {
 public:
  float aspect = 9.0f / 16.0f;  // width / height
  float fieldOfView = 60.0f;    // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  // Draws only into a render target (a raw image on the UI); never the main camera.
  bool rendersToTexture = false;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  // Where Render draws; none draws into the active render target. Not owned.
  RenderTarget* targetTexture = nullptr;

  // The first active camera in the current world that does not render to a texture, or nullptr.
  static Camera* main();

  Matrix4x4 worldToCameraMatrix() const;
  // Maps view space (+z forward) to OpenGL clip space (depth -1..1).
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // The ray from the near plane through a screen point (pixels, origin bottom-left).
  Ray ScreenPointToRay(const Vector2& screenPoint, const Vector2& screenSize) const;
  // x, y in pixels (origin bottom-left); z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(const Vector3& world, const Vector2& screenSize) const;
};

}  // namespace engine
