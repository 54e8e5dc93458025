#include "engine/render/builtin_shaders.h"

#include <string>

namespace engine {

// The per-instance attributes of a lit piece and the camera; shared by both lit programs.
#define MF_LIT_INSTANCE                           \
  "layout(location = 0) in vec3 aPosition;\n"     \
  "layout(location = 1) in vec3 aNormal;\n"       \
  "layout(location = 2) in mat4 aModel;\n"        \
  "layout(location = 6) in mat3 aNormalMatrix;\n" \
  "layout(location = 9) in vec4 aColor;\n"        \
  "uniform mat4 uViewProjection;\n"

// Each object arrives as one instance of its mesh, so a crowd of identical pieces is one draw: its
// matrices and colour are per-instance attributes rather than uniforms.
const char* BuiltinShaders::LitVertex() {
  return "#version 300 es\n" MF_LIT_INSTANCE R"(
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
// VignetteAt takes the point's offset from the centre as a share of the picture's size.
#define MF_VIGNETTE_AT                                        \
  "uniform float uVignette;\n"                                \
  "float VignetteAt(vec2 centred) {\n"                        \
  "  return 1.0 - uVignette * 2.0 * dot(centred, centred);\n" \
  "}\n"
#define MF_VIGNETTE                                               \
  MF_VIGNETTE_AT                                                  \
  "uniform vec2 uViewportSize;\n"                                 \
  "float Vignette() {\n"                                          \
  "  return VignetteAt(gl_FragCoord.xy / uViewportSize - 0.5);\n" \
  "}\n"

// The sun, the sky's and the ground's ambient light, the highlight and the fog on a surface point;
// shared by the lit programs, a pixel at a time or once a corner.
#define MF_LIGHT                                                                      \
  "uniform vec3 uEye;\n"                                                              \
  "uniform vec3 uSunDirection;\n"                                                     \
  "uniform vec3 uSunColor;\n"                                                         \
  "uniform vec3 uAmbientSky;\n"                                                       \
  "uniform vec3 uAmbientGround;\n"                                                    \
  "uniform float uSpecular;\n"                                                        \
  "uniform vec3 uFogColor;\n"                                                         \
  "uniform vec2 uFogRange;\n"                                                         \
  "const float WRAP = 0.25;\n"                                                        \
  "const float SHININESS = 40.0;\n"                                                   \
  "vec3 Light(vec3 albedo, vec3 n, vec3 worldPosition, float sunVisibility) {\n"      \
  "  float diffuse = max((dot(n, uSunDirection) + WRAP) / (1.0 + WRAP), 0.0);\n"      \
  "  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);\n"             \
  "  vec3 toEye = uEye - worldPosition;\n"                                            \
  "  float distance = length(toEye);\n"                                               \
  "  vec3 view = toEye / max(distance, 1e-4);\n"                                      \
  "  vec3 halfway = normalize(view + uSunDirection);\n"                               \
  "  float highlight = pow(max(dot(n, halfway), 0.0), SHININESS) * uSpecular;\n"      \
  "  vec3 sun = uSunColor * sunVisibility;\n"                                         \
  "  vec3 color = albedo * (ambient + sun * diffuse) + sun * highlight;\n"            \
  "  return mix(color, uFogColor, smoothstep(uFogRange.x, uFogRange.y, distance));\n" \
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
out vec4 outColor;
const float DEPTH_BIAS = 0.0015;
)" MF_VIGNETTE MF_LIGHT R"(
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
  vec3 color = Light(vColor.rgb, normalize(vNormal), worldPosition, SunVisibility(worldPosition));
  outColor = vec4(pow(color * Vignette(), vec3(1.0 / 2.2)), vColor.a);
}
)";
}

// A piece a few pixels across shows no change of light inside one of its facets, so the lit
// program's sums are done once a corner and the pixels only take the blend: one varying instead of
// two, and no lookup, no matrix and no power a pixel. The vignette is taken at the corner too,
// and, like the rest, is smooth enough over a small piece to look the same.
const char* BuiltinShaders::VertexLitVertex() {
  return "#version 300 es\n" MF_LIT_INSTANCE R"(
out vec4 vColor;
)" MF_VIGNETTE_AT MF_LIGHT R"(
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
  vec3 color = Light(aColor.rgb, normalize(aNormalMatrix * aNormal), world.xyz, 1.0);
  float vignette = VignetteAt(gl_Position.xy / max(gl_Position.w, 1e-4) * 0.5);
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

const char* BuiltinShaders::PresentVertex() {
  return R"(#version 300 es
out vec2 vUv;
)" MF_SCREEN_CORNER R"(
void main() {
  vUv = ScreenCorner();
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

const char* BuiltinShaders::PresentFragment() {
  return R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 outColor;
void main() {
  outColor = texture(uPicture, vUv);
}
)";
}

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
