// Where a picture is taken from: a camera's view and projection and its position in the world.
#pragma once

#include <optional>

#include "engine/core/math.h"

namespace engine {

struct RenderView {
  Matrix4x4 view{1.0f};
  Matrix4x4 projection{1.0f};
  Vector3 eye{0.0f};
  // Set: the picture starts from this colour, alpha included, instead of the sky.
  std::optional<Color> clearColor;
};

}  // namespace engine
