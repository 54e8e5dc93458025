// A switch: a button whose picture swaps between an "on" and an "off" picture at every click and
// which reports each change.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/ui/texture.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kandor {

class SwapImageToggle : public engine::Component {
 public:
  bool isOn = true;
  engine::TexturePtr onImage;
  engine::TexturePtr offImage;
  std::function<void(bool)> onValueChanged;

  // Shows the picture of the current isOn (for a state set after wake-up).
  void Refresh();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnClick();

  engine::Button* button = nullptr;
  int listenerId = 0;
};

}  // namespace Kandor
