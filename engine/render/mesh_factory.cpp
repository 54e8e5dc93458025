#include "engine/render/mesh_factory.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// Adds a triangle turned so that it runs counter-clockwise seen from the side its vertex normals
// face; working the winding out per triangle keeps the round primitives free of hand-kept orders.
void AddTriangle(const std::vector<Vertex>& vertices, Indices& indices, std::uint32_t a,
                 std::uint32_t b, std::uint32_t c) {
  const Vertex& va = vertices[a];
  const Vertex& vb = vertices[b];
  const Vertex& vc = vertices[c];
  Vector3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  if (glm::dot(face, face) < 1e-14f) return;  // a sliver at a pole or apex adds nothing
  Vector3 normal = va.normal + vb.normal + vc.normal;
  if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
  indices.insert(indices.end(), {a, b, c});
}

// A point of a profile turned about Y: its distance from the axis, its height and its normal in
// the (outward, up) plane.
struct ProfilePoint {
  float radius;
  float y;
  Vector2 normal;
};

// Turns each polyline of the profile about the Y axis and joins neighbouring points into bands.
// Separate polylines meet at hard edges (a cap's rim), each with its own normals.
MeshPtr Lathe(const std::vector<std::vector<ProfilePoint>>& profile, int segments) {
  segments = std::max(segments, 3);
  std::vector<Vertex> vertices;
  Indices indices;
  auto ring = static_cast<std::uint32_t>(segments + 1);
  for (const auto& line : profile) {
    std::uint32_t first = Index(vertices);
    for (const ProfilePoint& p : line) {
      Vector2 n = glm::normalize(p.normal);
      for (int s = 0; s <= segments; ++s) {
        float angle = glm::two_pi<float>() * float(s) / float(segments);
        Vector3 out(std::cos(angle), 0.0f, std::sin(angle));
        vertices.push_back({out * p.radius + Vector3(0, p.y, 0), out * n.x + Vector3(0, n.y, 0)});
      }
    }
    for (std::uint32_t k = 0; k + 1 < line.size(); ++k) {
      std::uint32_t upper = first + k * ring;
      std::uint32_t lower = upper + ring;
      for (std::uint32_t s = 0; s < ring - 1; ++s) {
        AddTriangle(vertices, indices, upper + s, lower + s, lower + s + 1);
        AddTriangle(vertices, indices, upper + s, lower + s + 1, upper + s + 1);
      }
    }
  }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

// The arc of a circle of the given radius about (0, centreY), from polar angle phi0 to phi1
// (0 = straight up), in `steps` pieces.
void AddArc(std::vector<ProfilePoint>& line, float radius, float centreY, float phi0, float phi1,
            int steps) {
  for (int i = 0; i <= steps; ++i) {
    float phi = phi0 + (phi1 - phi0) * float(i) / float(steps);
    Vector2 n(std::sin(phi), std::cos(phi));
    line.push_back({radius * n.x, centreY + radius * n.y, n});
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

MeshPtr MeshFactory::Sphere(float radius, int segments, int rings) {
  std::vector<ProfilePoint> line;
  AddArc(line, radius, 0.0f, 0.0f, glm::pi<float>(), std::max(rings, 2));
  return Lathe({line}, segments);
}

MeshPtr MeshFactory::Cylinder(float bottomRadius, float topRadius, float height, int segments) {
  bottomRadius = std::max(bottomRadius, 0.0f);
  topRadius = std::max(topRadius, 0.0f);
  float half = height * 0.5f;
  // The side's normal leans up as much as the side leans in.
  Vector2 side(height, bottomRadius - topRadius);
  std::vector<std::vector<ProfilePoint>> profile;
  if (topRadius > 0.0f) profile.push_back({{0, half, {0, 1}}, {topRadius, half, {0, 1}}});
  profile.push_back({{topRadius, half, side}, {bottomRadius, -half, side}});
  if (bottomRadius > 0.0f) {
    profile.push_back({{bottomRadius, -half, {0, -1}}, {0, -half, {0, -1}}});
  }
  return Lathe(profile, segments);
}

MeshPtr MeshFactory::Capsule(float radius, float height, int segments) {
  radius = std::max(radius, 0.0f);
  float straight = std::max(height - 2.0f * radius, 0.0f) * 0.5f;
  int steps = std::max(segments / 4, 2);
  std::vector<ProfilePoint> line;
  AddArc(line, radius, straight, 0.0f, glm::half_pi<float>(), steps);
  AddArc(line, radius, -straight, glm::half_pi<float>(), glm::pi<float>(), steps);
  return Lathe({line}, segments);
}

MeshPtr MeshFactory::Torus(float majorRadius, float minorRadius, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  std::vector<Vertex> vertices;
  Indices indices;
  for (int i = 0; i <= segments; ++i) {
    float u = glm::two_pi<float>() * float(i) / float(segments);
    Vector3 out(std::cos(u), 0.0f, std::sin(u));
    for (int j = 0; j <= sides; ++j) {
      float v = glm::two_pi<float>() * float(j) / float(sides);
      Vector3 n = out * std::cos(v) + Vector3(0, std::sin(v), 0);
      vertices.push_back({out * majorRadius + n * minorRadius, n});
    }
  }
  auto row = static_cast<std::uint32_t>(sides + 1);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
      std::uint32_t a = i * row + j;
      std::uint32_t b = a + row;
      AddTriangle(vertices, indices, a, b, b + 1);
      AddTriangle(vertices, indices, a, b + 1, a + 1);
    }
  }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

MeshPtr MeshFactory::Gem(float radius, float height, int sides) {
  sides = std::max(sides, 3);
  std::vector<Vertex> vertices;
  Indices indices;
  Vector3 tips[2] = {Vector3(0, height * 0.5f, 0), Vector3(0, -height * 0.5f, 0)};
  for (int i = 0; i < sides; ++i) {
    float a0 = glm::two_pi<float>() * float(i) / float(sides);
    float a1 = glm::two_pi<float>() * float(i + 1) / float(sides);
    Vector3 p0(radius * std::cos(a0), 0.0f, radius * std::sin(a0));
    Vector3 p1(radius * std::cos(a1), 0.0f, radius * std::sin(a1));
    for (Vector3 tip : tips) {
      Vector3 n = glm::normalize(glm::cross(p1 - p0, tip - p0));
      // Facing away from the centre, whichever tip this is.
      if (glm::dot(n, p0 + p1 + tip) < 0.0f) n = -n;
      std::uint32_t base = Index(vertices);
      vertices.push_back({p0, n});
      vertices.push_back({p1, n});
      vertices.push_back({tip, n});
      AddTriangle(vertices, indices, base, base + 1, base + 2);
    }
  }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

}  // namespace engine
