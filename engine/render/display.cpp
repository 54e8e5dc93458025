#include "engine/render/display.h"

#include <utility>

#include "engine/render/scene_renderer.h"

namespace engine {

std::unique_ptr<Display> Display::Open(std::unique_ptr<Window> window,
                                       const Renderer::PictureSettings& picture,
                                       std::string* error) {
  if (!window) return nullptr;
  std::unique_ptr<Display> display(new Display());
  display->window_ = std::move(window);
  display->renderer_ = Renderer::Create(error, picture);
  if (!display->renderer_) return nullptr;
  display->ui_ = UiRenderer::Create(error);
  if (!display->ui_) return nullptr;
  // Every program of the first frame is linked by now. The GLSL compiler keeps its library of
  // built-in functions (several MB on Mesa) for the next compile; a later one builds it again.
  glReleaseShaderCompiler();
  display->target_ = RenderTarget::Create(display->window_->DrawableSize(), picture.samples);
  if (!display->target_) {
    if (error && error->empty()) *error = "the render target was refused";
    return nullptr;
  }
  SceneRenderer::SetShared(display->renderer_.get());
  return display;
}

void Display::PrepareRest() {
  renderer_->PrepareRest();
  ui_->PrepareRest();
  glReleaseShaderCompiler();
}

Display::~Display() {
  // Only its own: a renderer shared by someone else since is theirs to withdraw.
  if (SceneRenderer::shared() == renderer_.get()) SceneRenderer::SetShared(nullptr);
  ui_.reset();
  target_.reset();
  renderer_.reset();
}

}  // namespace engine
