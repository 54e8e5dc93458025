// The game window and its OpenGL ES 3.0 context, made with SDL. Works on a desktop session and with
// SDL_VIDEODRIVER=offscreen (EGL, no display server), so pictures can be taken on a headless
// machine.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title;
  int width = 0;
  int height = 0;
  bool resizable = true;
  // Hidden windows serve tests and tools that only render into targets.
  bool hidden = false;
  bool vsync = true;
  // The desktop entry's id: the window's class (X11 WM_CLASS, Wayland app id), so the desktop
  // groups the window under its entry, and the name of the icon it shows. Empty: SDL's defaults.
  std::string appId{};
};

class Window {
 public:
  // Opens the window and makes its context current. On failure logs why, fills error (when given)
  // and returns nullptr; SDL is left shut down. SDL's invisible drivers (offscreen, dummy) are
  // used only when SDL_VIDEODRIVER asks for them: without a display it fails with
  // NoDisplayMessage().
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
  static std::string NoDisplayMessage();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size in screen coordinates (what pointer events use) and in pixels (what GL draws into).
  Vector2Int Size() const;
  Vector2Int DrawableSize() const;
  void SwapBuffers();
  // Desktop fullscreen: the window covers its screen at the desktop's own resolution. False
  // (logged) when the system refuses; the window stays as it was.
  bool SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;
  bool IsMinimized() const;
  // The name of SDL's video driver ("x11", "wayland", "offscreen", ...), for the log.
  std::string VideoDriver() const;

 private:
  Window(SDL_Window* window, void* context) : window_(window), context_(context) {}

  SDL_Window* window_;
  void* context_;
};

}  // namespace engine
