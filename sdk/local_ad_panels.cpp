/*
 * Builds the ad screens once, inactive, and afterwards only switches, reorders and relabels them.
 * Build creates two full-screen panels through BuildPanel and the strip through BuildBanner; the
 * AdDisplay calls then act on those objects. The scene objects are held through Ref and tested
 * before use, so a call that finds no object does nothing. The close button hands its press to
 * onClose and hides nothing itself.
 */
#include "sdk/local_ad_panels.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/icon_factory.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

GameObject* UiObject(const char* name, GameObject* parent) {
  GameObject* object = World::Current().CreateGameObject(name, parent);
  object->AddComponent<RectTransform>();
  return object;
}

Text* AddLabel(GameObject* parent, const char* name, const std::string& text, float size, float y,
               float height) {
  GameObject* object = UiObject(name, parent);
  auto* rect = object->GetComponent<RectTransform>();
  // The anchors span the parent's width, so the negative sizeDelta narrows the label: a parent
  // 1080 wide gives a label 1000 wide.
  rect->SetAnchors({0, 0.5f}, {1, 0.5f});
  rect->sizeDelta = {-80, height};
  rect->SetAnchoredPosition({0, y});
  auto* label = object->AddComponent<Text>(text, size);
  label->bold = true;
  label->shrinkToFit = true;
  return label;
}

}  // namespace

std::shared_ptr<LocalAdPanels> LocalAdPanels::Build(GameObject* canvas) {
  // The object must be owned by a shared_ptr before BuildPanel runs, because weak_from_this yields
  // an empty pointer otherwise and the close buttons would do nothing.
  auto panels = std::make_shared<LocalAdPanels>();
  if (!canvas) {
    Log::Error("Ad panels need a canvas; ads show nothing on screen");
    // Without a canvas the caller still gets a valid display whose references are empty, so its
    // methods need no special case.
    return panels;
  }
  panels->rewarded_ = panels->BuildPanel(canvas, "adRewardedPanel", "REWARDED VIDEO",
                                         "Reward in {}", Color{0.08f, 0.07f, 0.16f, 0.97f});
  panels->interstitial_ = panels->BuildPanel(canvas, "adInterstitialPanel", "ADVERTISEMENT",
                                             "Closes in {}", Color{0.10f, 0.14f, 0.12f, 0.97f});
  panels->BuildBanner(canvas);
  return panels;
}

LocalAdPanels::Panel LocalAdPanels::BuildPanel(GameObject* canvas, const char* name,
                                               const char* title, const char* countdownText,
                                               Color background) {
  GameObject* panel = UiObject(name, canvas);
  panel->GetComponent<RectTransform>()->Stretch();
  panel->AddComponent<UIImage>(background);  // a raycast target over the whole screen

  GameObject* screen = UiObject("adScreen", panel);
  auto* screenRect = screen->GetComponent<RectTransform>();
  screenRect->sizeDelta = {900, 560};
  screenRect->SetAnchoredPosition({0, 160});
  auto* screenImage = screen->AddComponent<UIImage>(Color{0.2f, 0.2f, 0.28f, 1});
  screenImage->cornerRadius = 36;
  // The artwork takes no raycasts; the panel image behind it is what catches presses.
  screenImage->raycastTarget = false;
  GameObject* icon = UiObject("adIcon", screen);
  icon->GetComponent<RectTransform>()->sizeDelta = {260, 260};
  auto* iconImage = icon->AddComponent<UIImage>(Color{1, 1, 1, 0.9f}, IconFactory::Video(256));
  iconImage->preserveAspect = true;
  iconImage->raycastTarget = false;

  AddLabel(panel, "adTitle", title, 72, 560, 110);
  Text* countdown = AddLabel(panel, "adCountdown", "", 60, -260, 90);

  GameObject* close = UiObject("adCloseBtn", panel);
  auto* closeRect = close->GetComponent<RectTransform>();
  closeRect->SetAnchors({1, 1}, {1, 1});
  closeRect->pivot = {1, 1};
  closeRect->sizeDelta = {140, 140};
  closeRect->SetAnchoredPosition({-40, -60});
  auto* closeImage = close->AddComponent<UIImage>(Color{1, 1, 1, 0.92f});
  // Half of the 140-unit side, which makes the button a circle.
  closeImage->cornerRadius = 70;
  GameObject* cross = UiObject("adCloseIcon", close);
  cross->GetComponent<RectTransform>()->sizeDelta = {80, 80};
  auto* crossImage =
      cross->AddComponent<UIImage>(Color{0.15f, 0.15f, 0.2f, 1}, IconFactory::Cross());
  // The cross lies over the button, so it must let the press through to the button's own image.
  crossImage->raycastTarget = false;
  auto* button = close->AddComponent<Button>();
  // Weak: the scene's button may outlive the provider that drew it.
  button->AddListener([weak = weak_from_this()] {
    // onClose is read when the button is pressed, so it can be set after the panels are built.
    if (auto self = weak.lock(); self && self->onClose) self->onClose();
  });

  panel->SetActive(false);
  // The countdown pattern is kept as a bare pointer, so callers must pass text that outlives the
  // panels, as the string literals in Build do.
  return Panel{panel, countdown, countdownText};
}

