#include "engine/render/builtin_shaders.h"

namespace engine {

const char* BuiltinShaders::LitVertex() {
  return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * world;
}
)";
}

// Colours arrive linear; lighting is done in linear light and written back as sRGB. The diffuse
// term wraps a little past the terminator so faces turned from the sun keep some shape.
const char* BuiltinShaders::LitFragment() {
  return R"(#version 300 es
precision highp float;
in vec3 vWorldPosition;
in vec3 vNormal;
uniform vec4 uColor;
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
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max((dot(n, uSunDirection) + WRAP) / (1.0 + WRAP), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 toEye = uEye - vWorldPosition;
  float distance = length(toEye);
  vec3 view = toEye / max(distance, 1e-4);
  vec3 halfway = normalize(view + uSunDirection);
  float highlight = pow(max(dot(n, halfway), 0.0), SHININESS) * uSpecular;
  vec3 color = uColor.rgb * (ambient + uSunColor * diffuse) + uSunColor * highlight;
  color = mix(color, uFogColor, smoothstep(uFogRange.x, uFogRange.y, distance));
  outColor = vec4(pow(color, vec3(1.0 / 2.2)), uColor.a);
}
)";
}

// One triangle that covers the screen, made from the vertex index alone.
const char* BuiltinShaders::SkyVertex() {
  return R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vNdc = corner * 2.0 - 1.0;
  gl_Position = vec4(vNdc, 0.0, 1.0);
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
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float height = clamp(direction.y, 0.0, 1.0);
  vec3 color = mix(uHorizon, uZenith, pow(height, 0.6));
  outColor = vec4(pow(color, vec3(1.0 / 2.2)), 1.0);
}
)";
}

}  // namespace engine
