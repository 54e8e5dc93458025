#include "engine/render/fx_renderer.h"

#include <cstddef>

#include "engine/platform/log.h"
#include "engine/render/fx_shaders.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Per local axis, the factor that moves the mesh's sides out by the width in world units.
Vector3 GrowthOf(const FxOutlineItem& item) {
  Vector3 half = 0.5f * (item.mesh->BoundsMax() - item.mesh->BoundsMin());
  Vector3 grow(1.0f);
  for (int axis = 0; axis < 3; ++axis) {
    float scale = glm::length(Vector3(item.model[axis]));
    // A flat mesh has no depth to grow along that axis.
    if (half[axis] < 1e-5f || scale < 1e-6f) continue;
    grow[axis] = (half[axis] + item.width / scale) / half[axis];
  }
  return grow;
}

}  // namespace

std::unique_ptr<FxRenderer> FxRenderer::Create() {
  return std::unique_ptr<FxRenderer>(new FxRenderer());
}

bool FxRenderer::Prepare() {
  if (prepared_) return quad_ && outline_;
  prepared_ = true;
  quad_ = Shader::Create("fx quad", FxShaders::QuadVertex(), FxShaders::QuadFragment());
  if (quad_) {
    outline_ =
        Shader::Create("fx outline", FxShaders::OutlineVertex(), FxShaders::OutlineFragment());
  }
  if (quad_ && outline_) return true;
  Log::Warning("Effects programs did not build; drawing without effects");
  return false;
}

FxRenderer::FxRenderer() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                        reinterpret_cast<const void*>(offsetof(FxVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                        reinterpret_cast<const void*>(offsetof(FxVertex, shape)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                        reinterpret_cast<const void*>(offsetof(FxVertex, color)));
  glBindVertexArray(0);
}

FxRenderer::~FxRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &buffer_);
}

void FxRenderer::Draw(Renderer& renderer, const RenderView& view, const FxBatch& batch) {
  if (batch.Empty() || !Prepare()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  DrawOutlines(renderer, view, batch);

  // Blended geometry is tested against the scene's depth but writes none, so overlapping quads
  // all show; both sides are drawn since a ribbon turns as it goes.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  quad_->Use();
  quad_->Set("uViewProjection", view.projection * view.view);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawQuads(batch.blended);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  DrawQuads(batch.additive);

  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

void FxRenderer::DrawOutlines(Renderer& renderer, const RenderView& view, const FxBatch& batch) {
  if (batch.outlines.empty()) return;
  Matrix4x4 viewProjection = view.projection * view.view;
  outline_->Use();
  outline_->Set("uViewProjection", viewProjection);
  glEnable(GL_CULL_FACE);
  // Only the far side of the grown hull is drawn: in front of the model the model's own depth
  // hides it, so it shows as a rim around the silhouette.
  glCullFace(GL_FRONT);
  for (const FxOutlineItem& item : batch.outlines) {
    bool keepsWinding = glm::determinant(viewProjection * item.model) < 0.0f;
    glFrontFace(keepsWinding ? GL_CCW : GL_CW);
    outline_->Set("uModel", item.model);
    outline_->Set("uBoundsCenter", 0.5f * (item.mesh->BoundsMin() + item.mesh->BoundsMax()));
    outline_->Set("uGrow", GrowthOf(item));
    outline_->Set("uColor", Vector4(item.color.r, item.color.g, item.color.b, item.color.a));
    renderer.Upload(*item.mesh).Draw();
  }
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
}

void FxRenderer::DrawQuads(const std::vector<FxVertex>& vertices) {
  if (vertices.empty()) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // A fresh store each time lets the driver hand over a new buffer instead of waiting on the last
  // draw that read it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FxVertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

}  // namespace engine
