/*
 * Builds the screens that present heroes and the small 3D scene that two popups show as a live
 * picture. The stage's camera renders to a texture, and a RawImage on the canvas takes that camera
 * as its source, so the stage has to exist before the popups that display it. Cards, the new-hero
 * popup and the stat card share StatLine and the two stat colours. Each popup component sits on a
 * holder object, while the part that is shown and hidden is a child stored in the component. The
 * builders fill the components' fields and attach the button listeners.
 */
#include <string>

#include "battle/hero_action_controller.h"
#include "content/monster_resource.h"
#include "engine/core/camera.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/icon_factory.h"
#include "engine/ui/raw_image.h"
#include "flow/audio_manager.h"
#include "flow/card_item.h"
#include "flow/card_popup.h"
#include "flow/hero_3d_on_ui.h"
#include "flow/new_unit_popup.h"
#include "flow/tab_controller.h"
#include "flow/unit_info_panel.h"
#include "scene/hero_display.h"
#include "scene/popups.h"
#include "scene/popups_widgets.h"

namespace {

using W = PopupsWidgets;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Used by the collection cards, the new-hero card and the stat card alike, so a change here keeps
// the same stat in the same colour everywhere.
constexpr Color HP_COLOR{0.95f, 0.36f, 0.4f, 1};
constexpr Color DAMAGE_COLOR{1.0f, 0.72f, 0.26f, 1};

// The camera is not below the Hero3DOnUI object but beside it, under the same stage parent, so the
// search begins one level up. A missing stage or a hero object without a parent gives null, which
// HeroView passes on as the source camera.
engine::Camera* StageCamera(Hero3DOnUI* stage) {
  if (!stage || !stage->gameObject().parent()) return nullptr;
  return stage->gameObject().parent()->GetComponentInChildren<engine::Camera>(true);
}

engine::RawImage* HeroView(const std::string& name, GameObject* parent, Vector2 size,
                           Vector2 position, Hero3DOnUI* stage) {
  auto* view = W::Node(name, parent, size, position)->AddComponent<engine::RawImage>();
  view->sourceCamera = StageCamera(stage);
  return view;
}

// A stat line of a card: a small coloured tag and the number.
engine::Text* StatLine(const std::string& name, GameObject* parent, const std::string& tag,
                       Color color, Vector2 position, float width, float fontSize) {
  GameObject* row = W::Node(name + "Row", parent, {width, fontSize * 1.3f}, position);
  // The tag is shifted so that its left edge meets the row's left edge. With width 210 and font
  // size 28 it is 72.8 wide, centred at -105 + 36.4 = -68.6, and ends at -32.2.
  auto* pill = W::Image(name + "Tag", row, {fontSize * 2.6f, fontSize * 1.15f},
                        {-width * 0.5f + fontSize * 1.3f, 0}, color);
  pill->cornerRadius = fontSize * 0.5f;
  W::Label(name + "TagText", &pill->gameObject(), tag, fontSize * 0.7f, {fontSize * 2.4f, fontSize},
           {0, 0});
  // The number takes what the tag leaves free. With width 210 and font size 28 its box is 126
  // wide, centred at 42, so it runs from -21 to the row's right edge at 105, with a gap of 11.2
  // after the tag. The row must be wider than three times the font size, or no room is left for
  // the number.
  engine::Text* value = W::Label(name, row, "?", fontSize,
                                 {width - fontSize * 3.0f, fontSize * 1.3f}, {fontSize * 1.5f, 0});
  value->alignment = engine::TextAnchor::MiddleLeft;
  return value;
}

// The level counts from 0, and the badge shows it from 1, so level 0 reads "1". The name, portrait
// and stats are left blank or as "?" here; only the badge is final.
CardItem* BuildCard(const std::string& name, GameObject* parent, Vector2 position, int level) {
  const Vector2 size{232, 300};
  GameObject* object =
      &W::Panel(name, parent, size, position, W::INSET, 26, 5, {0.42f, 0.5f, 0.78f, 1})
           ->gameObject();
  auto* card = object->AddComponent<CardItem>();
  auto* frame = W::Image(name + "Portrait", object, {200, 166}, {0, 54}, {0.2f, 0.24f, 0.4f, 1});
  frame->cornerRadius = 18;
  card->imgAvatar = W::Image("imgAvatar", &frame->gameObject(), {180, 156}, {0, 0}, W::WHITE);
  // Keeps a picture of other proportions from being stretched to the 180 by 156 box.
  card->imgAvatar->preserveAspect = true;
  auto* badge = W::Image(name + "Badge", object, {74, 48}, {-72, 126}, W::GOLD);
  badge->cornerRadius = 20;
  W::Label(name + "BadgeText", &badge->gameObject(), std::to_string(level + 1), 34, {70, 46},
           {0, 0});
  card->txtName = W::Label("txtName", object, "", 28, {216, 40}, {0, -54});
  card->txtHP = StatLine("txtHP", object, "HP", HP_COLOR, {0, -92}, 210, 28);
  card->txtDamage = StatLine("txtDamage", object, "DMG", DAMAGE_COLOR, {0, -126}, 210, 28);
  return card;
}

std::vector<CardItem*> BuildCardGrid(const std::string& prefix, GameObject* list) {
  std::vector<CardItem*> cards;
  constexpr int COLUMNS = 4;
  for (int i = 0; i < MonsterResource::HERO_LEVELS; ++i) {
    const int column = i % COLUMNS, row = i / COLUMNS;
    // Centres four columns and four rows on the list. Column 0 is at -369 and column 3 at 369; row
    // 0 is at 468 and row 3 at -468. Cards of 232 by 300 leave gaps of 14 and 12. Sixteen cards
    // fit the 1000 by 1260 list; a seventeenth would open a row at -780, below its edge.
    const Vector2 at{(static_cast<float>(column) - 1.5f) * 246.0f,
                     (1.5f - static_cast<float>(row)) * 312.0f};
    cards.push_back(BuildCard(prefix + std::to_string(i), list, at, i));
  }
  return cards;
}

// Returns the image so that the popup can keep it. The button is on the same object but has no
// listener yet; BuildCards fetches it from there once both lists exist.
engine::UIImage* BuildTab(const std::string& name, GameObject* parent, const std::string& caption,
                          float x, Color color) {
  GameObject* tab = W::Node(name, parent, {470, 130}, {x, 0});
  auto* image = tab->AddComponent<engine::UIImage>(color);
  image->cornerRadius = 34;
  image->borderWidth = 6;
  image->borderColor = W::PANEL_BORDER;
  tab->AddComponent<engine::Button>();
  W::Label(name + "Text", tab, caption, 56, {420, 110}, {0, 4});
  return image;
}

}  // namespace

