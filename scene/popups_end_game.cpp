/*
 * Assembles the screen shown when a level ends and wires it to its EndGamePopup component. The
 * component is added first, and each piece built afterwards is stored in one of its fields, so the
 * order of the calls matters: the multiplier bar reads its values from the component. Victory and
 * defeat share one tree with two backgrounds and two banners. Under the reward panel, one group
 * offers the multiplied reward for a video and the other shows what was collected. Button
 * listeners hold a plain pointer to the component, which sits on the root above them.
 */
#include <string>

#include "engine/core/camera.h"
#include "engine/ui/icon_factory.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "flow/audio_manager.h"
#include "flow/end_game_popup.h"
#include "flow/hero_3d_on_ui.h"
#include "scene/popups.h"
#include "scene/popups_widgets.h"

namespace {

using W = PopupsWidgets;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The colours of the multiplier segments, matching their value: the rarer, the warmer.
Color SegmentColor(int multiplier) {
  // Any value other than 3, 4 or 5 takes the blue of the default case, so a new multiplier needs
  // its own case to stand out.
  switch (multiplier) {
    case 5:
      return {0.95f, 0.3f, 0.25f, 1};
    case 4:
      return {0.98f, 0.6f, 0.18f, 1};
    case 3:
      return {0.35f, 0.78f, 0.35f, 1};
    default:
      return {0.25f, 0.55f, 0.92f, 1};
  }
}

// The track spans local x from -250 to 250, one segment of 100 per multiplier, and the arrow rides
// above it; the whole bar is scaled up so it reads well on the phone.
engine::Transform* BuildMultiplierBar(GameObject* parent, EndGamePopup& popup) {
  // At 1.65 the 540 wide bar covers 891 units, which still fits the 960 wide main panel. A larger
  // scale or a wider track has to be checked against that panel.
  GameObject* bar = W::Node("multiplierBar", parent, {540, 200}, {0, 80});
  bar->transform().SetLocalScale({1.65f, 1.65f, 1});
  W::Panel("multiplierFrame", bar, {530, 104}, {0, -20}, W::INSET, 26, 5);
  for (int i = 0; i < EndGamePopup::SEGMENT_COUNT; ++i) {
    const int multiplier = popup.arrXReward[static_cast<std::size_t>(i)];
    // Segment 0 is centred at -200 and covers -250 to -150, segment 1 at -100, and so on. The
    // image is 96 wide in a step of 100, which leaves a gap of 4 between neighbours.
    const float x = -200.0f + 100.0f * static_cast<float>(i);
    auto* segment =
        W::Image("segment" + std::to_string(i), bar, {96, 86}, {x, -20}, SegmentColor(multiplier));
    segment->cornerRadius = 16;
    W::Label("segmentText" + std::to_string(i), &segment->gameObject(),
             "x" + std::to_string(multiplier), 44, {90, 80}, {0, 0});
  }
  auto* arrow =
      W::Image("spinArrow", bar, {64, 64}, {0, 50}, W::GOLD, engine::IconFactory::Arrow());
  return &arrow->transform();
}

}  // namespace

