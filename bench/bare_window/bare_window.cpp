// The yardstick for the game's start-up and memory: the least a program can do to show the game's
// window. It opens the same window with the same OpenGL ES 3.0 context as the game, clears and
// swaps until it has shown N frames, and prints a start-up line of the game's kind for its first
// frame. It links SDL and GL only, so what the game costs beyond it is the game's own.
#include <SDL2/SDL.h>

#include <GLES3/gl3.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

namespace {

// As in the game's window and frame loop: the game's size, flags, context and frame cap.
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
constexpr int FRAME_RATE = 60;
constexpr const char* TITLE = "MergeForge";

using Clock = std::chrono::steady_clock;

// Taken while the executable's own static objects are made, as the game takes its origin.
Clock::time_point startOrigin;
__attribute__((constructor(101))) void TakeStartOrigin() {
  startOrigin = Clock::now();
}

double UnixSecondsNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool ParseCount(std::string_view text, long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= 1;
}

int Usage(const char* problem) {
  std::fprintf(stderr,
               "mergeforge_bare_window: %s\nusage: mergeforge_bare_window [--frames N] "
               "(N from 1 up, default 1)\n",
               problem);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      if (!ParseCount(argv[++i], frames))
        return Usage("--frames: expected a whole number from 1 up");
    } else {
      return Usage("unknown argument");
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "mergeforge_bare_window: video cannot start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow(
      TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
      SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window) {
    std::fprintf(stderr, "mergeforge_bare_window: window cannot be created: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "mergeforge_bare_window: OpenGL ES 3.0 context cannot be created: %s\n",
                 SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(1);

  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / FRAME_RATE));
  Clock::time_point nextFrame = Clock::now();
  bool quit = false;
  for (long frame = 1; frame <= frames && !quit; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) quit = true;
    }
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (frame == 1) {
      // The picture is up once the driver has drawn it, not when the commands were queued.
      glFinish();
      const double ms =
          std::chrono::duration<double, std::milli>(Clock::now() - startOrigin).count();
      std::printf("startup: first frame after %.1f ms, at unix time %.6f\n", ms, UnixSecondsNow());
      std::fflush(stdout);
    }
    if (frame < frames) {
      nextFrame += period;
      std::this_thread::sleep_until(nextFrame);
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
