/*
 * Runs a side reward from flight to payment. ShowBattyGO sends the bat across with a tween that
 * hides it at the far side, and Show ends that flight and opens the offer. ShowVideo asks for a
 * rewarded ad and closes the popup, and the ad's callback reaches GetBattyReward, which credits
 * and saves the coins.
 */
#include "flow/batty_reward.h"

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "framework/utils.h"
#include "persistence/user_data.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"

void BattyReward::ShowBattyGO() {
  // A flying bat is not restarted.
  if (battyGO->activeInHierarchy()) return;
  battyGO->SetActive(true);
  battyClickButton->SetActive(true);

  engine::Transform& bat = battyGO->transform();
  const engine::Vector3 from = bat.position();
  // An earlier flight leaves the bat away from its start, so x is reset while y and z stay as they
  // were placed. The crossing covers 10 units in 10 seconds, one unit a second.
  bat.SetPosition({FLIGHT_START_X, from.y, from.z});
  engine::GameObject* go = battyGO;
  engine::GameObject* button = battyClickButton;
  battyGOTween = engine::Tween::Move(bat, {FLIGHT_END_X, from.y, from.z}, FLIGHT_TIME)
                     .SetEase(engine::Ease::Linear)
                     .OnComplete([go, button] {
                       go->SetActive(false);
                       button->SetActive(false);
                     });
}

void BattyReward::StopBattyGO() {
  if (battyGOTween.IsActive()) battyGOTween.Kill(true);
}

void BattyReward::Show() {
  StopBattyGO();
  popup->SetActive(true);
  popup->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  engine::Tween::Scale(popup->transform(), {1, 1, 1}, ANIM_TIME).SetEase(engine::Ease::OutQuad);
  // Uses the same formula as GetBattyReward, so the offer matches the payment: a win reward of 50
  // shows as +300.
  coin->text = "+" + Kandor::Utils::NumberToKMB(UserData::Cache().GetReward(true) * RATIO);
}

void BattyReward::ShowVideo() {
  AdsManager* ads = AdsManager::I();
  // The callback can arrive after this object is gone, so it holds a Ref and checks it, not a bare
  // this.
  engine::Ref<BattyReward> self(this);
  const bool showing = ads && ads->ShowRewardedAd([self] {
    if (BattyReward* batty = self.Get()) batty->GetBattyReward();
  });
  if (!showing) {
    if (UIManager* ui = UIManager::I()) ui->ShowToastText("REWARD VIDEO NOT AVAILABLE");
  }
  // Closes whether or not an ad started; the payment does not need the popup to be open.
  Hide();
}

void BattyReward::Hide() {
  popup->SetActive(false);
}

void BattyReward::GetBattyReward() {
  UserData profile = UserData::Load();
  const std::int64_t amount = profile.GetReward(true) * RATIO;
  const std::int64_t added = profile.AddCoin(amount);
  profile.Save();
  if (UIManager* ui = UIManager::I()) {
    // Read after Save, because the animation needs the new balance. With 1300 coins now and 300
    // added, the label counts from 1000 to 1300.
    const std::int64_t c = UserData::Cache().coin;
    ui->SetCoin();
    ui->TweenCoin(c - added, c);
  }
  const int gameLevel = GameManager::I() ? GameManager::I()->Level() : 0;
  AnalyticsManager::LogEvent("ads_completed",
                             {{"level", gameLevel}, {"coin", amount}, {"why", "BattyReward"}});
}
