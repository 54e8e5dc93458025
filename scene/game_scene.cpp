/*
 * Puts the game scene together inside one build scope: board and effect pool, then the game
 * manager with its content, then the drag helpers, the canvas with its screens, and last the
 * services. The parts are joined by hand as they appear, by pointers stored in components and by
 * callbacks. The game manager reaches the screens through callbacks that look the screen up when
 * called, so it can be wired before any screen exists. Content that fails to load is replaced by
 * an empty value and the build continues.
 */
#include "scene/game_scene.h"

#include <exception>
#include <string>

#include "battle/grabber.h"
#include "board/cell.h"
#include "content/asset_locator.h"
#include "engine/core/world.h"
#include "engine/fx/effect_pool.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "flow/card_popup.h"
#include "flow/end_game_popup.h"
#include "flow/game_manager.h"
#include "flow/offline_reward.h"
#include "flow/setting_popup.h"
#include "flow/ui_manager.h"
#include "scene/banner_safe_area.h"
#include "scene/board_scene.h"
#include "scene/effect_templates.h"
#include "scene/hud.h"
#include "scene/maps.h"
#include "scene/popups.h"
#include "scene/unit_templates.h"
#include "sdk/local_ad_panels.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr engine::Color CURSOR_COLOR{1.0f, 0.9f, 0.25f, 1};
constexpr engine::Color CELL_MARK_COLOR{0.55f, 0.92f, 0.55f, 1};
// The cursor is thicker than the marks, and also wider (0.96 against 0.86), so it stays visible
// when it lies on a marked cell.
constexpr float CURSOR_HEIGHT = 0.035f;
constexpr float MARK_HEIGHT = 0.02f;

// A content file that does not load leaves its part of the game empty, with the reason logged;
// the rest of the scene still comes up.
template <typename T, typename Load>
T LoadContent(const char* what, Load load) {
  try {
    return load();
  } catch (const std::exception& e) {
    engine::Log::Error("cannot load the {}: {}", what, e.what());
    // T needs a default constructor, and that default value must be one the game can run with.
    // Only exceptions derived from std::exception end here; others pass through.
    return T{};
  }
}

GameObject* FlatTile(const std::string& name, GameObject* parent, float side, float height,
                     engine::Color color, Vector3 position) {
  GameObject* tile = GameObject::Create(name, parent);
  tile->transform().SetPosition(position);
  // The rounding grows with the side, 0.96 giving 0.1152, so cursor and marks keep the same
  // outline at their different sizes.
  tile->AddComponent<engine::MeshRenderer>(
      engine::MeshFactory::RoundedTile({side, height, side}, side * 0.12f, 4), color);
  return tile;
}

// The cell under a dragged unit, and the player's cells marked while a drag lasts.
void BuildGrabber() {
  GameObject* cursor =
      FlatTile("cellCursor", nullptr, 0.96f, CURSOR_HEIGHT, CURSOR_COLOR, Cell::ToRealPos({0, 3}));
  // Starts hidden, as no drag is under way; the cell {0, 3} is just its initial place.
  cursor->SetActive(false);
  GameObject* mark = GameObject::Create("myCellMark");
  for (const engine::Vector2Int& cell : Cell::AllMyPos()) {
    FlatTile("myCellMark " + std::to_string(cell.x) + "," + std::to_string(cell.y), mark, 0.86f,
             MARK_HEIGHT, CELL_MARK_COLOR, Cell::ToRealPos(cell));
  }
  // The marks are children of this object, so one switch here hides or shows the whole set.
  mark->SetActive(false);
  auto* grabber = GameObject::Create("Grabber")->AddComponent<Grabber>();
  grabber->cellCursor = cursor;
  grabber->myCellMark = mark;
  grabber->canArrange = &GameManager::InPrepareStage;
  // lockMove is static and outlives a scene, so a lock left from an earlier one is cleared here.
  Grabber::lockMove = false;
}

