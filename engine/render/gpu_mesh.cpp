/*
 * Uploads a mesh's vertices and indices once into buffers tied together by a vertex array, then
 * draws them singly or as instanced copies. The constructor sets up mesh attributes 0 and 1 for
 * good, while DrawInstances points attributes 2 to 9 at the caller's buffer on each call.
 * Construction, drawing and destruction need the GL context current.
 */
#include "engine/render/gpu_mesh.h"

#include <cstddef>

namespace engine {

GpuMesh::GpuMesh(const Mesh& mesh) : indexCount_(static_cast<GLsizei>(mesh.Indices().size())) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Vertex)),
               mesh.Vertices().data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so the draws need not bind the indices again; unbinding
  // the index buffer while the array is still bound would lose it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
               mesh.Indices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The pointer call captures whatever GL_ARRAY_BUFFER holds, so vertexBuffer_ must still be bound
  // here.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  // The per-instance attributes advance once per copy; their buffer and offset are set per draw
  // and they stay off otherwise, so a plain Draw with another program reads only the mesh.
  for (GLuint location = 2; location <= 9; ++location) glVertexAttribDivisor(location, 1);
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
}

void GpuMesh::Draw() const {
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

void GpuMesh::DrawInstances(GLuint instanceBuffer, std::size_t first, GLsizei count) const {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  // OpenGL ES 3.0 draws have no base instance, so the starting record goes into the attribute
  // offsets: first = 3 skips three whole records.
  const std::size_t base = first * sizeof(MeshInstance);
  auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  // A matrix attribute takes one location per column: model fills 2 to 5, normalMatrix 6 to 8, and
  // color takes 9.
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(MeshInstance, model) + column * sizeof(Vector4)));
  }
  for (GLuint column = 0; column < 3; ++column) {
    glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(MeshInstance, normalMatrix) + column * sizeof(Vector3)));
  }
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
  for (GLuint location = 2; location <= 9; ++location) glEnableVertexAttribArray(location);
  glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
  for (GLuint location = 2; location <= 9; ++location) glDisableVertexAttribArray(location);
}

}  // namespace engine
