/*
 * Makes and frees the GL objects behind an offscreen picture and copies its pixels between
 * framebuffers or into memory. Create and Resize go through Allocate, which leaves either a
 * complete set of objects or none, and Release undoes it. With several samples, drawing goes to
 * renderbuffers and Resolve copies the colour into the texture; with one, the texture's own
 * framebuffer is drawn to. CopyColorTo and ReadPixels read that framebuffer, so a multisampled
 * target has to be resolved before them.
 */
#include "engine/render/render_target.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/log.h"

namespace engine {

std::unique_ptr<RenderTarget> RenderTarget::Create(Vector2Int size, int samples) {
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 8 samples where the driver allows 4 gives 4, and 0 gives 1. The constructor is
  // private, so make_unique cannot reach it.
  auto target = std::unique_ptr<RenderTarget>(new RenderTarget(std::clamp(samples, 1, maxSamples)));
  if (!target->Allocate(size)) return nullptr;
  return target;
}

RenderTarget::~RenderTarget() {
  // The active pointer owns nothing, so it is cleared here rather than left pointing at a
  // destroyed target.
  if (active_ == this) active_ = nullptr;
  Release();
}

bool RenderTarget::Resize(Vector2Int size) {
  if (size == size_) return true;
  // Saved first because Release sets size_ to 0x0.
  Vector2Int previous = size_;
  // The old buffers go before the new ones are made, so both sets never take memory together. A
  // texture name fetched before a resize must be fetched again.
  Release();
  if (Allocate(size)) return true;
  // The old size worked before; keeping it lets the game go on drawing, scaled to the window.
  if (previous.x > 0 && previous.y > 0 && !Allocate(previous)) {
    Log::Error("render target cannot go back to {}x{}", previous.x, previous.y);
  }
  // Also false when the old size was restored; if that failed too, the size is 0x0 and the GL
  // names are 0.
  return false;
}

bool RenderTarget::Allocate(Vector2Int size) {
  // GL refuses storage with a side below 1, so 0x0 becomes 1x1, and Size() reports the raised
  // value.
  size = glm::max(size, Vector2Int(1, 1));
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // This storage is immutable, which is why a new size needs a new texture.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &resolveFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  GLenum resolveStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  GLenum drawStatus = resolveStatus;

  glGenRenderbuffers(1, &depthBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  if (samples_ > 1) {
    // Depth and colour must have the same sample count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, size.x,
                                     size.y);
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, size.x, size.y);
    glGenFramebuffers(1, &drawFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    drawStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  } else {
    // Without multisampling the picture is drawn straight into the texture: no copy to resolve.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    // The texture's framebuffer is still bound from above, so the depth buffer joins it and its
    // status is asked again.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    drawStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  if (drawStatus != GL_FRAMEBUFFER_COMPLETE || resolveStatus != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("render target {}x{} ({} samples) is incomplete: 0x{:x} / 0x{:x}", size.x, size.y,
               samples_, drawStatus, resolveStatus);
    Release();
    return false;
  }
  return true;
}

// GL ignores the name 0 when deleting, so this works on a half-made target and when called twice.
void RenderTarget::Release() {
  glDeleteFramebuffers(1, &drawFramebuffer_);
  glDeleteFramebuffers(1, &resolveFramebuffer_);
  glDeleteRenderbuffers(1, &colorBuffer_);
  glDeleteRenderbuffers(1, &depthBuffer_);
  glDeleteTextures(1, &texture_);
  drawFramebuffer_ = resolveFramebuffer_ = colorBuffer_ = depthBuffer_ = texture_ = 0;
  size_ = {0, 0};
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  glViewport(0, 0, size_.x, size_.y);
}

bool RenderTarget::CopyFrom(const RenderTarget& source) const {
  if (source.size_ != size_ || source.samples_ > 1 || samples_ > 1) return false;
  glDisable(GL_SCISSOR_TEST);  // a copy is clipped by it
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source.DrawFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, DrawFramebuffer());
  // Depth can only be copied with GL_NEAREST and between equal formats; Allocate gives both
  // targets the same one.
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void RenderTarget::CopyColorTo(GLuint framebuffer, Vector2Int offset, Vector2Int size) const {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  // An offset of (10, 20) and a size of 640x480 fill the corners (10, 20) to (650, 500).
  glBlitFramebuffer(0, 0, size_.x, size_.y, offset.x, offset.y, offset.x + size.x,
                    offset.y + size.y, GL_COLOR_BUFFER_BIT, size == size_ ? GL_NEAREST : GL_LINEAR);
  // The destination stays bound, unlike after Resolve, which leaves framebuffer 0.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void RenderTarget::Resolve() const {
  if (samples_ <= 1) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
  // Only colour is resolved; the depth stays in the multisampled buffer.
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::ReadPixels() const {
  Image image(size_.x, size_.y);
  if (image.Empty()) return image;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(image.Pitch()) *
                                 static_cast<std::size_t>(size_.y));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL counts rows from the bottom; pictures are kept from the top.
  for (int y = 0; y < size_.y; ++y) {
    // With three rows, y = 0 takes GL's row 2, y = 1 row 1 and y = 2 row 0.
    std::memcpy(image.Data() + static_cast<std::size_t>(y) * image.Pitch(),
                rows.data() + static_cast<std::size_t>(size_.y - 1 - y) * image.Pitch(),
                static_cast<std::size_t>(image.Pitch()));
  }
  return image;
}

}  // namespace engine
