// A mesh uploaded to the GPU: vertex array, vertex buffer and index buffer.
#pragma once

#include "engine/render/gl.h"
#include "engine/render/mesh.h"

namespace engine {

class GpuMesh {
 public:
  explicit GpuMesh(const Mesh& mesh);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Draw() const;

 private:
  GLuint vao_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLsizei indexCount_ = 0;
};

}  // namespace engine
