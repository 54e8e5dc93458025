// The hero collection: a warrior tab and a ranger tab, one card per hero level, stats shown up to
// the highest level of that kind the player owns now and silhouettes beyond.
#pragma once

#include <vector>

#include "board/monster_type.h"
#include "engine/core/component.h"

namespace engine {
class UIImage;
}  // namespace engine

class CardItem;

class CardPopup : public engine::Component {
 public:
  static constexpr float ANIM_TIME = 0.2f;

  engine::GameObject* popup = nullptr;
  engine::GameObject* listWarrior = nullptr;
  engine::GameObject* listRanger = nullptr;
  std::vector<CardItem*> arrWarriorCardItem;
  std::vector<CardItem*> arrRangeCardItem;
  engine::UIImage* imgTabWarrior = nullptr;
  engine::UIImage* imgTabRanger = nullptr;

  void ShowPopup();
  void HidePopup();
  void BtnChooseWarrior();
  void BtnChooseRanger();

  // The highest saved level of that kind, or 0 when the army has none of it.
  static int MaxLevelUnlocked(MonsterType type);

 private:
  void ChooseTab(MonsterType type);
};