void LocalAdPanels::BuildBanner(GameObject* canvas) {
  GameObject* banner = UiObject("adBanner", canvas);
  auto* rect = banner->GetComponent<RectTransform>();
  rect->SetAnchors({0, 0}, {1, 0});
  rect->pivot = {0.5f, 0};
  rect->sizeDelta = {0, BANNER_HEIGHT};
  rect->SetAnchoredPosition({0, 0});
  bannerImage_ = banner->AddComponent<UIImage>(Color{1, 1, 1, 1});
  Text* label = AddLabel(banner, "adBannerText", "Ad  \xC2\xB7  Local test banner", 44, 0, 100);
  label->color = Color{0.25f, 0.25f, 0.3f, 1};
  label->bold = false;
  banner->SetActive(false);
  banner_ = banner;
}

LocalAdPanels::Panel* LocalAdPanels::ShowingPanel() {
  // showing_ keeps its last value after hiding, so it tells which panel was shown last, not
  // whether one is visible.
  return showing_ == Format::Rewarded ? &rewarded_ : &interstitial_;
}

void LocalAdPanels::ShowFullscreen(Format format, int secondsLeft) {
  // Must be set first, since both ShowingPanel and SetSecondsLeft pick the panel by it.
  showing_ = format;
  GameObject* panel = ShowingPanel()->panel.Get();
  if (!panel) return;
  // Last among the canvas's children: above every popup opened before it.
  panel->SetAsLastSibling();
  panel->SetActive(true);
  SetSecondsLeft(secondsLeft);
}

void LocalAdPanels::SetSecondsLeft(int secondsLeft) {
  Panel* panel = ShowingPanel();
  if (Text* countdown = panel->countdown.Get()) {
    // The pattern differs per panel and is known only at run time, hence fmt::runtime; "Reward in
    // {}" with 5 gives "Reward in 5".
    countdown->text = fmt::format(fmt::runtime(panel->countdownText), secondsLeft);
  }
}

void LocalAdPanels::HideFullscreen() {
  // Hides both panels, so the result does not depend on showing_.
  for (Panel* panel : {&rewarded_, &interstitial_}) {
    if (GameObject* object = panel->panel.Get()) object->SetActive(false);
  }
}

void LocalAdPanels::SetBannerVisible(bool visible) {
  if (GameObject* banner = banner_.Get()) {
    // Reordered only when shown, so that the strip is drawn above siblings added since it was
    // built.
    if (visible) banner->SetAsLastSibling();
    banner->SetActive(visible);
  }
}

void LocalAdPanels::SetBannerColor(Color color) {
  if (UIImage* image = bannerImage_.Get()) image->color = color;
}
