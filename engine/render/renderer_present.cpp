// The window's copy of the presented picture. On a CPU rasterizer the first frame goes up as one
// textured screen triangle of our own: the flipped blit onto the window makes the driver build its
// blitter's shaders at the first one (about 50 ms of the first frame on llvmpipe), the triangle's
// program is linked with the display's others and draws in 10 to 20 ms. It costs about 1 ms a frame
// more than the blit, so from the second frame on the copy is the blit again (GoBackToTheBlit).
#include "engine/render/builtin_shaders.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace engine {

void Renderer::Present(const RenderTarget& target, Vector2Int framebufferSize, Vector2Int offset,
                       Vector2Int size) {
  presented_ = &target;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (offset != Vector2Int(0, 0) || size != framebufferSize) {
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glViewport(offset.x, offset.y, size.x, size.y);
  presentedAt_ = offset;
  if (size == target.Size() && DrawPresented(target)) return;
  target.CopyColorTo(0, offset, size);
}

bool Renderer::DrawPresented(const RenderTarget& target) {
  if (!present_) return false;
  // The triangle draws with whatever state the frame left; the copy it stands for had none of it.
  const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
  const bool blend = glIsEnabled(GL_BLEND);
  const bool cull = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  GLint unit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  glActiveTexture(GL_TEXTURE0);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  present_->Use();
  glBindTexture(GL_TEXTURE_2D, target.Texture());
  glBindSampler(0, presentSampler_);
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindSampler(0, 0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  glActiveTexture(static_cast<GLenum>(unit));
  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (blend) glEnable(GL_BLEND);
  if (cull) glEnable(GL_CULL_FACE);
  return true;
}

void Renderer::BuildPresent() {
  present_ =
      Shader::Create("present", BuiltinShaders::PresentVertex(), BuiltinShaders::PresentFragment());
  if (!present_) return;  // logged; the picture goes up with the copy instead
  present_->Use();
  present_->Set("uPicture", 0);
  glGenSamplers(1, &presentSampler_);
  glSamplerParameteri(presentSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(presentSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(presentSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(presentSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Renderer::ReleasePresent() {
  present_.reset();
  if (presentSampler_) glDeleteSamplers(1, &presentSampler_);
  presentSampler_ = 0;
}

void Renderer::GoBackToTheBlit() {
  // Drawn here once onto the back buffer the next frame covers: the driver builds the blitter's
  // shaders now, between frames, and no later frame pays for them (a scaled scene's copy needs
  // the blitter too).
  if (!present_) return;
  ReleasePresent();
  if (!presented_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(presentedAt_.x, presentedAt_.y, presented_->Size().x, presented_->Size().y);
  presented_->CopyColorTo(0, presentedAt_, presented_->Size());
}

}  // namespace engine
