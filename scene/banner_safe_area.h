// Keeps a bottom-anchored HUD bar clear of the ad banner: while the banner strip shows, the bar
// stands on top of it instead of under it, so the buy and fight buttons stay whole and pressable.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class BannerSafeArea : public engine::Component {
 public:
  engine::Ref<engine::GameObject> banner;
  float bannerHeight = 0;

 protected:
  void Update() override;
};
