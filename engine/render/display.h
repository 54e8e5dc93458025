// The window and everything that draws into it, owned together: the renderer (shared with scene
// code that takes pictures of its own), the UI renderer and the render target the frame is drawn
// into. They end in one order, however the owner leaves (a scene build that throws included): the
// shared renderer is withdrawn first, then the UI renderer, the target and the renderer go while
// the window's GL context still stands, and the window (with its context) goes last.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"

namespace engine {

class Display {
 public:
  // Takes the window, builds the renderers and a target of the window's drawable size in its
  // context, and shares the renderer with the scene. nullptr, with error filled, when any of them
  // is refused (the window is closed then).
  static std::unique_ptr<Display> Open(std::unique_ptr<Window> window,
                                       const Renderer::PictureSettings& picture,
                                       std::string* error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Builds the programs the first frame did without (the renderers' PrepareRest), then lets the
  // GLSL compiler go again. Called once that frame is up.
  void PrepareRest();

  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }
  UiRenderer& ui() { return *ui_; }
  RenderTarget& target() { return *target_; }

 private:
  Display() = default;

  // Destroyed in reverse: the window last.
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<RenderTarget> target_;
};

}  // namespace engine
