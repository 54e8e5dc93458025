// The bat that crosses the board after some levels: tapped while it flies, it opens a popup that
// offers six win rewards for a rewarded video.
#pragma once

#include <cstdint>

#include "engine/core/tween.h"
#include "framework/singleton.h"

namespace engine {
class Text;
}  // namespace engine

class BattyReward : public Kandor::Singleton<BattyReward> {
 public:
  static constexpr float ANIM_TIME = 0.2f;
  static constexpr std::int64_t RATIO = 6;
  static constexpr float FLIGHT_START_X = -5;
  static constexpr float FLIGHT_END_X = 5;
  static constexpr float FLIGHT_TIME = 10;

  engine::GameObject* battyGO = nullptr;
  engine::GameObject* battyClickButton = nullptr;
  engine::Text* coin = nullptr;
  engine::GameObject* popup = nullptr;
  engine::Tween battyGOTween;

  void ShowBattyGO();
  void StopBattyGO();
  void Show();
  void ShowVideo();
  void Hide();
  void GetBattyReward();
};