EndGamePopup* Popups::BuildEndGame(GameObject* canvas, Hero3DOnUI* stage) {
  GameObject* root = W::Fill("endGamePopup", canvas);
  root->SetActive(false);
  auto* popup = root->AddComponent<EndGamePopup>();

  // The background takes every press, so nothing of the board reacts behind the popup.
  GameObject* bgObject = W::Fill("bg", root);
  // Both bursts are made here once and kept on the popup. The background starts with the winning
  // one, so a defeat has to swap it for loseBg.
  popup->winBg = W::RayBurst({0.42f, 0.36f, 0.86f, 1}, {0.09f, 0.07f, 0.24f, 1});
  popup->loseBg = W::RayBurst({0.45f, 0.2f, 0.22f, 1}, {0.1f, 0.06f, 0.08f, 1});
  popup->bg = bgObject->AddComponent<engine::UIImage>(Color{1, 1, 1, 0.95f}, popup->winBg);

  // The object kept for each banner is the parent of what Ribbon returns, not the returned part
  // itself. Both banners stand at the same spot, so only one may be visible at a time.
  GameObject* win = W::Ribbon("winBanner", root, "VICTORY!", {0.98f, 0.72f, 0.16f, 1}, {0, 800})
                        ->gameObject()
                        .parent();
  GameObject* lose = W::Ribbon("loseBanner", root, "DEFEAT", {0.55f, 0.32f, 0.36f, 1}, {0, 800})
                         ->gameObject()
                         .parent();
  popup->winBanner = win;
  popup->loseBanner = lose;

  popup->bgHero = W::Image("bgHero", root, {800, 700}, {0, 370}, Color{0, 0, 0, 0});
  popup->bgHero->cornerRadius = 60;
  auto* heroIcon =
      W::Node("heroIcon", root, {700, 700}, {0, 370})->AddComponent<engine::RawImage>();
  // The camera is a sibling of the hero object, so the search starts from their common parent.
  // Without a stage the picture simply gets no source camera and the rest of the popup is still
  // built.
  if (stage) {
    if (auto* camera = stage->gameObject().parent()->GetComponentInChildren<engine::Camera>(true)) {
      heroIcon->sourceCamera = camera;
    }
  }
  popup->heroIcon = heroIcon;

  GameObject* main = W::Node("main", root, {960, 860}, {0, -385});
  popup->main = &main->transform();
  W::Panel("mainPanel", main, {960, 860}, {0, 0});
  W::Label("rewardTitle", main, "REWARD", 52, {600, 70}, {0, 370}, {0.8f, 0.84f, 1, 1});
  popup->rewardNumber = W::CoinAmount("rewardNumber", main, {0, 290}, 96);

  GameObject* group1 = W::Fill("group1", main);
  popup->group1 = group1;
  popup->spinArrow = BuildMultiplierBar(group1, *popup);
  engine::Button* video = W::ColorButton("endGameVideoBtn", group1, {680, 160}, {0, -165}, W::GREEN,
                                         "", engine::IconFactory::Video());
  // The button's picture sits at its left; the amount offered fills the rest.
  if (GameObject* icon = video->gameObject().FindChild("endGameVideoBtnIcon")) {
    // The button is 680 wide, so its left edge is at -340 and the icon's centre lands 90 units
    // inside it. The lookup relies on the icon being named after the button with "Icon" added.
    icon->transform().SetLocalPosition({-250, 2, 0});
  }
  popup->videoRewardNumber = W::CoinAmount("videoRewardNumber", &video->gameObject(), {60, 4}, 70);
  video->AddListener([popup] { popup->OnShowVideoClick(); });

  GameObject* group2 = W::Fill("group2", main);
  popup->group2 = group2;
  W::Label("group2Title", group2, "COLLECTED", 60, {700, 80}, {0, 150}, W::GREEN);
  popup->group2RewardNumber = W::CoinAmount("group2RewardNumber", group2, {0, 40}, 110);
  engine::Button* close =
      W::ColorButton("endGameCloseBtn", group2, {560, 160}, {0, -160}, W::BLUE, "CONTINUE");
  close->AddListener([popup] {
    AudioManager::PlayClick();
    popup->Hide();
  });
  // Both groups fill the same area of the main panel. The offer in group1 stays active and this
  // one starts hidden, so they don't overlap.
  group2->SetActive(false);

  engine::Button* noThanks = W::ColorButton("noThankButton", main, {420, 100}, {0, -350}, W::GREY,
                                            "No, thanks", nullptr, 46);
  noThanks->AddListener([popup] { popup->OnNoThanksClick(); });
  popup->noThankButton = noThanks;
  // Starts hidden and is kept on the popup, so that it can be switched on later than the rest.
  noThanks->gameObject().SetActive(false);
  return popup;
}
