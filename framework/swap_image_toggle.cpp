/*
 * Each click on the object's button flips isOn, swaps the picture and then reports the new state.
 */
#include "framework/swap_image_toggle.h"

#include "engine/core/game_object.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"

namespace Kandor {

void SwapImageToggle::Awake() {
  button = GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Error("SwapImageToggle on {} has no button", name());
    return;
  }
  // Shows the starting state without calling onValueChanged.
  Refresh();
  listenerId = button->AddListener([this] { OnClick(); });
}

void SwapImageToggle::OnDestroy() {
  // listenerId stays 0 when Awake found no button.
  if (button && listenerId) button->RemoveListener(listenerId);
}

void SwapImageToggle::Refresh() {
  if (auto* image = GetComponent<engine::UIImage>()) image->sprite = isOn ? onImage : offImage;
}

void SwapImageToggle::OnClick() {
  isOn = !isOn;
  Refresh();
  // Runs last, so the callback finds isOn and the picture already updated.
  if (onValueChanged) onValueChanged(isOn);
}

}  // namespace Kandor
