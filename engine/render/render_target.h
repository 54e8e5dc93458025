// An offscreen picture to draw into: a multisampled colour and depth buffer that is resolved into a
// plain RGBA texture (or, with one sample, the texture itself and a depth buffer), which can be
// shown on screen, used by the UI or read back as an Image.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/image/image.h"
#include "engine/render/gl.h"

namespace engine {

class RenderTarget {
 public:
  // samples = 1 draws without multisampling. Logs and returns nullptr when the driver refuses.
  static std::unique_ptr<RenderTarget> Create(Vector2Int size, int samples = 4);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  Vector2Int Size() const { return size_; }
  int Samples() const { return samples_; }
  // Reallocates the buffers when the size changed; false (logged) when the driver refuses, and the
  // target keeps its old size.
  bool Resize(Vector2Int size);

  // Binds the drawing buffers with a viewport covering the whole target.
  void Bind() const;
  // Turns what was drawn into the texture; call after drawing, before Texture or ReadPixels (the
  // renderer's Present shows the texture in the window).
  void Resolve() const;
  // Copies the source's colour and depth into this target's drawing buffers; false when the two
  // differ in size or either is multisampled (OpenGL ES copies no samples between such buffers).
  bool CopyFrom(const RenderTarget& source) const;
  // Copies the resolved picture into the rectangle at offset of the given size in framebuffer
  // (scaled, filtered when the size differs): the cheapest way to show it, no program run a pixel.
  void CopyColorTo(GLuint framebuffer, Vector2Int offset, Vector2Int size) const;
  // Copies the resolved picture over all of into's drawing buffer, filtered when the sizes differ.
  void CopyColorTo(const RenderTarget& into) const {
    CopyColorTo(into.DrawFramebuffer(), {0, 0}, into.size_);
  }
  GLuint Texture() const { return texture_; }
  Image ReadPixels() const;

  // The target a camera without a target of its own draws into; none when nobody set one. Not
  // owned: whoever sets it clears it before the target goes.
  static RenderTarget* active() { return active_; }
  static void SetActive(RenderTarget* target) { active_ = target; }

 private:
  static inline RenderTarget* active_ = nullptr;

  RenderTarget(int samples) : samples_(samples) {}
  // A single-sampled target draws into its texture's framebuffer itself.
  GLuint DrawFramebuffer() const { return samples_ > 1 ? drawFramebuffer_ : resolveFramebuffer_; }
  bool Allocate(Vector2Int size);
  void Release();

  int samples_;
  Vector2Int size_{0, 0};
  GLuint drawFramebuffer_ = 0;
  GLuint colorBuffer_ = 0;
  GLuint depthBuffer_ = 0;
  GLuint resolveFramebuffer_ = 0;
  GLuint texture_ = 0;
};

}  // namespace engine
