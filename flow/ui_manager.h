// The main screen's controller: the coin, level and reward labels, the unit
// shop (a buy button and a buy-max button per kind), the fight button and the
// camera's two poses, the in-game reward video, and the coin count-up and toast
// that every popup uses. The first level's tutorial runs as one of its frame
// tasks.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "board/monster_type.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/core/tween.h"
#include "engine/ui/texture.h"
#include "framework/singleton.h"
#include "persistence/user_data.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UIImage;
}  // namespace engine

class EndGamePopup;

class UIManager : public Kandor::Singleton<UIManager> {
 public:
  static constexpr float TOAST_TEXT_ANIM = 0.3f;
  static constexpr std::int32_t AUTO_BUY_LEVEL = 4;
  static constexpr float TOAST_START_Y = -900.0f;
  static constexpr float TOAST_END_Y = -700.0f;
  static constexpr float TOAST_RISE_TIME = 1.2f;
  static constexpr float CAMERA_MOVE_TIME = 1.0f;
  static constexpr float COIN_COUNT_TIME = 1.0f;
  static constexpr float COIN_SWELL = 0.2f;
  static constexpr float COIN_SWELL_TIME = 0.2f;
  static constexpr float COIN_SHRINK_DELAY = 1.0f;
  static constexpr const char* NO_VIDEO_TEXT = "REWARD VIDEO NOT AVAILABLE";

  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::GameObject> coinContainer;
  engine::Ref<engine::GameObject> bot;
  engine::Ref<EndGamePopup> endGamePopup;
  engine::Ref<engine::Text> toastText;
  engine::Ref<engine::Text> inGameRewardText;
  engine::Vector3 camStartPos{0.0f};
  engine::Vector3 camStartRot{0.0f};
  engine::Vector3 camOffsetPos{0.0f};
  engine::Vector3 camOffsetRot{0.0f};
  engine::Ref<engine::Button> meleeBtn;
  engine::Ref<engine::UIImage> meleeCoinIcon;
  engine::Ref<engine::UIImage> meleeVideoIcon;
  engine::Ref<engine::Text> meleeCostText;
  engine::Ref<engine::Button> rangedBtn;
  engine::Ref<engine::UIImage> rangedCoinIcon;
  engine::Ref<engine::UIImage> rangedVideoIcon;
  engine::Ref<engine::Text> rangedCostText;
  engine::Ref<engine::GameObject> topUI;
  engine::Ref<engine::Button> startFightBtn;
  engine::Ref<engine::GameObject> dragTutorial;
  engine::Ref<engine::GameObject> clickHandTutorial;
  engine::Ref<engine::Button> buyMaxMeleeButton;
  engine::Ref<engine::Text> buyMaxMeleeCost;
  engine::Ref<engine::UIImage> buyMaxMeleeAvatar;
  engine::Ref<engine::Button> buyMaxRangedButton;
  engine::Ref<engine::Text> buyMaxRangedCost;
  engine::Ref<engine::UIImage> buyMaxRangedAvatar;
  engine::Tween toastTextTween;

  // Button handlers, bound by the scene.
  void OnMeleeClick();
  void OnRangedClick();
  void StartFight();
  void ShowInGameRewardVideo();

  void ShowEndgamePopup(bool isWin);
  void SetLevelText(const std::string& text);
  void SetCoin();
  void TweenCoin(std::int64_t from, std::int64_t to);
  void ShowToastText(const std::string& text);
  void SetBotUI(bool active);
  void CheckAndShowTutorial();

  // The highest level the buy-max button of a kind offers for that many coins,
  // or -1 when it is hidden (level AUTO_BUY_LEVEL not affordable, or a picture
  // array too short).
  static std::int32_t BuyMaxLevel(const UserData& profile, MonsterType type,
                                  std::int32_t pictureCount);

 protected:
  void Start() override;

 private:
  // The parts one cost procedure writes, for one kind.
  struct ShopParts {
    engine::Ref<engine::UIImage>* coinIcon;
    engine::Ref<engine::UIImage>* videoIcon;
    engine::Ref<engine::Text>* costText;
    engine::Ref<engine::Button>* buyMaxButton;
    engine::Ref<engine::Text>* buyMaxCost;
    engine::Ref<engine::UIImage>* buyMaxAvatar;
  };

  void OnSpawnClick(MonsterType type, std::int32_t level);
  bool SpawnMonster(MonsterType type, UserData& userData, std::int32_t level);
  void OnRewardVideoCompleted(MonsterType type);
  void OnRewardVideoCompleted();
  void SetMeleeCost();
  void SetRangedCost();
  void SetCost(MonsterType type, const ShopParts& parts);
  void MoveCamera(bool fight);
  engine::TexturePtr Avatar(MonsterType type, std::int32_t level);
  engine::Task TutorialStepTask();

  engine::Vector3 coinRestScale{1.0f};
  engine::Tween coinSwell;
  engine::Tween coinShrink;
  engine::Tween cameraMove;
  engine::Tween cameraTurn;
  engine::TaskHandle tutorialTask;
  // Portraits read once per file; a missing one is remembered as missing.
  std::map<std::string, engine::TexturePtr> avatarCache;
};
