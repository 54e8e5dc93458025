/*
 * Checks that a bar is raised by the banner's height while the banner is active, and is back at
 * its own position when the banner is inactive or destroyed, with x unchanged.
 */
#include "scene/banner_safe_area.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace {

TEST(BannerSafeAreaTest, TheBarStandsOnTheBannerOnlyWhileTheBannerShows) {
  engine::World world;
  engine::GameObject* banner = engine::GameObject::Create("adBanner");
  banner->SetActive(false);
  engine::GameObject* bot = engine::GameObject::Create("bot");
  auto* rect = bot->AddComponent<engine::RectTransform>();
  rect->SetAnchoredPosition({12, 0});
  auto* safeArea = bot->AddComponent<BannerSafeArea>();
  safeArea->banner = banner;
  safeArea->bannerHeight = 150;

  world.Frame(0.016);
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(12, 0));
  banner->SetActive(true);
  world.Frame(0.016);
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(12, 150));
  engine::Destroy(banner);
  // Two frames leave room for the destruction to take effect after the bar's update.
  world.Frame(0.016);
  world.Frame(0.016);
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(12, 0));
}

}  // namespace