Hero3DOnUI* Popups::BuildHeroStage() {
  GameObject* stage = GameObject::Create("Hero3DStage");
  // The stage must be in place before the camera is aimed, since the aim point is worked out in
  // world space from this position.
  stage->transform().SetPosition({0, STAGE_HEIGHT, 0});

  GameObject* cameraObject = GameObject::Create("heroStageCamera", stage);
  cameraObject->transform().SetLocalPosition({0, 0.95f, 3.7f});
  // TransformPoint turns the stage's own point into a world point: height 0.72 on a stage at -50
  // becomes -49.28. The camera stands at -49.05, so it looks slightly down at the hero.
  cameraObject->transform().LookAt(stage->transform().TransformPoint({0, 0.72f, 0}));
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->rendersToTexture = true;
  // A square picture, matching the square views that show it, 640 by 640 for a new hero and 700 by
  // 700 at the end of a level. Changing the shape of one side alone would distort the hero.
  camera->aspect = 1;
  camera->fieldOfView = 32;
  camera->nearClipPlane = 0.5f;
  camera->farClipPlane = 20;
  // Zero alpha leaves the picture clear around the hero, so the glow or panel drawn before it
  // stays visible.
  camera->backgroundColor = {0, 0, 0, 0};

  GameObject* pedestal = GameObject::Create("heroStagePedestal", stage);
  pedestal->transform().SetLocalPosition({0, -0.06f, 0});
  pedestal->AddComponent<engine::MeshRenderer>(engine::MeshFactory::Cylinder(0.8f, 0.9f, 0.12f, 40),
                                               Color{0.32f, 0.36f, 0.55f, 1});

  // Has to stay directly under the stage, beside the camera, because the popups find the camera
  // through this object's parent.
  GameObject* heroObject = GameObject::Create("Hero3DOnUI", stage);
  auto* hero = heroObject->AddComponent<Hero3DOnUI>();
  hero->melee = HeroDisplay::Build(MonsterType::Melee, heroObject);
  hero->ranged = HeroDisplay::Build(MonsterType::Ranged, heroObject);
  // A model that could not be built is skipped, and its list of controllers stays as it was. Both
  // models stand in the same place, so the ranged one is switched off and the melee one is the
  // first to be seen.
  if (hero->melee) {
    hero->arrMeleeAC = hero->melee->GetComponentsInChildren<HeroActionController>(true);
  }
  if (hero->ranged) {
    hero->arrRangedAC = hero->ranged->GetComponentsInChildren<HeroActionController>(true);
    hero->ranged->SetActive(false);
  }
  return hero;
}

