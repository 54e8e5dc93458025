// The HUD over the real scene leaves the player's half free: at the 9 : 16 shape and at the most
// extreme shapes the letterbox gives (a one-pixel rounding of 9 : 16 on the smallest windows), with
// the ad banner hidden or lifting the bottom bar, no HUD element takes a press where a finger
// picks a hero, and none is drawn over a cell.
#include <gtest/gtest.h>

#include "battle/grabber.h"
#include "board/cell.h"
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "tests/flow/popups/popups_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

struct Shape {
  int width;
  int height;
  bool banner;
  friend void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.width << "x" << s.height << (s.banner ? " with banner" : "");
  }
};

class HudLayoutTest : public PopupsTest, public testing::WithParamInterface<Shape> {
 protected:
  void TearDown() override {
    PopupsTest::TearDown();
    engine::Screen::SetSize(540, 960);
  }

  static Vector2 OnScreen(Vector3 world) {
    const Vector2 size(static_cast<float>(engine::Screen::width()),
                       static_cast<float>(engine::Screen::height()));
    const Vector3 p = engine::Camera::main()->WorldToScreenPoint(world, size);
    return {p.x, p.y};
  }
  // Points over a cell's square, raised by `shift` towards the far side of the board.
  static std::vector<Vector2> CellPoints(engine::Vector2Int cell, float shift) {
    std::vector<Vector2> points;
    for (float dx : {-0.45f, 0.0f, 0.45f}) {
      for (float dz : {-0.45f, 0.0f, 0.45f}) {
        points.push_back(OnScreen(Cell::ToRealPos(cell) + Vector3(dx, 0, dz + shift)));
      }
    }
    return points;
  }
  // Every HUD graphic shown: the top bar's and the bottom bar's.
  std::vector<engine::Graphic*> HudGraphics() const {
    std::vector<engine::Graphic*> graphics;
    for (const char* bar : {"topUI", "bot"}) {
      for (engine::Graphic* g : Find(bar)->GetComponentsInChildren<engine::Graphic>()) {
        if (g->color.a > 0) graphics.push_back(g);
      }
    }
    return graphics;
  }
};

TEST_P(HudLayoutTest, NoHudElementCoversACellOfThePlayersHalf) {
  const Shape& shape = GetParam();
  engine::Screen::SetSize(shape.width, shape.height);
  UserData profile;
  profile.coin = 10'000'000'000;  // both buy-max buttons show
  profile.level = 1;
  profile.removedAds = true;  // the banner is shown below by hand only
  profile.units = {{MonsterType::Melee, 0, {0, 3}}};
  profile.Save();
  BuildGame("local");
  Find("adBanner")->SetActive(shape.banner);
  Seconds(1);
  ASSERT_TRUE(Active("buyMaxMeleeButton"));
  ASSERT_TRUE(Active("buyMaxRangedButton"));
  ASSERT_TRUE(Active("bot"));

  const std::vector<engine::Graphic*> hud = HudGraphics();
  for (const engine::Vector2Int& cell : Cell::AllMyPos()) {
    for (const Vector2& finger : CellPoints(cell, Grabber::POINTER_SHIFT)) {
      const std::vector<engine::GameObject*> under = engine::EventSystem::RaycastAll(finger);
      EXPECT_TRUE(under.empty()) << "a drag from (" << cell.x << ", " << cell.y << ") lands on "
                                 << under.front()->name();
    }
    for (const Vector2& seen : CellPoints(cell, 0)) {
      for (engine::Graphic* g : hud) {
        EXPECT_FALSE(g->GetComponent<engine::RectTransform>()->ContainsScreenPoint(seen))
            << g->gameObject().name() << " is drawn over (" << cell.x << ", " << cell.y << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudLayoutTest,
                         testing::Values(Shape{540, 960, false}, Shape{540, 960, true},
                                         Shape{10, 17, false}, Shape{10, 17, true},
                                         Shape{11, 20, false}, Shape{11, 20, true}),
                         [](const auto& info) {
                           const Shape& s = info.param;
                           return std::to_string(s.width) + "x" + std::to_string(s.height) +
                                  (s.banner ? "Banner" : "");
                         });

}  // namespace
