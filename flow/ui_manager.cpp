/*
 * Runs the main screen from the player's profile. SetCoin redraws the labels, the prices and the
 * buy-max offers from the cached profile and has to follow a change of the balance. A purchase
 * loads the profile, charges a copy and saves it once the unit stands on the board; when the coins
 * fall short, a rewarded video can stand in for the price of a level 0 unit. Ad callbacks arrive
 * later, so they load the profile afresh. Scene parts are held as Refs, and a part whose Ref is
 * empty is skipped.
 */
#include "flow/ui_manager.h"

#include <fmt/format.h>

#include "battle/monster.h"
#include "content/monster_ingame_data.h"
#include "engine/core/camera.h"
#include "engine/core/ease.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/icon_factory.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "flow/audio_manager.h"
#include "flow/end_game_popup.h"
#include "flow/game_manager.h"
#include "framework/utils.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"

using engine::Vector3;
using Kandor::Utils;

namespace {

constexpr engine::Color WHITE{1, 1, 1, 1};
// White with zero alpha rather than transparent black, so the toast's fade-in changes the alpha
// and not the hue.
constexpr engine::Color CLEAR_WHITE{1, 1, 1, 0};

// SetActive is called only for a real change, as the shop refresh asks for the same state again
// and again.
void SetShown(engine::GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

template <typename T>
void SetShown(const engine::Ref<T>& component, bool shown) {
  // Switches the whole object the component sits on, through the overload above.
  if (T* c = component.Get()) SetShown(&c->gameObject(), shown);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.Get()) t->text = std::move(text);
}

const char* KindName(MonsterType type) {
  return type == MonsterType::Melee ? "Melee" : "Ranged";
}

std::vector<Parameter> AdsCompletedParameters(const std::string& why) {
  // Without a game manager the event carries level 0.
  const int level = GameManager::I() ? GameManager::I()->Level() : 0;
  return {Parameter("level", level), Parameter("why", why)};
}

// The no-video toast is the one failure the player sees.
bool ShowRewardedAd(std::function<void()> onComplete) {
  AdsManager* ads = AdsManager::I();
  // The reward belongs in onComplete alone; the returned value says only whether the toast was
  // left out, and the callers here ignore it.
  if (ads && ads->ShowRewardedAd(std::move(onComplete))) return true;
  if (UIManager* ui = UIManager::I()) ui->ShowToastText(UIManager::NO_VIDEO_TEXT);
  return false;
}

}  // namespace

void UIManager::Start() {
  if (engine::Camera* camera = engine::Camera::main()) {
    const engine::Transform& transform = camera->transform();
    // The resting pose: MoveCamera returns to it after a fight and adds the camera offsets to it
    // for the fight.
    camStartPos = transform.position();
    const Vector3 euler = transform.eulerAngles();
    camStartRot = {Utils::Clamp0360(euler.x), Utils::Clamp0360(euler.y), Utils::Clamp0360(euler.z)};
  } else {
    engine::Log::Warning("no main camera; the fight camera move is left out");
  }
  // The size TweenCoin swells the box from and shrinks it back to.
  if (engine::GameObject* box = coinContainer.Get()) coinRestScale = box->transform().localScale();
  SetCoin();
}

// Both shops are redrawn along with the coin label, because the balance decides between price and
// video and sets the highest level on offer.
void UIManager::SetCoin() {
  const UserData& profile = UserData::Cache();
  SetText(coinText, Utils::NumberToKMB(profile.coin));
  SetRangedCost();
  SetMeleeCost();
  SetText(inGameRewardText, "+" + Utils::NumberToKMB(UserData::Cache().GetInGameReward()));
}

void UIManager::SetMeleeCost() {
  // The order follows the fields of ShopParts. Swapping two entries of the same type, such as the
  // coin and the video icon, would still compile.
  SetCost(MonsterType::Melee, {&meleeCoinIcon, &meleeVideoIcon, &meleeCostText, &buyMaxMeleeButton,
                               &buyMaxMeleeCost, &buyMaxMeleeAvatar});
}

