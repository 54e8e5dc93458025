// Celebrates the first hero of a new level: its card, the hero turning in the 3D view, and a video
// offer of five win rewards.
#pragma once

#include <cstdint>

#include "battle/battle_events.h"
#include "board/monster_type.h"
#include "framework/singleton.h"

namespace engine {
class Text;
}  // namespace engine

class CardItem;

class NewUnitPopup : public Kandor::Singleton<NewUnitPopup>, public BattleListener {
 public:
  static constexpr float ANIM_TIME = 0.2f;
  static constexpr std::int64_t REWARD_RATIO = 5;
  // From this 0-based level on, closing the popup without the reward asks for an interstitial.
  static constexpr int MIN_LEVEL_INTERSTITIAL = 4;

  CardItem* card = nullptr;
  engine::GameObject* popup = nullptr;
  engine::Text* rewardNumber = nullptr;

  void Show(MonsterType type, int level);
  void Hide();
  void OnShowVideoClick();

  bool IsRewarded() const { return isRewarded; }
  int Level() const { return level; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnLevelFirstReached(MonsterType type, std::int32_t level) override;

 private:
  void OnRewardVideoCompleted();

  bool isRewarded = false;
  std::int32_t level = 0;
  BattleEvents::Subscription battleEvents;
};
