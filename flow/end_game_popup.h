// The screen that closes every level: the result, the strongest hero, the reward counting up and a
// multiplier arrow that a rewarded video pays out. While it is open the next (or the same) level is
// set up behind it, exactly once per popup however quickly the player closes it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "content/monster_ingame_data.h"
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/ui/texture.h"
#include "framework/disposable_frame_task.h"

namespace engine {
class Button;
class RawImage;
class Text;
class UIImage;
}  // namespace engine

class EndGamePopup : public engine::Component {
 public:
  static constexpr float ANIM_TIME = 0.3f;
  static constexpr int SEGMENT_COUNT = 5;

  // Children of the popup's own object, set by the scene; they live and die with it.
  engine::Transform* main = nullptr;
  engine::UIImage* bgHero = nullptr;
  engine::RawImage* heroIcon = nullptr;
  engine::GameObject* winBanner = nullptr;
  engine::GameObject* loseBanner = nullptr;
  engine::UIImage* bg = nullptr;
  engine::TexturePtr winBg;
  engine::TexturePtr loseBg;
  engine::Text* rewardNumber = nullptr;
  engine::Text* videoRewardNumber = nullptr;
  engine::Transform* spinArrow = nullptr;
  engine::Button* noThankButton = nullptr;
  engine::GameObject* group1 = nullptr;
  engine::GameObject* group2 = nullptr;
  engine::Text* group2RewardNumber = nullptr;
  const std::array<std::int32_t, SEGMENT_COUNT> arrXReward{2, 3, 5, 4, 2};

  void Show(bool isWin);
  void OnShowVideoClick();
  void OnNoThanksClick();
  void Hide();

  // The arrow's travel p in [0, 500] at scaled time t: 250 units a second there and back, so the
  // phase is the same on every popup at the same moment of the game.
  static float ArrowTravel(double scaledTime);
  // The segment under the arrow; p = 500 gives 5, which the multiplier table reads modulo 5.
  static std::int32_t SegmentIndex(float travel);
  // The unit shown in the hero view: highest level first, the kind favoured by the level's parity
  // (odd: ranged, even: melee) breaking ties, then the army's order. None for an empty army.
  static std::optional<MonsterIngameData> ChooseHero(const std::vector<MonsterIngameData>& units,
                                                     int gameLevel);

  bool IsWin() const { return isWin; }
  std::int64_t Reward() const { return reward; }
  std::int64_t XReward() const { return xReward; }
  bool ShowVideoClicked() const { return showVideoClicked; }
  // Whether this popup still owes the game its level change.
  bool LevelChangePending() const { return levelChangePending; }

 protected:
  void Update() override;

 private:
  engine::Task ShowTask();
  void OnShowAnimComplete();
  void OnRewardVideoCompleted();
  void ChangeUI();
  // Runs NextLevel or RetryLevel if this popup has not done so yet.
  void RunLevelChange();

  bool isWin = false;
  std::int64_t reward = 0;
  std::int64_t xReward = 0;
  bool showVideoClicked = false;
  std::int32_t z2 = 0;
  std::int32_t z2Old = 0;

  bool levelChangePending = false;
  bool botUIShown = false;
  bool videoCredited = false;
  std::optional<Kandor::DisposableFrameTask> levelChangeTimer;
  engine::Tween rewardCount;
};