void UIManager::SetRangedCost() {
  SetCost(MonsterType::Ranged, {&rangedCoinIcon, &rangedVideoIcon, &rangedCostText,
                                &buyMaxRangedButton, &buyMaxRangedCost, &buyMaxRangedAvatar});
}

std::int32_t UIManager::BuyMaxLevel(const UserData& profile, MonsterType type,
                                    std::int32_t pictureCount) {
  // Climbs while the level has a picture and can be paid for, and stops at the first one that
  // fails, so level ends one above the answer. With 8 pictures and coins for levels 4 and 5 but
  // not 6, the loop stops at 6 and the result is 5. If level 4 is already too dear it stops at 4,
  // and 3 lies below AUTO_BUY_LEVEL and becomes -1. Levels count from 0, so 8 pictures allow level
  // 7 at most.
  std::int32_t level = AUTO_BUY_LEVEL;
  while (level < pictureCount && profile.coin >= profile.CalCost(type, level)) ++level;
  const std::int32_t maxLevel = level - 1;
  return maxLevel < AUTO_BUY_LEVEL ? -1 : maxLevel;
}

void UIManager::SetCost(MonsterType type, const ShopParts& parts) {
  const UserData& profile = UserData::Cache();
  const std::int64_t price = profile.CalCost(type);
  const bool affordable = profile.coin >= price;
  // Exactly one of the two icons is meant to show: the coin beside a price, or the video beside
  // FREE when the balance is short.
  SetShown(*parts.coinIcon, affordable);
  SetShown(*parts.videoIcon, !affordable);
  SetText(*parts.costText, affordable ? Utils::NumberToKMB(price) : "FREE");

  const GameManager* game = GameManager::I();
  // With no game manager the count is 0, which makes BuyMaxLevel return -1 and hides the button.
  const auto pictureCount =
      game ? static_cast<std::int32_t>(game->monsterResource.Avatars(type).size()) : 0;
  const std::int32_t maxLevel = BuyMaxLevel(profile, type, pictureCount);
  engine::Button* button = parts.buyMaxButton->Get();
  if (maxLevel < 0) {
    SetShown(*parts.buyMaxButton, false);
    return;
  }
  SetShown(*parts.buyMaxButton, true);
  SetText(*parts.buyMaxCost, Utils::NumberToKMB(profile.CalCost(type, maxLevel)));
  if (engine::UIImage* avatar = parts.buyMaxAvatar->Get()) avatar->sprite = Avatar(type, maxLevel);
  if (!button) return;
  // This runs on each refresh of the coins. Without the removal the listeners would pile up, and
  // one press would buy several units.
  button->RemoveAllListeners();
  // The level is fixed here to match the cost and portrait just drawn; OnSpawnClick still checks
  // its price against a freshly loaded profile.
  button->AddListener([type, maxLevel] {
    AudioManager::PlayClick();
    if (UIManager* ui = UIManager::I()) ui->OnSpawnClick(type, maxLevel);
  });
}

engine::TexturePtr UIManager::Avatar(MonsterType type, std::int32_t level) {
  const GameManager* game = GameManager::I();
  if (!game) return nullptr;
  const std::string path = game->monsterResource.AvatarPath(type, level).string();
  auto found = avatarCache.find(path);
  if (found == avatarCache.end()) {
    engine::TexturePtr picture = engine::Texture::Load(path);
    // Portraits are written by the capture tool; until it has run, a star
    // stands for the hero.
    if (!picture) picture = engine::IconFactory::Star();
    // The star is stored under the path too, so a portrait written later is not picked up by this
    // instance.
    found = avatarCache.emplace(path, std::move(picture)).first;
  }
  return found->second;
}

void UIManager::OnMeleeClick() {
  AudioManager::PlayClick();
  OnSpawnClick(MonsterType::Melee, 0);
}

