// Draws the effects of a scene over its meshes, in the same view and depth buffer: outlines as the
// back faces of each mesh grown a little about its centre, then bars, trails and particles as
// blended camera-facing geometry streamed each frame. Owned by the Renderer; needs its GL context.
#pragma once

#include <memory>
#include <string>

#include "engine/render/fx_batch.h"
#include "engine/render/gl.h"
#include "engine/render/render_view.h"
#include "engine/render/shader.h"

namespace engine {

class Renderer;

class FxRenderer {
 public:
  // Logs, fills error (when given) and returns nullptr when a program does not build.
  static std::unique_ptr<FxRenderer> Create(std::string* error = nullptr);
  ~FxRenderer();
  FxRenderer(const FxRenderer&) = delete;
  FxRenderer& operator=(const FxRenderer&) = delete;

  // Into the bound target, whose depth still holds the scene; meshes are uploaded through the
  // renderer's cache. Leaves depth writes on, blending and culling as the renderer expects.
  void Draw(Renderer& renderer, const RenderView& view, const FxBatch& batch);

 private:
  FxRenderer(std::unique_ptr<Shader> quad, std::unique_ptr<Shader> outline);
  void DrawOutlines(Renderer& renderer, const RenderView& view, const FxBatch& batch);
  void DrawQuads(const std::vector<FxVertex>& vertices);

  std::unique_ptr<Shader> quad_;
  std::unique_ptr<Shader> outline_;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
};

}  // namespace engine
