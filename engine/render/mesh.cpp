#include "engine/render/mesh.h"

#include <atomic>

namespace engine {
namespace {

std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

}  // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), id_(NextMeshId()) {
  if (vertices_.empty()) return;
  boundsMin_ = boundsMax_ = vertices_.front().position;
  for (const Vertex& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
}

}  // namespace engine