void UIManager::OnRangedClick() {
  AudioManager::PlayClick();
  OnSpawnClick(MonsterType::Ranged, 0);
}

// Level 0 comes from the plain buy buttons and may fall back to a video; a higher level comes from
// a buy-max button and has to be paid for in coins.
void UIManager::OnSpawnClick(MonsterType type, std::int32_t level) {
  UserData profile = UserData::Load();
  const std::int64_t price = profile.CalCost(type, level);
  if (profile.coin >= price) {
    // Charged on a copy, so the record and the lowered balance are saved
    // together, or not at all when no cell was free.
    UserData paid = profile;
    paid.coin -= price;
    SpawnMonster(type, paid, level);
    SetCoin();
    return;
  }
  // A buy-max press that the balance no longer covers ends here without a video, since the reward
  // is a level 0 unit.
  if (level != 0) return;
  // The video can outlast this object, so the callback keeps a Ref and checks it instead of
  // holding a bare this.
  engine::Ref<UIManager> self(this);
  ShowRewardedAd([self, type] {
    if (UIManager* ui = self.Get()) ui->OnRewardVideoCompleted(type);
  });
}

// Saves whatever else the caller has changed in userData, such as the price taken off, so it needs
// a recently loaded profile. False means that no unit was placed and that userData was neither
// changed nor saved.
bool UIManager::SpawnMonster(MonsterType type, UserData& userData, std::int32_t level) {
  GameManager* game = GameManager::I();
  Monster* unit = game ? game->SpawnMonster(type, level) : nullptr;
  if (!unit) return false;
  // Type, level and position are read from the unit on the board rather than from the request, so
  // the record matches what was placed.
  userData.units.push_back(
      MonsterIngameData::FromMonster(unit->Type(), unit->Level(), unit->WorldPosition()));
  userData.Save();
  return true;
}

void UIManager::OnRewardVideoCompleted(MonsterType type) {
  // Read again: while the video played the ad manager saved its count, and anything else may have
  // saved too; the profile of the click would write over it.
  UserData userData = UserData::Load();
  SpawnMonster(type, userData, 0);
  // The reason reads AddMelee or AddRanged.
  AnalyticsManager::LogEvent("ads_completed",
                             AdsCompletedParameters(std::string("Add") + KindName(type)));
}

void UIManager::ShowInGameRewardVideo() {
  engine::Ref<UIManager> self(this);
  ShowRewardedAd([self] {
    if (UIManager* ui = self.Get()) ui->OnRewardVideoCompleted();
  });
}

void UIManager::OnRewardVideoCompleted() {
  UserData profile = UserData::Load();
  const std::int64_t added = profile.AddCoin(profile.GetInGameReward());
  profile.Save();
  // SetCoin writes the final amount and the new prices at once; the count-up started next then
  // takes over the coin label.
  SetCoin();
  // The start is worked out backwards from the amount AddCoin returns: with 300 added and a
  // balance of 1500, the label counts from 1200 to 1500.
  TweenCoin(profile.coin - added, profile.coin);
  AnalyticsManager::LogEvent("ads_completed", AdsCompletedParameters("InGameButton"));
}

void UIManager::StartFight() {
  AudioManager::PlayClick();
  // Stays hidden until SetBotUI turns it on again.
  SetShown(bot.Get(), false);
  if (GameManager* game = GameManager::I()) game->StartFight();
  MoveCamera(true);
}

void UIManager::MoveCamera(bool fight) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  // Both poses are measured from the stored resting pose, not from where the camera is now, so
  // moves that were cut short do not add up. With a resting height of 10 and an offset of -2, the
  // fight height is 8 however often fights start.
  const Vector3 position = fight ? camStartPos + camOffsetPos : camStartPos;
  const Vector3 euler = fight ? camStartRot + camOffsetRot : camStartRot;
  // A move still running towards the other pose would fight this one for the
  // camera.
  cameraMove.Kill();
  cameraTurn.Kill();
  engine::Transform& transform = camera->transform();
  cameraMove = engine::Tween::Move(transform, position, CAMERA_MOVE_TIME);
  cameraTurn = engine::Tween::Rotate(transform, engine::Transform::Euler(euler), CAMERA_MOVE_TIME);
}

