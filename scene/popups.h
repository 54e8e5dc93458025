// Builds every screen around the battle under the canvas, each inactive and named as scripted play
// and tests know it: the end-of-level popup, the offline and bat rewards (with the bat itself over
// the board), a hero's stat card, the new-hero popup, the hero collection, the settings panel, and
// the stage far below the board where the 3D hero of the popups stands in front of its own camera.
#pragma once

#include "engine/core/game_object.h"

class BattyReward;
class CardPopup;
class EndGamePopup;
class Hero3DOnUI;
class NewUnitPopup;
class OfflineReward;
class SavedGameNotice;
class SettingPopup;
class UnitInfoPanel;

class Popups {
 public:
  // Where the hero stage stands: far enough below the board that the main camera never sees it.
  static constexpr float STAGE_HEIGHT = -50;

  struct Built {
    EndGamePopup* endGamePopup = nullptr;
    OfflineReward* offlineReward = nullptr;
    BattyReward* battyReward = nullptr;
    NewUnitPopup* newUnitPopup = nullptr;
    CardPopup* cardPopup = nullptr;
    SettingPopup* settingPopup = nullptr;
    SavedGameNotice* savedGameNotice = nullptr;
    UnitInfoPanel* unitInfoPanel = nullptr;
    Hero3DOnUI* hero3DOnUI = nullptr;
  };

  // Also hands the end-of-level popup to the HUD when the HUD already exists.
  static Built Build(engine::GameObject* canvas);

 private:
  static Hero3DOnUI* BuildHeroStage();
  static EndGamePopup* BuildEndGame(engine::GameObject* canvas, Hero3DOnUI* stage);
  static OfflineReward* BuildOffline(engine::GameObject* canvas);
  static BattyReward* BuildBatty(engine::GameObject* canvas);
  static NewUnitPopup* BuildNewUnit(engine::GameObject* canvas, Hero3DOnUI* stage);
  static CardPopup* BuildCards(engine::GameObject* canvas);
  static UnitInfoPanel* BuildUnitInfo(engine::GameObject* canvas);
  static SettingPopup* BuildSettings(engine::GameObject* canvas);
  static SavedGameNotice* BuildSavedGameNotice(engine::GameObject* canvas);
};
