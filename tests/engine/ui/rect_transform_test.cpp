/*
 * Checks UI layout on three levels: fitting the 1080 by 1920 reference area into a window, placing
 * one rect in its parent from anchors, pivot and size, and combining these through a tree with
 * scale, rotation and tweens. The first two are pure calculations that need no world. The tree
 * tests read results in canvas units, with the origin at the bottom left, and some convert them to
 * pixels through the canvas fit.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// The label tells table cases apart, since a failure inside a loop otherwise points to the same
// line for all of them.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// The scale is the smaller of width / 1080 and height / 1920, and the rest is split evenly. For
// 1920 by 1080 that is 0.5625, leaving (1920 - 607.5) / 2 = 656.25 at each side.
TEST(CanvasFitTest, WholeReferenceAreaStaysVisibleAndCentredOnAnyWindow) {
  struct Case {
    Vector2 screen;
    float scale;
    Vector2 offset;
  } cases[] = {
      {{1080, 1920}, 1.0f, {0, 0}},           // the reference itself
      {{540, 960}, 0.5f, {0, 0}},             // same aspect, smaller
      {{1080, 2400}, 1.0f, {0, 240}},         // taller phone: bars above and below
      {{1920, 1080}, 0.5625f, {656.25f, 0}},  // landscape: bars at the sides
      {{1001, 1001}, 1001.0f / 1920, {(1001 - 1080 * 1001.0f / 1920) / 2, 0}},
      {{0, 0}, 1.0f, {0, 0}},  // no window yet: no division by zero
  };
  for (const Case& c : cases) {
    const CanvasFit fit = CanvasFit::For(c.screen, {1080, 1920});
    const std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
    EXPECT_NEAR(fit.scale, c.scale, 1e-5f) << what;
    EXPECT_NEAR(fit.offset.x, c.offset.x, 1e-3f) << what;
    EXPECT_NEAR(fit.offset.y, c.offset.y, 1e-3f) << what;
    const Rect area = fit.ScreenArea();
    // The bound is at least 1080 because the 0 by 0 window keeps scale 1 and so an area 1080 wide.
    EXPECT_LE(area.xMax(), std::max(c.screen.x, 1080.0f) + 1e-3f) << what;
    // Round trip between canvas units and pixels.
    const Vector2 back = fit.ToCanvas(fit.ToScreen({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-2f) << what;
    EXPECT_NEAR(back.y, 456, 1e-2f) << what;
  }
}

// Reference points count y downwards from the top and pixels count upwards, so y = 0 lands on the
// window's top edge, 1080.
TEST(CanvasFitTest, TopLeftReferencePointsTurnIntoBottomLeftPixels) {
  const CanvasFit fit = CanvasFit::For({1920, 1080}, {1080, 1920});
  const Vector2 topLeft = fit.TopLeftReferenceToScreen({0, 0});
  EXPECT_NEAR(topLeft.x, 656.25f, 1e-3f);
  EXPECT_NEAR(topLeft.y, 1080, 1e-3f);
  const Vector2 bottomRight = fit.TopLeftReferenceToScreen({1080, 1920});
  EXPECT_NEAR(bottomRight.x, 1920 - 656.25f, 1e-3f);
  EXPECT_NEAR(bottomRight.y, 0, 1e-3f);
}

// The size is the anchor span plus sizeDelta, and the pivot point sits at the anchors plus the
// anchored position. With margins, 1000 - 40 gives width 960, and x = 500 - 0.5 * 960 = 20. For
// the top-right corner the pivot is at (995, 495), less the size (200, 100).
TEST(RectTransformTest, AnchorsPivotAndSizePlaceARectInItsParent) {
  const Rect parent{0, 0, 1000, 500};
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;
  } cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {200, 100},
       {0, 0},
       {400, 200, 200, 100}},
      {"centred, moved",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {200, 100},
       {10, -20},
       {410, 180, 200, 100}},
      {"top-right corner, pivot top-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {200, 100},
       {-5, -5},
       {795, 395, 200, 100}},
      {"bottom-left, pivot bottom-left", {0, 0}, {0, 0}, {0, 0}, {50, 60}, {7, 8}, {7, 8, 50, 60}},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 500}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-40, -20},
       {0, 0},
       {20, 10, 960, 480}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, 0}, {0, 380, 1000, 120}},
      {"top bar, pivot bottom",
       {0, 1},
       {1, 1},
       {0.5f, 0},
       {0, 120},
       {0, -120},
       {0, 380, 1000, 120}},
  };
  for (const Case& c : cases) {
    const auto placed = RectTransform::Place(parent, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta,
                                             c.anchoredPosition);
    ExpectRect(placed.InParent(c.pivot), c.expected, c.what);
  }
}

class UiTreeTest : public ::testing::Test {
 protected:
  // The window is half the reference size, so canvas units and pixels differ by a factor of 2. The
  // destructor restores the global size.
  UiTreeTest() { Screen::SetSize(540, 960); }
  ~UiTreeTest() override { Screen::SetSize(1080, 1920); }

  // Anchors stay at their default, the parent's centre, so position is an offset from there until
  // a test sets others.
  RectTransform* Element(GameObject* parent, Vector2 size, Vector2 position) {
    GameObject* o = GameObject::Create("element", parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
  }

  World world;
  GameObject* canvas = GameObject::Create("Canvas");
  Canvas* canvasComponent = canvas->AddComponent<Canvas>();
};

TEST_F(UiTreeTest, NestedRectsCarryTheirParentsPositionAndScale) {
  RectTransform* bar = Element(canvas, {0, 200}, {0, 0});
  bar->SetAnchors({0, 1}, {1, 1});
  bar->pivot = {0.5f, 1};
  RectTransform* button = Element(&bar->gameObject(), {100, 80}, {-20, 0});
  button->SetAnchors({1, 0.5f}, {1, 0.5f});
  button->pivot = {1, 0.5f};
  // Stretched across 1080 units and hung from the top: 1920 - 200 = 1720.
  ExpectRect(bar->WorldRect(), {0, 1720, 1080, 200}, "bar");
  // Anchored to the middle of the bar's right edge, (1080, 1820): x = 1080 - 20 - 100 and y = 1820
  // - 40.
  ExpectRect(button->WorldRect(), {960, 1780, 100, 80}, "button");
  // Half a window: every canvas unit is half a pixel.
  ExpectRect(button->ScreenRect(), {480, 890, 50, 40}, "button on screen");

  bar->transform().SetLocalScale({0.5f, 0.5f, 1});
  // Scaled about the bar's pivot (its top centre).
  ExpectRect(bar->WorldRect(), {270, 1820, 540, 100}, "scaled bar");
  // Distances from the bar's pivot (540, 1920) are halved: the left edge was 420 to the right, now
  // 210, so x = 750; the bottom was 140 below, now 70, so y = 1850.
  ExpectRect(button->WorldRect(), {750, 1850, 50, 40}, "button in scaled bar");
}

TEST_F(UiTreeTest, EngineTweensOfLocalPositionAndScaleMoveAndScaleUi) {
  RectTransform* toast = Element(canvas, {400, 100}, {0, -900});
  ExpectRect(toast->WorldRect(), {340, 10, 400, 100}, "toast at start");
  Tween::LocalMoveY(toast->transform(), -700, 1.0f).SetEase(Ease::Linear);
  Tween::Scale(toast->transform(), {2, 2, 1}, 1.0f).SetEase(Ease::Linear);
  // 1.4 s in all, safely past the end of both 1 s tweens.
  for (int i = 0; i < 70; ++i) world.Frame(0.02);
  // The centre moved from y = 60 to 260 and the size doubled about it: x = 540 - 400, y = 260 -
  // 100.
  ExpectRect(toast->WorldRect(), {140, 160, 800, 200}, "toast after the tweens");
}

TEST_F(UiTreeTest, PivotPositionCanBeCopiedBetweenElementsOfDifferentParents) {
  RectTransform* bot = Element(canvas, {0, 300}, {0, 0});
  bot->SetAnchors({0, 0}, {1, 0});
  bot->pivot = {0.5f, 0};
  RectTransform* meleeBtn = Element(&bot->gameObject(), {200, 200}, {-300, 0});
  RectTransform* hand = Element(canvas, {100, 100}, {0, 0});
  // Turning the hand about its pivot must not shift the pivot, so the copied position has to hold
  // regardless.
  hand->transform().SetLocalEulerAngles({0, 0, 30});
  hand->SetPivotCanvasPosition(meleeBtn->PivotCanvasPosition());
  const Vector2 at = hand->PivotCanvasPosition();
  // The bottom bar's centre is (540, 150), and the button sits 300 to its left.
  EXPECT_NEAR(at.x, 240, 1e-3f);
  EXPECT_NEAR(at.y, 150, 1e-3f);
}

TEST_F(UiTreeTest, RotatedElementHoldsOnlyThePointsOfItsTurnedRect) {
  RectTransform* arrow = Element(canvas, {400, 40}, {0, 0});
  arrow->transform().SetLocalEulerAngles({0, 0, 90});
  const CanvasFit fit = canvasComponent->Fit();
  // Inside the turned rect, which spans y 760 to 1160, but outside the unturned one, which ends at
  // 980.
  EXPECT_TRUE(arrow->ContainsScreenPoint(fit.ToScreen({540, 1100})));
  // The reverse: the unturned rect reaches x = 740, the turned one only 560.
  EXPECT_FALSE(arrow->ContainsScreenPoint(fit.ToScreen({700, 960})));
  ExpectRect(arrow->WorldRect(), {520, 760, 40, 400}, "turned bounds");
}

}  // namespace
}  // namespace engine
