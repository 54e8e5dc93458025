#include "engine/platform/frame_loop.h"

#include <SDL2/SDL.h>

namespace engine {
namespace {

// While minimised the loop only looks for the window coming back, this often.
constexpr int MINIMISED_POLL_MS = 50;

}  // namespace

int FrameLoop::Run(std::function<bool()> frame, std::function<int()> end) {
  while (frame()) {
  }
  return end();
}

bool FrameLoop::TargetPaces() {
  return false;
}

void FrameLoop::IdleWhileMinimised() {
  SDL_Delay(MINIMISED_POLL_MS);
}

}  // namespace engine
