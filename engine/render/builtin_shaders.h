// The GLSL ES 3.00 sources of the renderer's programs: lit meshes, the sky gradient and the sun's
// depth pass.
#pragma once

namespace engine {

class BuiltinShaders {
 public:
  static const char* LitVertex();
  static const char* LitFragment();
  static const char* SkyVertex();
  static const char* SkyFragment();
  static const char* DepthVertex();
  static const char* DepthFragment();
};

}  // namespace engine
