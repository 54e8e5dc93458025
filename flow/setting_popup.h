// The settings panel with the vibration, sound and music switches; it slides in from above and out
// again, and a press during a slide of the same direction does nothing more.
#pragma once

#include "engine/core/math.h"
#include "engine/core/tween.h"
#include "framework/singleton.h"

namespace engine {
class Transform;
}  // namespace engine

namespace Kandor {
class SwapImageToggle;
}  // namespace Kandor

class SettingPopup : public Kandor::Singleton<SettingPopup> {
 public:
  static constexpr float ANIM_TIME = 0.4f;
  static constexpr float SLIDE_HEIGHT = 500;

  engine::GameObject* popup = nullptr;
  engine::Transform* toggleGroup = nullptr;
  Kandor::SwapImageToggle* vibrationToggle = nullptr;
  Kandor::SwapImageToggle* soundToggle = nullptr;
  Kandor::SwapImageToggle* musicToggle = nullptr;

  void ShowPopup();
  void HidePopup();

  const engine::Vector3& TgLocalPos() const { return tgLocalPos; }

 protected:
  void Start() override;

 private:
  engine::Vector3 tgLocalPos{0, 0, 0};
  engine::Tween showTween;
  engine::Tween hideTween;
};
