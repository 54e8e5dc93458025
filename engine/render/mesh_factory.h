// Builds the engine's stock meshes: a box, a flat quad and a tile with rounded edges.
#pragma once

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFactory {
 public:
  // A box of the given full size, centred on the origin, with flat faces.
  static MeshPtr Box(Vector3 size);
  // A quad in the XZ plane facing +Y, centred on the origin.
  static MeshPtr Quad(Vector2 size);
  // A tile standing on y = 0 up to y = size.y, centred in XZ, whose upright corners and top edges
  // are rounded with the given radius (limited to what the size allows) in `segments` steps.
  static MeshPtr RoundedTile(Vector3 size, float radius, int segments);
};

}  // namespace engine
