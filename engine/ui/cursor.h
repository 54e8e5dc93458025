// The system pointer's visibility. Remembered always; applied through SDL when a video subsystem is
// running (headless runs only remember it).
#pragma once

namespace engine {

class Cursor {
 public:
  static void SetVisible(bool visible);
  static bool IsVisible() { return visible_; }

 private:
  static inline bool visible_ = true;
};

}  // namespace engine
