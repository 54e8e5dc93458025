/*
 * Runs the end-of-level screen as a timed sequence beside a moving arrow. Show resets the state
 * and starts ShowTask, which brings in the hero, the panel and the counting reward, then calls
 * OnShowAnimComplete to schedule the level change. Meanwhile Update turns game time into a segment
 * and keeps xReward at that segment's multiple until the video button is tapped. The flags for the
 * level change, the bottom UI and the video tell Hide what is still to be done and how much was
 * paid.
 */
#include "flow/end_game_popup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/hero_action_type.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "flow/audio_manager.h"
#include "flow/batty_reward.h"
#include "flow/game_manager.h"
#include "flow/hero_3d_on_ui.h"
#include "flow/ui_manager.h"
#include "framework/extension_methods.h"
#include "framework/utils.h"
#include "persistence/user_data.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"

namespace {

// Falls back to 0 without a GameManager; 0 is even, so ChooseHero then favours melee.
int CurrentLevel() {
  GameManager* game = GameManager::I();
  return game ? game->Level() : 0;
}

}  // namespace

float EndGamePopup::ArrowTravel(double scaledTime) {
  // One full trip is 1000 units, or 4 seconds. At 1 second the travel is 250 on the way out, and
  // at 3 seconds q is 750, which gives 250 again on the way back. The remainder is taken in double
  // so that a long session does not coarsen the position.
  const double scaled = scaledTime * 250.0;
  const double q = std::clamp(scaled - std::floor(scaled / 1000.0) * 1000.0, 0.0, 1000.0);
  return static_cast<float>(500.0 - std::abs(q - 500.0));
}

std::int32_t EndGamePopup::SegmentIndex(float travel) {
  // Segments are 100 units wide: a travel of 250 gives 2.5 and so segment 2.
  return static_cast<std::int32_t>(std::floor(travel * SEGMENT_COUNT / 500.0f));
}

std::optional<MonsterIngameData> EndGamePopup::ChooseHero(
    const std::vector<MonsterIngameData>& units, int gameLevel) {
  if (units.empty()) return std::nullopt;
  const MonsterType prioritised = gameLevel % 2 != 0 ? MonsterType::Ranged : MonsterType::Melee;
  // Sorts a copy, so the saved army keeps its order.
  std::vector<MonsterIngameData> ordered = units;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [prioritised](const MonsterIngameData& a, const MonsterIngameData& b) {
                     if (a.level != b.level) return a.level > b.level;
                     // Two units of the same level and kind compare as equal, which lets the
                     // stable sort keep their army order. In level 5, a melee and a ranged unit
                     // both at level 3 put the ranged one first.
                     return a.type == prioritised && b.type != prioritised;
                   });
  return ordered.front();
}

void EndGamePopup::Show(bool win) {
  // A popup shown again before it was closed still owes the game the level it promised.
  RunLevelChange();
  // A ShowTask or a count left from an earlier showing would otherwise go on changing the labels
  // and buttons set below.
  StopAllCoroutines();
  rewardCount.Kill();

  // Must follow the RunLevelChange above, which still needs the previous popup's result to choose
  // between the next level and a retry.
  isWin = win;
  showVideoClicked = false;
  videoCredited = false;
  botUIShown = false;
  levelChangePending = true;

  // Starts fully transparent; ShowTask fades it in to half opacity, black after a win and red
  // after a loss.
  bgHero->color = isWin ? engine::Color{0, 0, 0, 0} : engine::Color{0.6f, 0, 0, 0};
  bg->sprite = isWin ? winBg : loseBg;
  gameObject().SetActive(true);
  rewardNumber->text = "+0";
  noThankButton->gameObject().SetActive(false);

  reward = UserData::Cache().GetReward(isWin);
  videoRewardNumber->text = std::to_string(reward);
  // The segment recorded on the last popup is kept, but its amount is this popup's: a tap before
  // the arrow next changes segment must not pay a multiple of an earlier level's reward.
  xReward = reward * arrXReward[static_cast<std::size_t>(z2Old % SEGMENT_COUNT)];

  winBanner->SetActive(isWin);
  loseBanner->SetActive(!isWin);
  group1->SetActive(true);
  group2->SetActive(false);

  StartCoroutine(ShowTask());
}

