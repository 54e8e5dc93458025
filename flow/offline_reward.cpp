/*
 * Shows the coins earned up to a stored time and pays them once or three times over. Show fixes
 * checkTime, and both the label and the payment are computed from it, so time spent on the popup
 * is not counted. Paying also moves lastLogin to checkTime, which keeps the same time away from
 * being paid again.
 */
#include "flow/offline_reward.h"

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "framework/utils.h"
#include "persistence/user_data.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"

void OfflineReward::Show(Kandor::DateTime time) {
  checkTime = time;
  popup->SetActive(true);
  popup->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  engine::Tween::Scale(popup->transform(), {1, 1, 1}, ANIM_TIME).SetEase(engine::Ease::OutQuad);
  coin->text = "+" + Kandor::Utils::NumberToKMB(UserData::Cache().GetOfflineReward(checkTime));
}

void OfflineReward::Claim() {
  GetOfflineReward(false);
  Hide();
}

void OfflineReward::ShowVideo() {
  AdsManager* ads = AdsManager::I();
  engine::Ref<OfflineReward> self(this);
  const bool showing = ads && ads->ShowRewardedAd([self] {
    if (OfflineReward* offline = self.Get()) offline->GetOfflineReward(true);
  });
  if (!showing) {
    if (UIManager* ui = UIManager::I()) ui->ShowToastText("REWARD VIDEO NOT AVAILABLE");
  }
  // Closes without waiting for the video; the payment comes from the callback alone.
  Hide();
}

void OfflineReward::Hide() {
  popup->SetActive(false);
}

void OfflineReward::GetOfflineReward(bool x3) {
  UserData profile = UserData::Load();
  // Has to be worked out before lastLogin moves to checkTime, or there would be no time left to
  // pay.
  std::int64_t amount = profile.GetOfflineReward(checkTime);
  if (x3) amount *= VIDEO_RATIO;
  const std::int64_t added = profile.AddCoin(amount);
  profile.lastLogin = checkTime.ticks;
  profile.Save();
  if (UIManager* ui = UIManager::I()) {
    const std::int64_t c = UserData::Cache().coin;
    ui->SetCoin();
    ui->TweenCoin(c - added, c);
  }
  if (x3) {
    const int gameLevel = GameManager::I() ? GameManager::I()->Level() : 0;
    AnalyticsManager::LogEvent(
        "ads_completed", {{"level", gameLevel}, {"coin", amount}, {"why", "GetOfflineReward"}});
  }
}
