#include "engine/render/builtin_shaders.h"

#include <string>

namespace engine {

// Each object arrives as one instance of its mesh, so a crowd of identical pieces is one draw: its
// matrices and colour are per-instance attributes rather than uniforms.
const char* BuiltinShaders::LitVertex() {
  return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
out vec3 vNormal;
flat out vec4 vColor;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vNormal = aNormalMatrix * aNormal;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";
}

// Darkens towards the corners of the picture; shared by the lit and sky programs.
#define MF_VIGNETTE                                           \
  "uniform vec2 uViewportSize;\n"                             \
  "uniform float uVignette;\n"                                \
  "float Vignette() {\n"                                      \
  "  vec2 centred = gl_FragCoord.xy / uViewportSize - 0.5;\n" \
  "  return 1.0 - uVignette * 2.0 * dot(centred, centred);\n" \
  "}\n"

// Colours arrive linear; lighting is done in linear light and written back as sRGB. The diffuse
// term wraps a little past the terminator so faces turned from the sun keep some shape. Sun light
// is looked up in the shadow map (or the two maps sharing the casters) with a soft edge.
std::string BuiltinShaders::LitFragment(int shadowMaps, int shadowTaps) {
  // The choices are made when the program is built: a CPU rasterizer runs both sides of a branch
  // for a whole block of pixels, so a uniform switch would pay for every lookup in the shader.
  std::string source = "#version 300 es\n#define SHADOW_MAPS " + std::to_string(shadowMaps) +
                       "\n#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n";
  return source + R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
flat in vec4 vColor;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
uniform sampler2DShadow uShadowMap;
#if SHADOW_MAPS > 1
uniform sampler2DShadow uShadowMapOther;
#endif
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uSpecular;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 outColor;
const float WRAP = 0.25;
const float SHININESS = 40.0;
const float DEPTH_BIAS = 0.0015;
)" MF_VIGNETTE R"(
// The surface point is found again from the pixel and its depth instead of being interpolated: a
// CPU rasterizer sets up every varying of every triangle on one thread, while this runs on all.
vec3 WorldPosition() {
  vec4 ndc = vec4(gl_FragCoord.xy / uViewportSize * 2.0 - 1.0, gl_FragCoord.z * 2.0 - 1.0, 1.0);
  vec4 world = uInverseViewProjection * ndc;
  return world.xyz / world.w;
}
// Four compared lookups half a texel apart each blend a 2 x 2 block, together a tent over 3 x 3
// texels: nearly the softness of nine lookups at under half the texture reads. One lookup is the
// plain bilinear 2 x 2 edge.
float MapVisibility(sampler2DShadow map, vec3 p) {
  float z = p.z - DEPTH_BIAS;
#if SHADOW_TAPS < 4
  return texture(map, vec3(p.xy, z));
#else
  vec2 d = 0.5 * uShadowTexel;
  return 0.25 * (texture(map, vec3(p.xy + vec2(-d.x, -d.y), z)) +
                 texture(map, vec3(p.xy + vec2(d.x, -d.y), z)) +
                 texture(map, vec3(p.xy + vec2(-d.x, d.y), z)) +
                 texture(map, vec3(p.xy + vec2(d.x, d.y), z)));
#endif
}
// With the casters shared out between two maps, a point is as dark as the darker of the two.
float SunVisibility(vec3 worldPosition) {
  if (uShadowStrength <= 0.0) return 1.0;
  vec3 lifted = worldPosition + normalize(vNormal) * uShadowNormalOffset;
  vec4 shadowCoord = uLightViewProjection * vec4(lifted, 1.0);
  vec3 p = shadowCoord.xyz / shadowCoord.w * 0.5 + 0.5;
  if (any(lessThanEqual(p.xy, vec2(0.0))) || any(greaterThanEqual(p.xy, vec2(1.0))) || p.z >= 1.0) {
    return 1.0;
  }
  float lit = MapVisibility(uShadowMap, p);
#if SHADOW_MAPS > 1
  lit = min(lit, MapVisibility(uShadowMapOther, p));
#endif
  return mix(1.0, lit, uShadowStrength);
}
void main() {
  vec3 worldPosition = WorldPosition();
  vec3 n = normalize(vNormal);
  float diffuse = max((dot(n, uSunDirection) + WRAP) / (1.0 + WRAP), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 toEye = uEye - worldPosition;
  float distance = length(toEye);
  vec3 view = toEye / max(distance, 1e-4);
  vec3 halfway = normalize(view + uSunDirection);
  float highlight = pow(max(dot(n, halfway), 0.0), SHININESS) * uSpecular;
  vec3 sun = uSunColor * SunVisibility(worldPosition);
  vec3 color = vColor.rgb * (ambient + sun * diffuse) + sun * highlight;
  color = mix(color, uFogColor, smoothstep(uFogRange.x, uFogRange.y, distance));
  outColor = vec4(pow(color * Vignette(), vec3(1.0 / 2.2)), vColor.a);
}
)";
}

// A piece a few pixels across shows no change of light inside one of its facets, so the lit
// program's sums are done once a corner and the pixels only take the blend: one varying instead of
// two, and no lookup, no matrix and no power a pixel. The vignette is taken at the corner too,
// and, like the rest, is smooth enough over a small piece to look the same.
const char* BuiltinShaders::VertexLitVertex() {
  return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uSpecular;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uVignette;
out vec4 vColor;
const float WRAP = 0.25;
const float SHININESS = 40.0;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
  vec3 n = normalize(aNormalMatrix * aNormal);
  float diffuse = max((dot(n, uSunDirection) + WRAP) / (1.0 + WRAP), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 toEye = uEye - world.xyz;
  float distance = length(toEye);
  vec3 view = toEye / max(distance, 1e-4);
  vec3 halfway = normalize(view + uSunDirection);
  float highlight = pow(max(dot(n, halfway), 0.0), SHININESS) * uSpecular;
  vec3 color = aColor.rgb * (ambient + uSunColor * diffuse) + uSunColor * highlight;
  color = mix(color, uFogColor, smoothstep(uFogRange.x, uFogRange.y, distance));
  vec2 centred = gl_Position.xy / max(gl_Position.w, 1e-4) * 0.5;
  float vignette = 1.0 - uVignette * 2.0 * dot(centred, centred);
  vColor = vec4(pow(max(color * vignette, vec3(0.0)), vec3(1.0 / 2.2)), aColor.a);
}
)";
}

