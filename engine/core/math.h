// The engine's small value types, on glm. Records and the JSON converter name these.
#pragma once

#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

// RGBA with single-precision channels in 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

// RGBA with byte channels.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
};

// Bitwise, so that -0 and +0 (equal, but not the same bits) or NaNs are told apart: for caches
// that must give exactly what a fresh computation would.
template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