GameManager* BuildGameManager() {
  GameObject* maps = GameObject::Create("Maps");
  GameObject* container = GameObject::Create(GameScene::UNIT_CONTAINER_NAME);
  GameObject* fx = GameObject::Create("Effects");

  auto* game = GameObject::Create("GameManager")->AddComponent<GameManager>();
  // The three contents load separately, so a failure in one leaves the other two in place.
  game->excelData = LoadContent<SerializableSet>("stat sheets", [] {
    return SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE));
  });
  game->monsterResource = LoadContent<MonsterResource>("unit catalogue", [] {
    return UnitTemplates::Catalogue(
        MonsterResource::Load(AssetLocator::File(AssetLocator::UNITS_FILE)));
  });
  game->levelResource = LoadContent<LevelResource>("level layouts", [] {
    return LevelResource::Load(AssetLocator::File(AssetLocator::LEVELS_FILE));
  });
  game->monsterContainer = container;
  game->spawnMonsterFx = EffectTemplates::SpawnMonsterFx();
  game->winFx = EffectTemplates::WinFx(fx);
  // The maps keep the order in which Maps::Build returns them, so an index into the list follows
  // that order.
  for (GameObject* map : Maps::Build(maps)) game->maps.emplace_back(map);
  return game;
}

GameObject* BuildCanvas() {
  GameObject* canvas = GameObject::Create(GameScene::CANVAS_NAME);
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>()->sizeDelta = {engine::Canvas::REFERENCE_WIDTH,
                                                              engine::Canvas::REFERENCE_HEIGHT};
  return canvas;
}

// The controller's calls into the screens; each screen is looked up at each call, as it may be
// gone.
void BindScreens(GameManager& game) {
  game.screens.setLevelText = [](const std::string& text) {
    if (UIManager* ui = UIManager::I()) ui->SetLevelText(text);
  };
  game.screens.levelSetUp = [] {
    if (UIManager* ui = UIManager::I()) ui->CheckAndShowTutorial();
  };
  game.screens.levelEnded = [](bool isWin) {
    // Without a UIManager the event is dropped silently. Otherwise the popup is opened first and
    // the coin display is refreshed after it.
    if (UIManager* ui = UIManager::I()) {
      ui->ShowEndgamePopup(isWin);
      ui->SetCoin();
    }
  };
  game.screens.offerOfflineReward = [](const Kandor::DateTime& checkTime) {
    if (OfflineReward* offline = OfflineReward::I()) offline->Show(checkTime);
  };
}

// Makes a click on the button open the popup. If either is null nothing is bound; a button that is
// passed must carry an engine::Button. The listener holds a Ref rather than the raw pointer, so a
// click after the popup is gone does nothing.
template <typename T>
void BindPopup(GameObject* button, T* popup) {
  if (!button || !popup) return;
  engine::Ref<T> target(popup);
  button->GetComponent<engine::Button>()->AddListener([target] {
    if (T* p = target.Get()) p->ShowPopup();
  });
}

}  // namespace

GameObject* GameScene::Build(const GameSceneOptions& options) {
  // Components wake only when the scope closes, so the fields assigned below are in place before
  // any of them runs.
  engine::World::BuildScope scope;
  BoardScene::Build(BoardSceneData::Load(AssetLocator::File(BOARD_ASSET)));
  GameObject::Create(VFX_POOL_NAME)->AddComponent<engine::EffectPool>();
  BindScreens(*BuildGameManager());
  BuildGrabber();

  GameObject* canvas = BuildCanvas();
  auto* ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
  Hud::Built hud = Hud::Build(canvas, *ui);
  Popups::Built popups = Popups::Build(canvas);
  // Connects the controller of the screens to the popup it opens at the end of a level; both must
  // exist by now.
  ui->endGamePopup = popups.endGamePopup;
  BindPopup(hud.settingsBtn, popups.settingPopup);
  BindPopup(hud.collectionBtn, popups.cardPopup);
  ServicesScene::Build(canvas, options.services);
  // Searched after the services are built under the canvas, so that a banner they add is found.
  // Without one, no safe area is added. ui->bot has to be set by this point, after Hud::Build has
  // received the UIManager.
  if (GameObject* banner = canvas->FindChild("adBanner")) {
    auto* safeArea = ui->bot.Get()->AddComponent<BannerSafeArea>();
    safeArea->banner = banner;
    safeArea->bannerHeight = LocalAdPanels::BANNER_HEIGHT;
  }
  return canvas;
}