const char* BuiltinShaders::VertexLitFragment() {
  return R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() {
  outColor = vColor;
}
)";
}

// The corners (0, 0), (2, 0) and (0, 2) of one triangle covering the unit square, made from the
// vertex index alone; shared by the sky and the present programs.
#define MF_SCREEN_CORNER                                                    \
  "vec2 ScreenCorner() {\n"                                                 \
  "  return vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n" \
  "}\n"

// One triangle that covers the screen at the far plane.
const char* BuiltinShaders::SkyVertex() {
  return R"(#version 300 es
out vec2 vNdc;
)" MF_SCREEN_CORNER R"(
void main() {
  vNdc = ScreenCorner() * 2.0 - 1.0;
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";
}

const char* BuiltinShaders::SkyFragment() {
  return R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 outColor;
)" MF_VIGNETTE R"(
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float height = clamp(direction.y, 0.0, 1.0);
  vec3 color = mix(uHorizon, uZenith, pow(height, 0.6));
  outColor = vec4(pow(color * Vignette(), vec3(1.0 / 2.2)), 1.0);
}
)";
}

const char* BuiltinShaders::DepthVertex() {
  return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0);
}
)";
}

const char* BuiltinShaders::DepthFragment() {
  return R"(#version 300 es
precision mediump float;
void main() {}
)";
}

}  // namespace engine
