// The local ad provider's screens under the game's canvas: a full-screen rewarded video panel
// (adRewardedPanel) with its countdown, a full-screen interstitial (adInterstitialPanel), each with
// a close button (adCloseBtn), and a strip at the bottom for the banner (adBanner). A full-screen
// panel is a raycast target over everything, so while it shows no press reaches what lies behind.
#pragma once

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "sdk/ad_display.h"

class LocalAdPanels : public AdDisplay, public std::enable_shared_from_this<LocalAdPanels> {
 public:
  static constexpr float BANNER_HEIGHT = 150.0f;

  // Built inactive under the canvas.
  static std::shared_ptr<LocalAdPanels> Build(engine::GameObject* canvas);

  void ShowFullscreen(Format format, int secondsLeft) override;
  void SetSecondsLeft(int secondsLeft) override;
  void HideFullscreen() override;
  void SetBannerVisible(bool visible) override;
  void SetBannerColor(engine::Color color) override;

  engine::GameObject* RewardedPanel() const { return rewarded_.panel.Get(); }
  engine::GameObject* InterstitialPanel() const { return interstitial_.panel.Get(); }
  engine::GameObject* Banner() const { return banner_.Get(); }

 private:
  struct Panel {
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> countdown;
    const char* countdownText = "";
  };

  Panel BuildPanel(engine::GameObject* canvas, const char* name, const char* title,
                   const char* countdownText, engine::Color background);
  void BuildBanner(engine::GameObject* canvas);
  Panel* ShowingPanel();

  Panel rewarded_;
  Panel interstitial_;
  engine::Ref<engine::GameObject> banner_;
  engine::Ref<engine::UIImage> bannerImage_;
  Format showing_ = Format::Rewarded;
};