engine::Task EndGamePopup::ShowTask() {
  // Chosen at the start of the sequence, while the level just played is still current; the level
  // change comes later and would alter the parity.
  const std::optional<MonsterIngameData> hero = ChooseHero(UserData::Cache().units, CurrentLevel());
  if (Hero3DOnUI* view = Hero3DOnUI::I()) {
    if (hero) {
      view->SetHero(hero->type, hero->level, false,
                    isWin ? HeroActionType::Victory : HeroActionType::Idle);
    } else {
      engine::Log::Warning("EndGamePopup: the saved army is empty, showing a novice warrior");
      view->SetHero(MonsterType::Melee, 0, false, HeroActionType::Idle);
    }
  }

  main->SetLocalScale({0, 0, 0});
  heroIcon->transform().SetLocalScale({0, 0, 0});
  engine::Tween::Fade(*bgHero, 0.5f, 3 * ANIM_TIME);
  engine::Tween heroIn = engine::Tween::Scale(heroIcon->transform(), {1, 1, 1}, ANIM_TIME)
                             .SetEase(engine::Ease::OutQuad);
  co_await heroIn.WaitForCompletion();

  co_await engine::WaitForSecondsRealtime(1);

  engine::Tween mainIn =
      engine::Tween::Scale(*main, {1, 1, 1}, ANIM_TIME).SetEase(engine::Ease::OutQuad);
  co_await mainIn.WaitForCompletion();

  co_await engine::NextFrame();

  engine::Text* label = rewardNumber;
  // The count runs for 1.5 seconds and is not awaited, so the steps below go on while the number
  // rises.
  rewardCount = engine::Tween::Number(*this, 0, reward, 1.5f, [label](std::int64_t r) {
    label->text = "+" + Kandor::Utils::NumberToKMB(r);
  });
  co_await engine::NextFrame();

  OnShowAnimComplete();
  // The decline button appears about two seconds after the count starts, by which time the full
  // reward is on show.
  co_await engine::WaitForSecondsRealtime(2);

  engine::Transform& noThanks = noThankButton->transform();
  noThankButton->gameObject().SetActive(true);
  noThanks.SetLocalScale({0, 0, 0});
  engine::Tween::Scale(noThanks, {1, 1, 1}, ANIM_TIME);
}

void EndGamePopup::OnShowAnimComplete() {
  if (UIManager* ui = UIManager::I()) ui->SetBotUI(true);
  botUIShown = true;
  // The timer is kept so that RunLevelChange can dispose of it when a close or a new Show gets
  // there first.
  levelChangeTimer = Kandor::ExtensionMethods::Delay(
      *this, ANIM_TIME, [this] { RunLevelChange(); }, false);
}

void EndGamePopup::RunLevelChange() {
  if (!levelChangePending) return;
  // Cleared before the level is changed, so whichever of the timer, Hide or the next Show comes
  // first does the work and later calls return above.
  levelChangePending = false;
  if (levelChangeTimer) {
    levelChangeTimer->Dispose();
    levelChangeTimer.reset();
  }
  GameManager* game = GameManager::I();
  if (!game) {
    engine::Log::Error("EndGamePopup: no GameManager to set up the {} level",
                       isWin ? "next" : "same");
    return;
  }
  if (isWin) {
    game->NextLevel();
  } else {
    game->RetryLevel();
  }
}

