#include "engine/platform/window.h"

#include <SDL2/SDL.h>

#include "engine/platform/log.h"
#include "engine/platform/window_icon.h"

namespace engine {
namespace {

constexpr int GL_MAJOR = 3;
constexpr int GL_MINOR = 0;
// The window only shows the finished picture (a copy of its colour); every depth test runs in the
// renderer's own targets, so the window's buffer needs no depth of its own.
constexpr int DEPTH_BITS = 0;

void RequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GL_MAJOR);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GL_MINOR);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, DEPTH_BITS);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::unique_ptr<Window> Fail(const std::string& what, std::string* error) {
  std::string text = what + ": " + SDL_GetError();
  Log::Error("window: {}", text);
  if (error) *error = text;
  return nullptr;
}

// SDL 2.26 takes the class from the environment only, and reads it when video starts; Wayland
// falls back to the X11 name, so one variable serves both. A value the user set wins. One setenv
// only: the scene may be building on a worker that reads the environment meanwhile, and glibc
// frees an environment array only when a later setenv replaces one it made itself.
void RequestClass(const std::string& appId) {
  if (appId.empty()) return;
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
}

// True when SDL ended up on a driver nobody sees although none was asked for: SDL falls back to
// its offscreen driver when no display answers, and a game nobody sees would run for ever.
bool UnseenWithoutAsking() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked && *asked) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  return name == "offscreen" || name == "dummy";
}

}  // namespace

std::string Window::NoDisplayMessage() {
  return "no display: no window can be shown (DISPLAY and WAYLAND_DISPLAY name none that "
         "answers); set SDL_VIDEODRIVER=offscreen to draw without one";
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
  RequestClass(options.appId);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("video cannot start", error);
  if (UnseenWithoutAsking()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Log::Error("window: {}", NoDisplayMessage());
    if (error) *error = NoDisplayMessage();
    return nullptr;
  }
  RequestContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.width, options.height, flags);
  if (!window) {
    auto result = Fail("window cannot be created", error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  if (!options.appId.empty()) WindowIcon::Apply(window, WindowIcon::Find(options.appId));
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    auto result = Fail("OpenGL ES 3.0 context cannot be created", error);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  // Without vsync the loop's own frame cap still holds the rate; a refused swap interval is no
  // error.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  return std::unique_ptr<Window>(new Window(window, context));
}

Window::~Window() {
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vector2Int Window::Size() const {
  Vector2Int size;
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

Vector2Int Window::DrawableSize() const {
  Vector2Int size;
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

void Window::SwapBuffers() {
  SDL_GL_SwapWindow(window_);
}

bool Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("window: fullscreen {} refused: {}", fullscreen ? "on" : "off", SDL_GetError());
    return false;
  }
  return true;
}

bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool Window::IsMinimized() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

std::string Window::VideoDriver() const {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

}  // namespace engine
