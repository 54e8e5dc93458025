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
  // The same light worked out at the corners of each triangle, with no shadow-map lookup: for small
  // pieces that receive no map shadow, on a CPU rasterizer.
  static const char* VertexLitVertex();
  static const char* VertexLitFragment();
  // A picture copied 1:1 onto the window as one textured screen triangle, where a CPU
  // rasterizer would build the shaders of its own blitter for the copy.
  static const char* PresentVertex();
  static const char* PresentFragment();
  static const char* SkyVertex();
  static const char* SkyFragment();
  static const char* DepthVertex();
  static const char* DepthFragment();
};

}  // namespace engine
