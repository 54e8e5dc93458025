// What the local ad provider shows on screen. The provider runs its logic without one (headless
// tests); the game gives it the panels under its canvas (LocalAdPanels).
#pragma once

#include <functional>

#include "engine/core/math.h"

class AdDisplay {
 public:
  enum class Format { Rewarded, Interstitial };

  virtual ~AdDisplay() = default;

  virtual void ShowFullscreen(Format format, int secondsLeft) = 0;
  virtual void SetSecondsLeft(int secondsLeft) = 0;
  virtual void HideFullscreen() = 0;
  virtual void SetBannerVisible(bool visible) = 0;
  virtual void SetBannerColor(engine::Color color) = 0;

  // Set by the provider: the player pressed the full-screen ad's close button.
  std::function<void()> onClose;
};
