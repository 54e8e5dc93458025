// Builds the engine's stock meshes: a box, a flat quad, a tile with rounded edges, and the round
// primitives models are put together from (sphere, cylinder and cone, capsule, torus, gem).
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

  // A smooth sphere centred on the origin; segments around Y, rings from pole to pole (at least
  // 3 and 2).
  static MeshPtr Sphere(float radius, int segments, int rings);
  // A capped cylinder along Y, centred on the origin, from y = -height/2 (bottomRadius) to
  // +height/2 (topRadius). A radius of 0 makes a cone with a pointed end and no cap there.
  static MeshPtr Cylinder(float bottomRadius, float topRadius, float height, int segments);
  static MeshPtr Cone(float radius, float height, int segments) {
    return Cylinder(radius, 0.0f, height, segments);
  }
  // A cylinder along Y with hemispherical ends, `height` tall in all, centred on the origin.
  static MeshPtr Capsule(float radius, float height, int segments);
  // A ring lying in the XZ plane around the origin: the tube of minorRadius runs on a circle of
  // majorRadius; segments around the ring, sides around the tube.
  static MeshPtr Torus(float majorRadius, float minorRadius, int segments, int sides);
  // A faceted double pyramid along Y (a cut gem or crystal), flat-shaded so its facets catch the
  // light one by one; `sides` facets around, `height` tall, centred on the origin.
  static MeshPtr Gem(float radius, float height, int sides);
};

}  // namespace engine
