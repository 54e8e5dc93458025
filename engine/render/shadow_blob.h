// A soft round shadow on the ground under its object, drawn in place of the shadows its mesh
// renderers (its own and its children's) would cast into the sun's map, where the picture asks for
// it (a CPU rasterizer, where every caster triangle costs the thread that calls the GPU). On the
// full picture it does nothing and the meshes cast as ever.
#pragma once

#include "engine/core/component.h"

namespace engine {

class ShadowBlob : public Component {
 public:
  // In the object's own units; the blob lies flat at the object's position, its darkest in the
  // middle and fading out to this radius.
  float radius = 0.4f;
};

}  // namespace engine
