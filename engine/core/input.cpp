/*
 * Turns queued pointer events into per-pointer state that stays fixed between calls to BeginFrame.
 * Events are applied in arrival order, and the queries only read the result, so an injected event
 * is invisible until the next BeginFrame.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace engine {

void Input::Inject(const PointerEvent& event) {
  queue_.push_back(event);
}

void Input::Reset() {
  queue_.clear();
  pointers_.clear();
}

Input::PointerState& Input::StateOf(int pointerId) {
  for (PointerState& p : pointers_) {
    if (p.id == pointerId) return p;
  }
  // May move the other entries, so a reference from an earlier call must not be kept across this
  // one.
  pointers_.push_back({pointerId});
  return pointers_.back();
}

const Input::PointerState* Input::Find(int pointerId) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [&](const PointerState& p) { return p.id == pointerId; });
  return it == pointers_.end() ? nullptr : &*it;
}

void Input::BeginFrame() {
  // down and up last one frame; held and position carry over.
  for (PointerState& p : pointers_) p.down = p.up = false;
  // A press and release inside one frame still reads as both down and up this frame.
  for (const PointerEvent& e : queue_) {
    PointerState& p = StateOf(e.pointerId);
    p.position = e.position;
    if (e.type == PointerEvent::Type::Down) {
      p.down = true;
      p.held = true;
    } else if (e.type == PointerEvent::Type::Up) {
      // An Up for a pointer that was not pressed is not reported as a release.
      p.up = p.held || p.down;
      p.held = false;
    }
  }
  queue_.clear();
}

bool Input::GetPointerDown(int pointerId) {
  const PointerState* p = Find(pointerId);
  return p && p->down;
}

bool Input::GetPointer(int pointerId) {
  const PointerState* p = Find(pointerId);
  return p && p->held;
}

bool Input::GetPointerUp(int pointerId) {
  const PointerState* p = Find(pointerId);
  return p && p->up;
}

Vector2 Input::pointerPosition(int pointerId) {
  const PointerState* p = Find(pointerId);
  return p ? p->position : Vector2(0, 0);
}

}  // namespace engine
