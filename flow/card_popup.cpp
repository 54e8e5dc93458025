/*
 * Opens the collection on the warrior tab and switches between two lists of cards. Both tab
 * buttons lead to ChooseTab, which shows one list, restyles the tabs and refills the visible cards
 * from the saved army. Lock states are therefore worked out anew whenever a tab is chosen.
 */
#include "flow/card_popup.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_image.h"
#include "flow/audio_manager.h"
#include "flow/card_item.h"
#include "persistence/user_data.h"

int CardPopup::MaxLevelUnlocked(MonsterType type) {
  // Starting at 0 means the card for level 0 is open even when the army has no unit of that kind.
  int best = 0;
  for (const MonsterIngameData& unit : UserData::Cache().units) {
    if (unit.type == type) best = std::max(best, unit.level);
  }
  return best;
}

void CardPopup::ShowPopup() {
  AudioManager::PlayClick();
  popup->SetActive(true);
  // Set back to half size on each opening, so the growth to full size is repeated.
  popup->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  // Opened during a fight too: it grows at the same pace whatever the fight's speed.
  engine::Tween::Scale(popup->transform(), {1, 1, 1}, ANIM_TIME)
      .SetEase(engine::Ease::OutQuad)
      .SetIgnoreTimeScale();
  BtnChooseWarrior();
}

void CardPopup::HidePopup() {
  AudioManager::PlayClick();
  popup->SetActive(false);
}

void CardPopup::BtnChooseWarrior() {
  ChooseTab(MonsterType::Melee);
}

void CardPopup::BtnChooseRanger() {
  ChooseTab(MonsterType::Ranged);
}

void CardPopup::ChooseTab(MonsterType type) {
  AudioManager::PlayClick();
  const bool warrior = type == MonsterType::Melee;
  listWarrior->SetActive(warrior);
  listRanger->SetActive(!warrior);

  engine::UIImage* chosen = warrior ? imgTabWarrior : imgTabRanger;
  engine::UIImage* other = warrior ? imgTabRanger : imgTabWarrior;
  chosen->color = {1, 1, 1, 1};
  chosen->transform().SetLocalScale({1, 1, 1});
  other->color = {0.8f, 0.8f, 0.8f, 1};
  other->transform().SetLocalScale({0.8f, 0.8f, 0.8f});

  const int maxLevelUnlocked = MaxLevelUnlocked(type);
  const std::vector<CardItem*>& cards = warrior ? arrWarriorCardItem : arrRangeCardItem;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    // A card's position in its list is its level, so the lists must be filled in level order.
    cards[i]->SetUI(static_cast<int>(i), maxLevelUnlocked, type, true);
  }
}