NewUnitPopup* Popups::BuildNewUnit(GameObject* canvas, Hero3DOnUI* stage) {
  GameObject* holder = W::Fill("NewUnitPopup", canvas);
  auto* popup = holder->AddComponent<NewUnitPopup>();
  GameObject* root = W::PopupRoot("newUnitPopup", holder);
  popup->popup = root;

  GameObject* panel = &W::Panel("newUnitPanel", root, {940, 1400}, {0, 0})->gameObject();
  W::Ribbon("newUnitTitle", panel, "NEW HERO!", {0.98f, 0.6f, 0.2f, 1}, {0, 690}, 800);
  W::Image("newUnitGlow", panel, {640, 640}, {0, 320}, {1, 0.86f, 0.4f, 0.22f},
           engine::IconFactory::Circle());
  // Comes after the glow of the same size and position, because later siblings are drawn on top.
  HeroView("newUnitHero", panel, {640, 640}, {0, 320}, stage);

  GameObject* cardObject = W::Node("newUnitCard", panel, {800, 260}, {0, -90});
  // This card sets only the name and the two stats. Its portrait field is left alone, since the
  // live 3D view above takes the portrait's place.
  auto* card = cardObject->AddComponent<CardItem>();
  card->txtName = W::Label("txtName", cardObject, "", 64, {780, 90}, {0, 70}, W::GOLD);
  card->txtHP = StatLine("txtHP", cardObject, "HP", HP_COLOR, {-190, -40}, 380, 48);
  card->txtDamage = StatLine("txtDamage", cardObject, "DMG", DAMAGE_COLOR, {210, -40}, 380, 48);
  popup->card = card;

  popup->rewardNumber = W::CoinAmount("rewardNumber", panel, {0, -310}, 84);
  engine::Button* video = W::ColorButton("newUnitVideoBtn", panel, {620, 160}, {0, -500}, W::GREEN,
                                         "CLAIM", engine::IconFactory::Video());
  video->AddListener([popup] {
    AudioManager::PlayClick();
    popup->OnShowVideoClick();
  });
  W::CloseButton("newUnitCloseBtn", panel, {410, 580})->AddListener([popup] {
    AudioManager::PlayClick();
    popup->Hide();
  });
  return popup;
}

