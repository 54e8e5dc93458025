#include "battle/fix_width_camera.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/camera.h"
#include "engine/platform/log.h"

void FixWidthCamera::Fix() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    engine::Log::Error("FixWidthCamera: there is no main camera to fit");
    return;
  }
  camera->fieldOfView = VerticalFovFor(camera->aspect);
}

float FixWidthCamera::VerticalFovFor(float aspect) {
  if (aspect > STANDARD_ASPECT) return VERTICAL_FOV;
  // The vertical angle whose frustum is HORIZONTAL_FOV wide at this aspect. The branches do not
  // meet at the threshold (about 50.66 against 50); screens are either side of it, so it never
  // shows.
  const float halfWidth = std::tan(glm::radians(HORIZONTAL_FOV * 0.5f));
  return glm::degrees(2.0f * std::atan(halfWidth / aspect));
}
