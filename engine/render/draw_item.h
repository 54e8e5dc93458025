// One mesh to draw this frame: what the renderer is handed once the scene has been read.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

struct DrawItem {
  const Mesh* mesh = nullptr;
  Matrix4x4 model{1.0f};
  Color color;
  bool castsShadow = true;
  // Stays the same for one object from frame to frame and from run to run (its renderer's
  // creation number); the shadow pass may share the casters out between frames by it.
  std::uintptr_t key = 0;
  // Under a ShadowBlob: where the picture draws blobs, the blob stands for this piece's shadow and
  // the piece casts nothing into the sun's map.
  bool blobbed = false;
};

}  // namespace engine
