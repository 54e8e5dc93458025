#include "engine/render/fx_shaders.h"

namespace engine {

const char* FxShaders::QuadVertex() {
  return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aShape;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vShape;
out vec4 vColor;
void main() {
  vShape = aShape;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
}

// Colours are written as given (sRGB), unlit: effects glow the same in sun and shade. A particle
// quad fades to a soft disc instead of sampling a texture, which costs nothing on a software GPU.
const char* FxShaders::QuadFragment() {
  return R"(#version 300 es
precision mediump float;
in vec3 vShape;
in vec4 vColor;
out vec4 outColor;
void main() {
  float d = length(vShape.xy);
  float disc = clamp((1.0 - d) * 2.0, 0.0, 1.0);
  float alpha = vColor.a * mix(1.0, disc, vShape.z);
  if (alpha <= 0.0) discard;
  outColor = vec4(vColor.rgb, alpha);
}
)";
}

// The hull is the mesh grown about the centre of its bounds so that each side moves out by the
// outline's width (uGrow per local axis). Unlike pushing along normals, this leaves no gaps at
// the hard corners of the box-built models.
const char* FxShaders::OutlineVertex() {
  return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec3 uBoundsCenter;
uniform vec3 uGrow;
void main() {
  vec3 grown = uBoundsCenter + (aPosition - uBoundsCenter) * uGrow;
  gl_Position = uViewProjection * (uModel * vec4(grown, 1.0));
}
)";
}

const char* FxShaders::OutlineFragment() {
  return R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 outColor;
void main() {
  outColor = uColor;
}
)";
}

}  // namespace engine
