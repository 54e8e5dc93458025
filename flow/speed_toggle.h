// The HUD's fight-speed toggle: shown only while a fight runs, it reads "x1" or "x2", keeps the
// player's choice in the settings and runs the fight's game time at that scale. Everything around
// the fight (the preparation, the end-of-level popup) runs at x1.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/singleton.h"

namespace engine {
class Text;
}  // namespace engine

class SpeedToggle : public Kandor::Singleton<SpeedToggle> {
 public:
  engine::Ref<engine::GameObject> speedBtn;
  engine::Ref<engine::Text> speedText;

  // The button handler: x1 becomes x2 and back, at once if a fight runs.
  void Toggle();
  // A fight starts at the saved speed and shows the toggle.
  static void FightStarted();
  // The fight is decided, or the level set up again: x1, toggle hidden.
  static void FightEnded();

 private:
  void Show(bool fighting);
  bool fighting = false;
};
