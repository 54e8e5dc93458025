// The GLSL ES 3.00 sources of the renderer's programs: lit meshes and the sky gradient.
#pragma once

namespace engine {

class BuiltinShaders {
 public:
  static const char* LitVertex();
  static const char* LitFragment();
  static const char* SkyVertex();
  static const char* SkyFragment();
};

}  // namespace engine
