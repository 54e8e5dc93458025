/*
 * Compares the bar's height on each update with what the strip's visibility calls for, and writes
 * it only when they differ.
 */
#include "scene/banner_safe_area.h"

#include "engine/ui/rect_transform.h"

void BannerSafeArea::Update() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  const engine::GameObject* strip = banner.Get();
  const float lift = strip && strip->activeInHierarchy() ? bannerHeight : 0.0f;
  engine::Vector2 position = rect->anchoredPosition();
  if (position.y != lift) rect->SetAnchoredPosition({position.x, lift});
}
