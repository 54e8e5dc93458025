#include "engine/render/mesh_factory.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

using Indices = std::vector<std::uint32_t>;

std::uint32_t Index(const std::vector<Vertex>& vertices) {
  return static_cast<std::uint32_t>(vertices.size());
}

// One quad of a box: v is the face's up direction, u = v x n, so (u, v, n) is right-handed and the
// corners below run counter-clockwise seen from outside.
void AddFace(std::vector<Vertex>& vertices, Indices& indices, Vector3 n, Vector3 v, Vector3 half) {
  Vector3 u = glm::cross(v, n);
  Vector3 centre = n * half;
  Vector3 du = u * half;
  Vector3 dv = v * half;
  std::uint32_t base = Index(vertices);
  for (Vector3 corner : {centre - du - dv, centre + du - dv, centre + du + dv, centre - du + dv}) {
    vertices.push_back({corner, n});
  }
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Joins two rings of equal length, lower then upper, whose points run with rising angle from +X
// towards +Z; the triangles face away from the tile.
void JoinRings(Indices& indices, std::uint32_t lower, std::uint32_t upper, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t next = (i + 1) % count;
    indices.insert(indices.end(), {lower + i, upper + i, upper + next});
    indices.insert(indices.end(), {lower + i, upper + next, lower + next});
  }
}

struct RingPoint {
  Vector3 corner;     // centre of the rounded corner, at y = 0
  Vector3 direction;  // outward horizontal unit direction
};

std::vector<RingPoint> Outline(Vector2 core, int segments) {
  const Vector2 signs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  std::vector<RingPoint> ring;
  for (int k = 0; k < 4; ++k) {
    Vector3 corner(core.x * signs[k].x, 0.0f, core.y * signs[k].y);
    for (int s = 0; s <= segments; ++s) {
      float angle = glm::half_pi<float>() * (static_cast<float>(k) + float(s) / float(segments));
      ring.push_back({corner, Vector3(std::cos(angle), 0.0f, std::sin(angle))});
    }
  }
  return ring;
}

void AddCap(std::vector<Vertex>& vertices, Indices& indices, Vector2 core, float y) {
  std::uint32_t base = Index(vertices);
  Vector3 up(0, 1, 0);
  for (Vector2 s : {Vector2{1, 1}, Vector2{-1, 1}, Vector2{-1, -1}, Vector2{1, -1}}) {
    vertices.push_back({Vector3(core.x * s.x, y, core.y * s.y), up});
  }
  indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void AddBottom(std::vector<Vertex>& vertices, Indices& indices, const std::vector<RingPoint>& ring,
               float radius) {
  Vector3 down(0, -1, 0);
  std::uint32_t centre = Index(vertices);
  vertices.push_back({Vector3(0.0f), down});
  for (const RingPoint& p : ring) vertices.push_back({p.corner + p.direction * radius, down});
  auto count = static_cast<std::uint32_t>(ring.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    indices.insert(indices.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % count});
  }
}

}  // namespace

MeshPtr MeshFactory::Box(Vector3 size) {
  std::vector<Vertex> vertices;
  Indices indices;
  Vector3 half = size * 0.5f;
  Vector3 up(0, 1, 0);
  Vector3 forward(0, 0, 1);
  for (Vector3 n : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1)}) {
    AddFace(vertices, indices, n, up, half);
  }
  AddFace(vertices, indices, up, forward, half);
  AddFace(vertices, indices, -up, forward, half);
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

MeshPtr MeshFactory::Quad(Vector2 size) {
  std::vector<Vertex> vertices;
  Indices indices;
  Vector3 half(size.x * 0.5f, 0.0f, size.y * 0.5f);
  AddFace(vertices, indices, Vector3(0, 1, 0), Vector3(0, 0, 1), half);
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

MeshPtr MeshFactory::RoundedTile(Vector3 size, float radius, int segments) {
  segments = std::max(segments, 1);
  // A negative size would put the clamp's upper bound below its lower one.
  radius =
      std::clamp(radius, 0.0f, std::max(0.0f, std::min({size.x * 0.5f, size.z * 0.5f, size.y})));
  Vector2 core(size.x * 0.5f - radius, size.z * 0.5f - radius);
  std::vector<RingPoint> ring = Outline(core, segments);
  auto count = static_cast<std::uint32_t>(ring.size());

  std::vector<Vertex> vertices;
  Indices indices;
  // The upright wall, then the rounded top edge from horizontal (j = 0) to pointing up.
  for (const RingPoint& p : ring)
    vertices.push_back({p.corner + p.direction * radius, p.direction});
  for (int j = 0; j <= segments; ++j) {
    float phi = glm::half_pi<float>() * float(j) / float(segments);
    float across = std::cos(phi);
    float rise = std::sin(phi);
    std::uint32_t lower = Index(vertices) - count;
    for (const RingPoint& p : ring) {
      Vector3 offset = p.direction * (radius * across);
      offset.y = size.y - radius + radius * rise;
      vertices.push_back(
          {p.corner + offset, glm::normalize(p.direction * across + Vector3(0, rise, 0))});
    }
    JoinRings(indices, lower, lower + count, count);
  }
  AddCap(vertices, indices, core, size.y);
  AddBottom(vertices, indices, ring, radius);
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

}  // namespace engine
