// An offscreen picture to draw into: a multisampled colour and depth buffer that is resolved into a
// plain RGBA texture, which can be shown on screen, used by the UI or read back as an Image.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"

namespace engine {

class RenderTarget {
 public:
  // samples = 1 draws without multisampling. Logs and returns nullptr when the driver refuses.
  static std::unique_ptr<RenderTarget> Create(Vector2Int size, int samples = 4);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  Vector2Int Size() const { return size_; }
  // Reallocates the buffers when the size changed; false (logged) when the driver refuses, and the
  // target keeps its old size.
  bool Resize(Vector2Int size);

  // Binds the drawing buffers with a viewport covering the whole target.
  void Bind() const;
  // Turns what was drawn into the texture; call after drawing, before Texture, Present or Read.
  void Resolve() const;
  GLuint Texture() const { return texture_; }
  // Copies the resolved picture to the window's framebuffer, scaled to fill the given size.
  void Present(Vector2Int framebufferSize) const;
  // The same into the rectangle at offset (pixels from the bottom-left) of the given size, the
  // rest of the window black: a picture of another shape shown without stretching.
  void Present(Vector2Int framebufferSize, Vector2Int offset, Vector2Int size) const;
  Image ReadPixels() const;

  // The target a camera without a target of its own draws into; none when nobody set one. Not
  // owned: whoever sets it clears it before the target goes.
  static RenderTarget* active() { return active_; }
  static void SetActive(RenderTarget* target) { active_ = target; }

 private:
  static inline RenderTarget* active_ = nullptr;

  RenderTarget(int samples) : samples_(samples) {}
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
