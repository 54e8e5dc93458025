#include "scene/hud.h"

#include "board/cell.h"
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/icon_factory.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "flow/batty_reward.h"
#include "flow/speed_toggle.h"
#include "flow/ui_manager.h"
#include "scene/popups_widgets.h"

using engine::GameObject;
using engine::Vector2;
using W = PopupsWidgets;

namespace {

constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color CLEAR_WHITE{1, 1, 1, 0};
constexpr engine::Color GOLD{1.0f, 0.86f, 0.3f, 1};
constexpr engine::Color COIN_BOX{0.08f, 0.1f, 0.2f, 0.82f};

engine::Color Darker(engine::Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// A bar across the canvas, held to its top or bottom edge.
GameObject* EdgeBar(const char* name, GameObject* canvas, bool top, float height) {
  GameObject* bar = GameObject::Create(name, canvas);
  auto* rect = bar->AddComponent<engine::RectTransform>();
  rect->SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
  rect->pivot = {0.5f, top ? 1.0f : 0.0f};
  rect->sizeDelta = {0, height};
  return bar;
}

// A coloured button face with the darker lip under it, and nothing on it yet.
engine::Button* Face(const std::string& name, GameObject* parent, Vector2 size, Vector2 position,
                     engine::Color color) {
  engine::Button* button = W::ColorButton(name, parent, size, position, color, "");
  return button;
}

// A round button with a white icon, for the top bar's corners.
engine::Button* RoundButton(const std::string& name, GameObject* parent, Vector2 position,
                            engine::TexturePtr icon) {
  GameObject* object = W::Node(name, parent, {128, 128}, position);
  auto* rim = W::Image(name + "Rim", object, {128, 128}, {0, -6},
                       Darker(Hud::ROUND_BUTTON_COLOR, 0.55f), engine::IconFactory::Circle());
  rim->preserveAspect = false;
  auto* face =
      object->AddComponent<engine::UIImage>(Hud::ROUND_BUTTON_COLOR, engine::IconFactory::Circle());
  face->raycastTarget = true;
  W::Image(name + "Icon", object, {78, 78}, {0, 2}, WHITE, std::move(icon));
  return object->AddComponent<engine::Button>();
}

// A buy button: the kind's name on top, and under it the price with a coin icon, or "FREE" with a
// video icon in the same place.
struct BuyButton {
  engine::Button* button;
  engine::UIImage* coinIcon;
  engine::UIImage* videoIcon;
  engine::Text* costText;
};

BuyButton MakeBuyButton(const std::string& prefix, const char* buttonName, GameObject* bot,
                        Vector2 position, engine::Color color, const char* caption) {
  BuyButton made{};
  made.button = Face(buttonName, bot, {340, 200}, position, color);
  GameObject* object = &made.button->gameObject();
  W::Label(std::string(buttonName) + "Caption", object, caption, 50, {300, 70}, {0, 48});
  made.coinIcon = W::Image(prefix + "CoinIcon", object, {72, 72}, {-96, -36}, WHITE,
                           engine::IconFactory::Coin());
  made.videoIcon = W::Image(prefix + "VideoIcon", object, {76, 76}, {-96, -36}, WHITE,
                            engine::IconFactory::Video());
  made.videoIcon->gameObject().SetActive(false);
  made.costText = W::Label(prefix + "CostText", object, "0", 58, {200, 80}, {40, -36});
  return made;
}

// A buy-max button: a narrow tile beside the player's half with the portrait of the offered hero
// over its price.
struct BuyMaxButton {
  engine::Button* button;
  engine::Text* cost;
  engine::UIImage* avatar;
};

BuyMaxButton MakeBuyMaxButton(const char* name, const char* costName, const char* avatarName,
                              GameObject* bot, Vector2 position, engine::Color color) {
  BuyMaxButton made{};
  made.button = Face(name, bot, Hud::BUY_MAX_SIZE, position, Darker(color, 0.85f));
  GameObject* object = &made.button->gameObject();
  auto* frame = W::Image(std::string(name) + "Frame", object, {100, 100}, {0, 30}, {1, 1, 1, 0.9f});
  frame->cornerRadius = 22;
  made.avatar = W::Image(avatarName, object, {90, 90}, {0, 30}, WHITE, engine::IconFactory::Star());
  W::Image(std::string(name) + "Coin", object, {32, 32}, {-38, -54}, WHITE,
           engine::IconFactory::Coin());
  made.cost = W::Label(costName, object, "0", 34, {76, 50}, {14, -54}, GOLD);
  made.button->gameObject().SetActive(false);
  return made;
}

void BuildTopBar(GameObject* canvas, UIManager& ui, Hud::Built& built) {
  GameObject* top = EdgeBar("topUI", canvas, true, Hud::TOP_BAR_HEIGHT);
  ui.topUI = top;

  // Coins: a dark rounded box with the coin icon over its left end.
  GameObject* coinBox = W::Node("coinContainer", top, {330, 104}, {-335, 70});
  auto* box = coinBox->AddComponent<engine::UIImage>(COIN_BOX);
  box->cornerRadius = 52;
  box->borderWidth = 5;
  box->borderColor = {1.0f, 0.8f, 0.3f, 0.9f};
  box->raycastTarget = false;
  W::Image("coinIcon", coinBox, {120, 120}, {-155, 0}, WHITE, engine::IconFactory::Coin());
  engine::Text* coin = W::Label("coinText", coinBox, "0", 64, {220, 96}, {35, 2}, GOLD);
  ui.coinContainer = coinBox;
  ui.coinText = coin;

  ui.levelText = W::Label("levelText", top, "LEVEL 1", 80, {400, 120}, {75, 70});

  built.settingsBtn =
      &RoundButton("settingsBtn", top, {440, 70}, engine::IconFactory::Settings())->gameObject();
  built.collectionBtn =
      &RoundButton("collectionBtn", top, {440, -80}, engine::IconFactory::Collection())
           ->gameObject();

  // Free coins for a video.
  engine::Button* reward = Face("inGameRewardBtn", top, {300, 110}, {-340, -70}, Hud::REWARD_COLOR);
  GameObject* rewardObject = &reward->gameObject();
  W::Image("inGameRewardVideoIcon", rewardObject, {70, 70}, {-98, 2}, WHITE,
           engine::IconFactory::Video());
  ui.inGameRewardText = W::Label("inGameRewardText", rewardObject, "+0", 54, {190, 90}, {40, 2});
  reward->AddListener([] {
    if (UIManager* manager = UIManager::I()) manager->ShowInGameRewardVideo();
  });

  // The fight speed, under the level label: in the top bar, far from the player's cells.
  auto* speed = top->AddComponent<SpeedToggle>();
  engine::Button* speedBtn = Face("speedBtn", top, {200, 110}, {75, -70}, Hud::SPEED_COLOR);
  speed->speedBtn = &speedBtn->gameObject();
  speed->speedText = W::Label("speedText", &speedBtn->gameObject(), "x1", 60, {180, 90}, {0, 2});
  speedBtn->AddListener([] {
    if (SpeedToggle* toggle = SpeedToggle::I()) toggle->Toggle();
  });
  speedBtn->gameObject().SetActive(false);
}

void BuildBottomBar(GameObject* canvas, UIManager& ui) {
  GameObject* bot = EdgeBar("bot", canvas, false, Hud::BOTTOM_BAR_HEIGHT);
  ui.bot = bot;
  // A soft band behind the buttons, no taller than they are: it ends below the back row even when
  // the banner lifts the bar.
  auto* band = W::Image("botBand", bot, {1080, 240}, {0, -115}, Hud::BAR_COLOR);
  band->cornerRadius = 60;

  BuyButton melee = MakeBuyButton("melee", "meleeBtn", bot, {-355, -95}, Hud::MELEE_COLOR, "MELEE");
  ui.meleeBtn = melee.button;
  ui.meleeCoinIcon = melee.coinIcon;
  ui.meleeVideoIcon = melee.videoIcon;
  ui.meleeCostText = melee.costText;
  melee.button->AddListener([] {
    if (UIManager* manager = UIManager::I()) manager->OnMeleeClick();
  });

  BuyButton ranged =
      MakeBuyButton("ranged", "rangedBtn", bot, {355, -95}, Hud::RANGED_COLOR, "RANGED");
  ui.rangedBtn = ranged.button;
  ui.rangedCoinIcon = ranged.coinIcon;
  ui.rangedVideoIcon = ranged.videoIcon;
  ui.rangedCostText = ranged.costText;
  ranged.button->AddListener([] {
    if (UIManager* manager = UIManager::I()) manager->OnRangedClick();
  });

  engine::Button* fight = Face("startFightBtn", bot, {300, 200}, {0, -95}, Hud::FIGHT_COLOR);
  W::Label("startFightText", &fight->gameObject(), "FIGHT", 76, {270, 120}, {0, 4});
  ui.startFightBtn = fight;
  fight->AddListener([] {
    if (UIManager* manager = UIManager::I()) manager->StartFight();
    // The bat flies only over a board being arranged; the HUD's controller knows no bat.
    if (BattyReward* batty = BattyReward::I()) batty->StopBattyGO();
  });

  // Beside the back rows, where the board leaves the canvas's edges free, with or without the
  // banner under the bar; the bar's top stays below the back row, so the tiles stand apart from
  // their buy buttons.
  BuyMaxButton maxMelee =
      MakeBuyMaxButton("buyMaxMeleeButton", "buyMaxMeleeCost", "buyMaxMeleeAvatar", bot,
                       {-Hud::BUY_MAX_X, Hud::BUY_MAX_Y}, Hud::MELEE_COLOR);
  ui.buyMaxMeleeButton = maxMelee.button;
  ui.buyMaxMeleeCost = maxMelee.cost;
  ui.buyMaxMeleeAvatar = maxMelee.avatar;
  BuyMaxButton maxRanged =
      MakeBuyMaxButton("buyMaxRangedButton", "buyMaxRangedCost", "buyMaxRangedAvatar", bot,
                       {Hud::BUY_MAX_X, Hud::BUY_MAX_Y}, Hud::RANGED_COLOR);
  ui.buyMaxRangedButton = maxRanged.button;
  ui.buyMaxRangedCost = maxRanged.cost;
  ui.buyMaxRangedAvatar = maxRanged.avatar;
}

void BuildTutorialHints(GameObject* canvas, UIManager& ui) {
  GameObject* drag = W::Node("dragTutorial", canvas, {360, 260});
  W::Image("dragTutorialArrow", drag, {300, 220}, {0, 0}, WHITE, engine::IconFactory::DragHint());
  W::Label("dragTutorialText", drag, "DRAG TO MERGE", 46, {460, 70}, {0, -150});
  drag->GetComponent<engine::RectTransform>()->SetPivotCanvasPosition(Hud::DragHintPosition());
  drag->SetActive(false);
  ui.dragTutorial = drag;

  // The fingertip is the pivot, so putting the hand at a button's centre points at it.
  GameObject* hand = W::Node("clickHandTutorial", canvas, {170, 170});
  hand->GetComponent<engine::RectTransform>()->pivot = {0.35f, 0.95f};
  W::Image("clickHandTutorialImage", hand, {170, 170}, {0, 0}, WHITE, engine::IconFactory::Hand());
  hand->SetActive(false);
  ui.clickHandTutorial = hand;
}

void BuildToast(GameObject* canvas, UIManager& ui) {
  engine::Text* toast = W::Label("toastText", canvas, "", 60, {1000, 120},
                                 {0, UIManager::TOAST_START_Y}, CLEAR_WHITE);
  toast->gameObject().SetActive(false);
  ui.toastText = toast;
}

}  // namespace

Vector2 Hud::DragHintPosition() {
  const engine::Vector3 world = (Cell::ToRealPos({-2, 3}) + Cell::ToRealPos({0, 3})) * 0.5f;
  engine::CanvasFit fit = engine::Canvas::DefaultFit();
  if (engine::Camera* camera = engine::Camera::main()) {
    const Vector2 screen(static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height()));
    const engine::Vector3 point = camera->WorldToScreenPoint(world, screen);
    if (point.z > 0) return fit.ToCanvas({point.x, point.y});
  }
  return {fit.reference.x * 0.4f, fit.reference.y * 0.4f};
}

Hud::Built Hud::Build(GameObject* canvas, UIManager& ui) {
  Built built;
  BuildTopBar(canvas, ui, built);
  BuildBottomBar(canvas, ui);
  BuildTutorialHints(canvas, ui);
  BuildToast(canvas, ui);
  // The fight pose looks down on the middle of the board from a little closer.
  ui.camOffsetPos = {0.0f, -0.6f, 0.5f};
  ui.camOffsetRot = {-3.0f, 0.0f, 0.0f};
  return built;
}
