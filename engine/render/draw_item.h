// One mesh to draw this frame: what the renderer is handed once the scene has been read.
#pragma once

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

struct DrawItem {
  const Mesh* mesh = nullptr;
  Matrix4x4 model{1.0f};
  Color color;
  bool castsShadow = true;
};

}  // namespace engine
