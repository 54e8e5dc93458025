#include "engine/platform/frame_loop.h"

#include <emscripten.h>

#include <memory>

namespace engine {
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<int()> end;
};

// The one loop of the page; set once by Run.
Loop* current = nullptr;

void OneFrame() {
  if (current->frame()) return;
  emscripten_cancel_main_loop();
  const int status = current->end();
  delete current;
  current = nullptr;
  // The page reads the status from here (the run is over, the tab stays open).
  EM_ASM(
      {
        if (Module.onGameEnd) Module.onGameEnd($0);
      },
      status);
}

}  // namespace

int FrameLoop::Run(std::function<bool()> frame, std::function<int()> end) {
  current = new Loop{std::move(frame), std::move(end)};
  // 0: the browser's animation frames; true: this call gives up its stack and never returns.
  emscripten_set_main_loop(OneFrame, 0, true);
  return 0;
}

bool FrameLoop::TargetPaces() {
  return true;
}

void FrameLoop::IdleWhileMinimised() {}

}  // namespace engine
