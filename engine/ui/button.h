// A pressable UI element. A click is delivered when the pointer is pressed and released over the
// same button (the topmost raycast target under the pointer, or its nearest ancestor with a
// Button), while the button is interactable and active. While held it looks pressed: drawn darker
// and at 0.95 of its size (a drawing effect only; its transform and layout are untouched).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Button : public Component {
 public:
  static constexpr float PRESSED_SCALE = 0.95f;
  static constexpr float PRESSED_SHADE = 0.78f;
  static constexpr float DISABLED_SHADE = 0.6f;

  bool interactable = true;

  // Returns an id for RemoveListener. Listeners run in the order they were added; one that throws
  // is logged and the others still run.
  int AddListener(std::function<void()> listener);
  // False when no listener has that id.
  bool RemoveListener(int id);
  void RemoveAllListeners();
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  // Runs the listeners now, as a click would, when interactable and active in the hierarchy. For
  // code that stands in for a press; players and scripted play press through pointer input.
  void Click();

  // Held down by the pointer that pressed it, and the pointer still over it.
  bool IsPressed() const { return pressed_; }

 protected:
  void OnDisable() override { pressed_ = false; }

 private:
  friend class EventSystem;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
  bool pressed_ = false;
};

}  // namespace engine
