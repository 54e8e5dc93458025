/*
 * Turns raw vertex and index lists into a mesh with a process-wide id, whole in-range triangles,
 * and bounds. Indices are filtered first, then the box and radius are measured over the vertices,
 * including those no triangle uses.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/log.h"

namespace engine {
namespace {

// Atomic, so meshes built on several threads still get distinct ids; numbering starts at 1.
std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

}  // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), id_(NextMeshId()) {
  DropBrokenTriangles();
  // Without vertices every triangle has already been dropped, and the bounds stay zero.
  if (vertices_.empty()) return;
  boundsMin_ = boundsMax_ = vertices_.front().position;
  for (const Vertex& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
  Vector3 centre = 0.5f * (boundsMin_ + boundsMax_);
  for (const Vertex& v : vertices_) {
    boundsRadius_ = std::max(boundsRadius_, glm::length(v.position - centre));
  }
}

std::shared_ptr<const Mesh> Mesh::WithCoarser(const Mesh& fine, std::shared_ptr<const Mesh> coarser,
                                              float belowPixels) {
  auto mesh = std::make_shared<Mesh>(fine.vertices_, fine.indices_);
  mesh->coarser_ = std::move(coarser);
  mesh->coarserBelowPixels_ = belowPixels;
  return mesh;
}

// The GPU would read past the vertex buffer for an index with no vertex behind it.
void Mesh::DropBrokenTriangles() {
  std::size_t triangles = indices_.size() / 3;
  std::size_t kept = 0;
  for (std::size_t t = 0; t < triangles; ++t) {
    const std::uint32_t* corner = &indices_[3 * t];
    if (corner[0] >= vertices_.size() || corner[1] >= vertices_.size() ||
        corner[2] >= vertices_.size()) {
      continue;
    }
    std::copy(corner, corner + 3, indices_.begin() + static_cast<std::ptrdiff_t>(3 * kept));
    ++kept;
  }
  // Ten indices with one bad triangle give triangles = 3 and kept = 2, so 4 of 10 are reported.
  if (kept == triangles && indices_.size() == 3 * triangles) return;
  Log::Warning("mesh: {} indices with a missing vertex or an unfinished triangle left out of {}",
               indices_.size() - 3 * kept, indices_.size());
  indices_.resize(3 * kept);
}

}  // namespace engine
