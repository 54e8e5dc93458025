// Triangle geometry on the CPU: positions, normals and indices. The scene holds meshes without a
// GPU (headless runs build the same scene); the renderer uploads each one on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
  Vector3 position;
  Vector3 normal;
};

class Mesh {
 public:
  // Triangles are counter-clockwise seen from the side the normals face. A triangle naming a
  // vertex that is not there, or an unfinished one at the end, is left out with a warning.
  Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

  const std::vector<Vertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  Vector3 BoundsMin() const { return boundsMin_; }
  Vector3 BoundsMax() const { return boundsMax_; }
  // Unique for the life of the process; the renderer's upload cache is keyed by it.
  std::uint64_t Id() const { return id_; }

  // The same geometry with a cheaper stand-in of the same shape, drawn in its place wherever the
  // mesh covers fewer than belowPixels pixels across: a crowd of small pieces costs a software
  // renderer per triangle, and at that size the extra facets do not show. The stand-in may have
  // one of its own.
  static std::shared_ptr<const Mesh> WithCoarser(const Mesh& fine,
                                                 std::shared_ptr<const Mesh> coarser,
                                                 float belowPixels);
  const Mesh* Coarser() const { return coarser_.get(); }
  float CoarserBelowPixels() const { return coarserBelowPixels_; }
  // The radius of the smallest sphere around the bounds' centre that holds every vertex.
  float BoundsRadius() const { return boundsRadius_; }

 private:
  void DropBrokenTriangles();

  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  Vector3 boundsMin_{0.0f};
  Vector3 boundsMax_{0.0f};
  float boundsRadius_ = 0.0f;
  std::uint64_t id_;
  std::shared_ptr<const Mesh> coarser_;
  float coarserBelowPixels_ = 0.0f;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
