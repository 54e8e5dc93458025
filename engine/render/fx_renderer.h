// Draws the effects of a scene over its meshes, in the same view and depth buffer: outlines as the
// back faces of each mesh grown a little about its centre, then bars, trails and particles as
// blended camera-facing geometry streamed each frame. Owned by the Renderer; needs its GL context.
#pragma once

#include <memory>

#include "engine/render/fx_batch.h"
#include "engine/render/gl.h"
#include "engine/render/render_view.h"
#include "engine/render/shader.h"

namespace engine {

class Renderer;

class FxRenderer {
 public:
  // Its programs are built by Prepare or, failing that, by the first draw with effects: the first
  // frame of a game shows none, and its start need not wait for them.
  static std::unique_ptr<FxRenderer> Create();
  ~FxRenderer();
  FxRenderer(const FxRenderer&) = delete;
  FxRenderer& operator=(const FxRenderer&) = delete;

  // Builds the programs once; false when one does not build (logged once), and the effects are
  // then left out of every frame.
  bool Prepare();
  // Whether Prepare was tried and a program did not build.
  bool Failed() const { return prepared_ && !(quad_ && outline_); }

  // Into the bound target, whose depth still holds the scene; meshes are uploaded through the
  // renderer's cache. Leaves depth writes on, blending and culling as the renderer expects.
  void Draw(Renderer& renderer, const RenderView& view, const FxBatch& batch);

 private:
  FxRenderer();
  void DrawOutlines(Renderer& renderer, const RenderView& view, const FxBatch& batch);
  void DrawQuads(const std::vector<FxVertex>& vertices);

  std::unique_ptr<Shader> quad_;
  std::unique_ptr<Shader> outline_;
  bool prepared_ = false;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
};

}  // namespace engine