void EndGamePopup::Update() {
  // Stops the arrow once the video is requested, so the amount on offer cannot change while the ad
  // plays.
  if (showVideoClicked) return;
  const float p = ArrowTravel(engine::Time::timeAsDouble());
  const engine::Vector3 at = spinArrow->localPosition();
  // Shifts the travel from 0..500 to -250..250, centred on the parent.
  spinArrow->SetLocalPosition({p - 250.0f, at.y, at.z});
  z2 = SegmentIndex(p);
  // xReward already belongs to z2Old, set either here or in Show, so the label is rewritten only
  // when the segment changes.
  if (z2 == z2Old) return;
  z2Old = z2;
  // With a reward of 100, segment 2 gives 500. Index 5, at the far end of the travel, wraps to
  // entry 0, whose multiplier of 2 equals that of segment 4.
  xReward = reward * arrXReward[static_cast<std::size_t>(z2 % SEGMENT_COUNT)];
  videoRewardNumber->text = Kandor::Utils::NumberToKMB(xReward);
}

void EndGamePopup::OnShowVideoClick() {
  if (showVideoClicked) return;
  showVideoClicked = true;
  AdsManager* ads = AdsManager::I();
  // The ad can outlast the popup object, so the callback checks a Ref before it pays.
  engine::Ref<EndGamePopup> self(this);
  const bool showing = ads && ads->ShowRewardedAd([self] {
    if (EndGamePopup* popup = self.Get()) popup->OnRewardVideoCompleted();
  });
  if (!showing) {
    if (UIManager* ui = UIManager::I()) ui->ShowToastText("REWARD VIDEO NOT AVAILABLE");
  }
}

void EndGamePopup::OnRewardVideoCompleted() {
  engine::Log::Info("Reward Video Completed");
  UserData profile = UserData::Load();
  // Adds just the part above the base reward: with 100 at five times, 400 is added here, while
  // Hide counts the label up by the full 500.
  profile.AddCoin(xReward - reward);
  profile.Save();
  videoCredited = true;
  ChangeUI();
  AnalyticsManager::LogEvent("ads_completed", {{"level", CurrentLevel()}, {"why", "EndGameXCoin"}});
}

void EndGamePopup::ChangeUI() {
  group2RewardNumber->text = Kandor::Utils::NumberToKMB(xReward);
  group1->SetActive(false);
  group2->SetActive(true);
}

// Declining adds no coins here; the label just counts up by the base reward to the saved balance.
void EndGamePopup::OnNoThanksClick() {
  AudioManager::PlayClick();
  if (AdsManager* ads = AdsManager::I()) ads->ShowInterstitial();
  const std::int64_t c = UserData::Cache().coin;
  if (UIManager* ui = UIManager::I()) ui->TweenCoin(c - reward, c);
  Hide();
}

void EndGamePopup::Hide() {
  gameObject().SetActive(false);
  // Deactivation has cancelled the timed level change if it had not run yet; a player who closes
  // the popup that quickly must not leave the level in its end stage, so it runs now.
  if (!botUIShown) {
    // Closed before the opening sequence finished, so the bottom UI has to be brought back here;
    // the flag avoids doing it twice.
    botUIShown = true;
    if (UIManager* ui = UIManager::I()) ui->SetBotUI(true);
  }
  RunLevelChange();

  if (Hero3DOnUI* view = Hero3DOnUI::I()) {
    view->SetHero(MonsterType::Melee, 1, false, HeroActionType::Idle);
  }
  // Reads the level after RunLevelChange above, so after a win the test applies to the level now
  // set up. A loss sends the bat whatever the level.
  if (!isWin || CurrentLevel() % 3 == 0) {
    if (BattyReward* batty = BattyReward::I()) batty->ShowBattyGO();
  }
  UIManager* ui = UIManager::I();
  if (!ui) return;
  ui->SetCoin();
  // The label rises by what this popup paid: the multiplied amount after a credited video, the
  // base reward otherwise (an offer declined was never paid).
  const std::int64_t c = UserData::Cache().coin;
  // With 1500 coins saved and a credited video worth 500, the label runs from 1000 to 1500;
  // without the video and a base reward of 100 it would start 100 below the balance.
  ui->TweenCoin(c - (videoCredited ? xReward : reward), c);
}
