// The GLSL ES 3.00 sources of the renderer's programs: lit meshes, the sky gradient and the sun's
// depth pass, and the copy of a finished picture to the window.
#pragma once

#include <string>

namespace engine {

class BuiltinShaders {
 public:
  static const char* LitVertex();
  // shadowMaps: 1, or 2 when the casters are shared out between two maps; shadowTaps: 1
  // (bilinear) or 4 (a tent over 3 x 3 texels) compared lookups a map.
  static std::string LitFragment(int shadowMaps, int shadowTaps);
  static const char* SkyVertex();
  static const char* SkyFragment();
  static const char* DepthVertex();
  static const char* DepthFragment();
};

}  // namespace engine
