// Drains SDL's event queue once a frame: window closing and Escape ask to quit, size changes are
// reported, and mouse and touch become the engine's pointer events (pixels, origin bottom-left).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/platform/window.h"

namespace engine {

class SdlEventPump {
 public:
  struct Result {
    bool quit = false;
    bool resized = false;
    // F11 and F12 were pressed (a held key repeats nothing).
    bool toggleFullscreen = false;
    bool screenshot = false;
    // The window was minimised or hidden, or came back, during this pump.
    bool minimized = false;
    bool restored = false;
  };

  explicit SdlEventPump(const Window& window) : window_(window) {}

  Result Pump();
  // Where the game's picture starts in the drawable (pixels from the bottom-left, the bars of a
  // letterbox); pointer positions are reported relative to it.
  void SetViewportOffset(Vector2Int offset) { viewportOffset_ = offset; }

 private:
  void OnMouseButton(bool down, int x, int y);
  void OnMouseMotion(int x, int y);
  void OnFinger(std::uint32_t type, std::int64_t fingerId, float x, float y);
  // Window coordinates to drawable pixels with y up.
  Vector2 FromWindow(int x, int y) const;
  int PointerIdFor(std::int64_t fingerId);

  const Window& window_;
  Vector2Int viewportOffset_{0, 0};
  // Index = pointer id; the first finger down is pointer 0, which the mouse also drives.
  std::vector<std::optional<std::int64_t>> fingers_;
};

}  // namespace engine
