#include "scene/popups.h"

#include "engine/platform/log.h"
#include "flow/end_game_popup.h"
#include "flow/ui_manager.h"

Popups::Built Popups::Build(engine::GameObject* canvas) {
  Built built;
  if (!canvas) {
    engine::Log::Error("Popups: no canvas to build the popups on");
    return built;
  }
  built.hero3DOnUI = BuildHeroStage();
  // Sibling order is drawing order: the bat's tap target under every popup, the settings panel
  // and the end-of-level popup above the others, the notice of an unread saved game above all.
  built.battyReward = BuildBatty(canvas);
  built.unitInfoPanel = BuildUnitInfo(canvas);
  built.cardPopup = BuildCards(canvas);
  built.newUnitPopup = BuildNewUnit(canvas, built.hero3DOnUI);
  built.offlineReward = BuildOffline(canvas);
  built.endGamePopup = BuildEndGame(canvas, built.hero3DOnUI);
  built.settingPopup = BuildSettings(canvas);
  built.savedGameNotice = BuildSavedGameNotice(canvas);
  if (UIManager* ui = UIManager::I()) ui->endGamePopup = built.endGamePopup;
  return built;
}