void UIManager::ShowEndgamePopup(bool isWin) {
  if (EndGamePopup* popup = endGamePopup.Get()) popup->Show(isWin);
  MoveCamera(false);
}

void UIManager::SetLevelText(const std::string& text) {
  SetText(levelText, text);
}

void UIManager::SetBotUI(bool active) {
  SetShown(bot.Get(), active);
}

// Only shows a change of the balance; the profile is not touched, so the caller has to add and
// save the coins itself.
void UIManager::TweenCoin(std::int64_t from, std::int64_t to) {
  if (AudioManager* audio = AudioManager::I()) AudioManager::PlaySound(audio->reward);
  if (engine::Text* label = coinText.Get()) {
    engine::Ref<engine::Text> target(label);
    // A reward video watched during a fight counts up at the pace of every other.
    engine::Tween::Number(*label, from, to, COIN_COUNT_TIME, [target](std::int64_t r) {
      if (engine::Text* t = target.Get()) t->text = Utils::NumberToKMB(r);
    }).SetIgnoreTimeScale();
  }
  engine::GameObject* box = coinContainer.Get();
  if (!box) return;
  engine::Transform& transform = box->transform();
  // Measured from the box's resting size: a count-up that starts while another
  // still swells the box would otherwise leave it bigger for good.
  coinSwell.Kill();
  coinShrink.Kill();
  const Vector3 s = coinRestScale;
  // Both scale tweens are created now, and the delay holds the second one back. From a resting
  // size of 1 the box reaches 1.2 after 0.2 s, stays there until 1.0 s, when the count-up ends,
  // and is back at 1 after 1.2 s.
  coinSwell = engine::Tween::Scale(transform, s + Vector3(COIN_SWELL), COIN_SWELL_TIME)
                  .SetIgnoreTimeScale();
  coinShrink = engine::Tween::Scale(transform, s, COIN_SWELL_TIME)
                   .SetDelay(COIN_SHRINK_DELAY)
                   .SetIgnoreTimeScale();
}

void UIManager::ShowToastText(const std::string& text) {
  engine::Text* toast = toastText.Get();
  if (!toast) return;
  // The old sequence has to stop first, or its completion would hide the new toast too early.
  if (toastTextTween.IsActive()) toastTextTween.Kill(false);
  engine::GameObject& object = toast->gameObject();
  SetShown(&object, true);
  // The last sibling is drawn in front, so the toast is not covered by its siblings.
  object.SetAsLastSibling();
  toast->text = text;
  // Colour and height are set anew each time, because the previous toast may have been cut off
  // halfway.
  toast->color = CLEAR_WHITE;
  toast->transform().SetLocalPosition({0.0f, TOAST_START_Y, 0.0f});

  engine::Ref<engine::GameObject> shown(&object);
  toastTextTween = engine::Tween::NewSequence(toast);
  // Inserting the rise at time 0 runs it alongside the fade-in instead of after it. The text is
  // opaque after 0.3 s and climbs from -900 to -700 over 1.2 s; then the sequence ends and the
  // object is switched off without a fade-out.
  toastTextTween.Append(engine::Tween::Tint(*toast, WHITE, TOAST_TEXT_ANIM))
      .Insert(0.0f, engine::Tween::LocalMoveY(toast->transform(), TOAST_END_Y, TOAST_RISE_TIME)
                        .SetEase(engine::Ease::OutQuad))
      .SetIgnoreTimeScale()  // a toast during a fast fight reads as long as any other
      .OnComplete([shown] { SetShown(shown.Get(), false); });
}
