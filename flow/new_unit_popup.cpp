/*
 * Opens a popup when a battle event reports a level reached for the first time, and offers coins
 * for watching a video. Show clears isRewarded, the video's completion sets it, and Hide reads it
 * to decide on an interstitial. The reward is worked out twice, once for the label and again from
 * the loaded profile when it is paid.
 */
#include "flow/new_unit_popup.h"

#include <limits>

#include "battle/hero_action_type.h"
#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "flow/card_item.h"
#include "flow/game_manager.h"
#include "flow/hero_3d_on_ui.h"
#include "flow/ui_manager.h"
#include "framework/utils.h"
#include "persistence/user_data.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"

void NewUnitPopup::Awake() {
  Singleton::Awake();
  if (I() == this) battleEvents = BattleEvents::Subscribe(*this);
}

void NewUnitPopup::OnDestroy() {
  battleEvents.Reset();
}

void NewUnitPopup::OnLevelFirstReached(MonsterType type, std::int32_t reached) {
  Show(type, reached);
}

void NewUnitPopup::Show(MonsterType type, int shownLevel) {
  // The first melee merge is the tutorial's; it gets no popup.
  if (type == MonsterType::Melee && shownLevel == 1) return;
  isRewarded = false;
  level = shownLevel;

  popup->SetActive(true);
  popup->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  engine::Tween::Scale(popup->transform(), {1, 1, 1}, ANIM_TIME).SetEase(engine::Ease::OutQuad);
  card->SetUI(level, std::numeric_limits<std::int32_t>::max(), type, false);
  if (Hero3DOnUI* view = Hero3DOnUI::I()) view->SetHero(type, level, true, HeroActionType::Idle);
  rewardNumber->text = Kandor::Utils::NumberToKMB(REWARD_RATIO * UserData::Cache().GetReward(true));
}

void NewUnitPopup::OnShowVideoClick() {
  AdsManager* ads = AdsManager::I();
  // The video may end after this popup is gone, so the callback holds a Ref and does nothing once
  // that is empty.
  engine::Ref<NewUnitPopup> self(this);
  const bool showing = ads && ads->ShowRewardedAd([self] {
    if (NewUnitPopup* popup = self.Get()) popup->OnRewardVideoCompleted();
  });
  if (!showing) {
    if (UIManager* ui = UIManager::I()) ui->ShowToastText("REWARD VIDEO NOT AVAILABLE");
  }
}

void NewUnitPopup::OnRewardVideoCompleted() {
  engine::Log::Info("Reward Video Completed");
  isRewarded = true;
  UserData profile = UserData::Load();
  const std::int64_t amount = REWARD_RATIO * profile.GetReward(true);
  const std::int64_t added = profile.AddCoin(amount);
  profile.Save();
  if (UIManager* ui = UIManager::I()) {
    ui->SetCoin();
    // The counter starts at the new total less what AddCoin returned: with 500 added and 1500 now
    // held, it runs from 1000 to 1500.
    ui->TweenCoin(profile.coin - added, profile.coin);
  }
  const int gameLevel = GameManager::I() ? GameManager::I()->Level() : 0;
  AnalyticsManager::LogEvent("ads_completed", {{"level", gameLevel}, {"why", "NewUnitPopup"}});
}

void NewUnitPopup::Hide() {
  // Level 3 closes without an ad; level 4 asks for one unless the video was completed.
  if (!isRewarded && level >= MIN_LEVEL_INTERSTITIAL) {
    if (AdsManager* ads = AdsManager::I()) ads->ShowInterstitial();
  }
  popup->SetActive(false);
}
