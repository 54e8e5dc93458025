// A mesh uploaded to the GPU: vertex array, vertex buffer and index buffer.
#pragma once

#include <cstddef>

#include "engine/core/math.h"
#include "engine/render/gl.h"
#include "engine/render/mesh.h"

namespace engine {

// What one drawn copy of a mesh needs of its object: the instanced programs read these as vertex
// attributes 2 to 9.
struct MeshInstance {
  Matrix4x4 model{1.0f};
  glm::mat3 normalMatrix{1.0f};
  Vector4 color{1.0f};
};

class GpuMesh {
 public:
  explicit GpuMesh(const Mesh& mesh);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Draw() const;
  GLsizei TriangleCount() const { return indexCount_ / 3; }
  // Draws count copies whose MeshInstance records start at record `first` of the bound-by-name
  // buffer; one call however many objects share the mesh.
  void DrawInstances(GLuint instanceBuffer, std::size_t first, GLsizei count) const;

 private:
  GLuint vao_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLsizei indexCount_ = 0;
};

}  // namespace engine
