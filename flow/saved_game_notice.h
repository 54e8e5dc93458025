// The panel that tells the player the saved game could not be read at the start: nothing of it
// was changed, and this session is played without saving so that it stays that way.
#pragma once

#include "engine/core/component.h"

class SavedGameNotice : public engine::Component {
 public:
  static constexpr const char* TITLE = "SAVED GAME NOT READ";
  static constexpr const char* MESSAGE =
      "The saved game cannot be read. Nothing was changed. This session is not saved.";

  // Set by the scene: the root with its backdrop, inactive until shown, and the panel on it that
  // opens with the popups' scale tween.
  engine::GameObject* popup = nullptr;
  engine::GameObject* panel = nullptr;

  void Show();
  void Hide();
};
