// The GLSL ES 3.00 sources of the effects' programs: unlit blended quads (particles, trails, bars)
// and the grown back faces of an outline.
#pragma once

namespace engine {

class FxShaders {
 public:
  static const char* QuadVertex();
  static const char* QuadFragment();
  static const char* OutlineVertex();
  static const char* OutlineFragment();
};

}  // namespace engine
