// Pointer input, fed by the app host (SDL mouse and touch) or injected by tests, applied at the
// start of each frame and readable by components during it. Screen positions are pixels with the
// origin at the bottom-left corner, y up.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Move;
  Vector2 position{0, 0};
  int pointerId = 0;
};

class Input {
 public:
  // Queues an event for the next frame.
  static void Inject(const PointerEvent& event);
  static void InjectDown(Vector2 position, int pointerId = 0) {
    Inject({PointerEvent::Type::Down, position, pointerId});
  }
  static void InjectMove(Vector2 position, int pointerId = 0) {
    Inject({PointerEvent::Type::Move, position, pointerId});
  }
  static void InjectUp(Vector2 position, int pointerId = 0) {
    Inject({PointerEvent::Type::Up, position, pointerId});
  }

  // The primary pointer is id 0 (the mouse, or the first finger).
  static bool GetPointerDown(int pointerId = 0);  // pressed this frame
  static bool GetPointer(int pointerId = 0);      // held now
  static bool GetPointerUp(int pointerId = 0);    // released this frame
  static Vector2 pointerPosition(int pointerId = 0);

 private:
  friend class World;
  struct PointerState {
    int id = 0;
    bool held = false;
    bool down = false;
    bool up = false;
    Vector2 position{0, 0};
  };
  static void Reset();
  // Applies the queued events; called by the frame loop first thing.
  static void BeginFrame();
  static PointerState& StateOf(int pointerId);
  static const PointerState* Find(int pointerId);

  static inline std::vector<PointerEvent> queue_;
  static inline std::vector<PointerState> pointers_;
};

}  // namespace engine