CardPopup* Popups::BuildCards(GameObject* canvas) {
  GameObject* holder = W::Fill("CardPopup", canvas);
  auto* popup = holder->AddComponent<CardPopup>();
  GameObject* root = W::PopupRoot("cardPopup", holder);
  popup->popup = root;

  GameObject* panel = &W::Panel("cardPanel", root, {1040, 1560}, {0, 20})->gameObject();
  W::Ribbon("cardTitle", panel, "HEROES", {0.3f, 0.6f, 0.98f, 1}, {0, 790}, 700);

  GameObject* tabs = W::Node("tabs", panel, {960, 140}, {0, 630});
  auto* tabController = tabs->AddComponent<TabController>();
  // Must match the number of tabs built below under the same object.
  tabController->tabCount = 2;
  popup->imgTabWarrior = BuildTab("tabWarriorBtn", tabs, "WARRIORS", -230, {0.85f, 0.3f, 0.32f, 1});
  popup->imgTabRanger = BuildTab("tabRangerBtn", tabs, "RANGERS", 230, {0.3f, 0.68f, 0.36f, 1});

  // Both lists cover the same area, so only one may be active. The warriors' list is the one left
  // visible at the start.
  popup->listWarrior = W::Node("listWarrior", panel, {1000, 1260}, {0, -90});
  popup->listRanger = W::Node("listRanger", panel, {1000, 1260}, {0, -90});
  popup->arrWarriorCardItem = BuildCardGrid("warriorCard", popup->listWarrior);
  popup->arrRangeCardItem = BuildCardGrid("rangerCard", popup->listRanger);
  popup->listRanger->SetActive(false);

  GameObject* warriorTab = &popup->imgTabWarrior->gameObject();
  GameObject* rangerTab = &popup->imgTabRanger->gameObject();
  // The listeners are added last, when both tabs and both lists are in place. Each brings its tab
  // to the front and then lets the popup switch the list, so the tab and the cards below it change
  // together.
  warriorTab->GetComponent<engine::Button>()->AddListener([popup, tabController, warriorTab] {
    tabController->SetTabFront(warriorTab);
    popup->BtnChooseWarrior();
  });
  rangerTab->GetComponent<engine::Button>()->AddListener([popup, tabController, rangerTab] {
    tabController->SetTabFront(rangerTab);
    popup->BtnChooseRanger();
  });
  W::CloseButton("cardCloseBtn", panel, {470, 770})->AddListener([popup] { popup->HidePopup(); });
  return popup;
}

UnitInfoPanel* Popups::BuildUnitInfo(GameObject* canvas) {
  GameObject* holder = W::Fill("UnitInfo", canvas);
  auto* info = holder->AddComponent<UnitInfoPanel>();
  // Over the enemy half, so the player's heroes stay in sight; it takes no presses, so a press
  // anywhere reaches the board or the HUD and closes the card on its way.
  engine::UIImage* card = W::Panel("unitInfoPanel", holder, {940, 420}, {0, 360});
  card->raycastTarget = false;
  GameObject* panel = &card->gameObject();
  auto* frame = W::Image("unitInfoFrame", panel, {320, 320}, {-280, 0}, {1, 1, 1, 0.9f});
  frame->cornerRadius = 40;
  info->portrait = W::Image("unitInfoPortrait", panel, {300, 300}, {-280, 0}, W::WHITE);
  info->portrait->preserveAspect = true;
  info->nameText = W::Label("unitInfoName", panel, "", 50, {560, 70}, {160, 140}, W::GOLD);
  // The name is filled in later and may be longer than the 560 wide box, so the text shrinks
  // rather than spilling out.
  info->nameText->shrinkToFit = true;
  info->levelText = W::Label("unitInfoLevel", panel, "LEVEL 1", 46, {560, 64}, {160, 72});
  // The two stats share one line: HP runs from -110 to 160 and damage from 170 to 440. That keeps
  // them clear of the portrait frame, which ends at -120, and inside the panel's edge at 470.
  info->hpText = StatLine("unitInfoHp", panel, "HP", HP_COLOR, {25, -10}, 270, 40);
  info->damageText = StatLine("unitInfoDmg", panel, "DMG", DAMAGE_COLOR, {305, -10}, 270, 40);
  info->nextText = W::Label("unitInfoNext", panel, "", 38, {560, 60}, {160, -110});
  info->nextText->shrinkToFit = true;
  info->panel = panel;
  // Only the panel is switched off. The holder with the component stays active, so the component
  // can bring the card back.
  panel->SetActive(false);
  return info;
}
