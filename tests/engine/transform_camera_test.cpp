/*
 * Checks transform maths against hand-computed poses, then builds on it: a posed camera turns
 * screen points into rays, a plane is hit by them, and the hit is projected back to pixels.
 * Pointer input is tested by injecting events and running a frame before reading the state. The
 * last test needs no world, only the seeded random generator.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/plane.h"
#include "engine/core/random.h"
#include "tests/engine/world_fixture.h"

namespace engine::testing {
namespace {

// The tolerance is absolute and applies to each component, so Euler angles that describe the same
// turn with other numbers still fail.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
      << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

class TransformTest : public WorldTest {};

TEST_F(TransformTest, EulerAnglesRoundTripAndTiltForwardDown) {
  // An input of 350 has to come back as 350, not as the equal turn -10.
  const Vector3 cases[] = {{50, 0, 0}, {10, 200, 30}, {350, 45, 0}, {0, 0, 90}};
  for (const Vector3& e : cases) ExpectNear(Transform::ToEuler(Transform::Euler(e)), e, 1e-3f);
  // A camera pitched down by 90 looks straight down.
  ExpectNear(Transform::Euler({90, 0, 0}) * Vector3(0, 0, 1), {0, -1, 0});
  ExpectNear(Transform::Euler({0, 90, 0}) * Vector3(0, 0, 1), {1, 0, 0});
}

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
  GameObject* parent = GameObject::Create("p");
  parent->transform().SetLocalPosition({1, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("c", parent);
  child->transform().SetLocalPosition({0, 0, 1});
  // The child's (0,0,1) is scaled to (0,0,2), turned by 90 about y to (2,0,0), then moved by the
  // parent's (1,0,0).
  ExpectNear(child->transform().position(), {3, 0, 0});
  // The same chain backwards: (1,4,0) less the parent's (1,0,0) is (0,4,0); the turn about y
  // leaves it alone and the scale halves it.
  child->transform().SetPosition({1, 4, 0});
  ExpectNear(child->transform().localPosition(), {0, 2, 0});

  // The target lies 5 units along world +z, so the child's own rotation has to cancel the parent's
  // 90 degree turn.
  child->transform().LookAt({1, 4, 5});
  ExpectNear(child->transform().forward(), {0, 0, 1});
  ExpectNear(child->transform().up(), {0, 1, 0});
}

TEST_F(TransformTest, CameraRayThroughTheCentreHitsTheGroundBelowItsGaze) {
  GameObject* go = GameObject::Create("cam");
  auto* cam = go->AddComponent<Camera>();
  // Matches the 540 by 1080 screen used below.
  cam->aspect = 0.5f;
  go->transform().SetPosition({0, 10, -10});
  // Looking down at 45 degrees from 10 up and 10 back, the gaze meets the ground exactly at the
  // origin.
  go->transform().SetEulerAngles({45, 0, 0});
  EXPECT_EQ(Camera::main(), cam);

  const Vector2 screen(540, 1080);
  const Ray centre = cam->ScreenPointToRay(screen * 0.5f, screen);
  const Plane ground({0, 1, 0}, {0, 0, 0});
  const auto hit = ground.Raycast(centre);
  ASSERT_TRUE(hit.has_value());
  ExpectNear(centre.GetPoint(*hit), {0, 0, 0}, 1e-3f);

  // The top of the screen looks further away; projecting back lands on the same pixel.
  const Ray top = cam->ScreenPointToRay({270, 1000}, screen);
  const Vector3 far = top.GetPoint(*ground.Raycast(top));
  EXPECT_GT(far.z, 0.5f);
  const Vector3 back = cam->WorldToScreenPoint(far, screen);
  EXPECT_NEAR(back.x, 270, 0.05);
  EXPECT_NEAR(back.y, 1000, 0.05);

  EXPECT_FALSE(ground.Raycast(Ray{{0, 1, 0}, {1, 0, 0}}).has_value());  // parallel
  EXPECT_FALSE(ground.Raycast(Ray{{0, 1, 0}, {0, 1, 0}}).has_value());  // pointing away
}

TEST_F(TransformTest, PointerStatesFollowInjectedEvents) {
  Input::InjectDown({10, 20});
  Input::InjectUp({12, 22});
  Input::InjectDown({30, 40}, 1);
  // Pointer 0 went down and up before this frame, so both edges show while it is not held; its
  // position is that of the last event.
  world.Frame(0.1);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_EQ(Input::pointerPosition(), Vector2(12, 22));
  EXPECT_TRUE(Input::GetPointer(1));
  Input::InjectMove({35, 45}, 1);
  // Down is an edge and lasts one frame; held stays true until an up event.
  world.Frame(0.1);
  EXPECT_FALSE(Input::GetPointerDown(1));
  EXPECT_TRUE(Input::GetPointer(1));
  EXPECT_EQ(Input::pointerPosition(1), Vector2(35, 45));
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random::Range(-3, 4));
  Random::Seed(42);
  for (int i = 0; i < 50; ++i) {
    const int v = Random::Range(-3, 4);
    EXPECT_EQ(v, first[i]);
    EXPECT_GE(v, -3);
    EXPECT_LT(v, 4);
  }
  // An empty range gives its lower bound, although the upper one is otherwise excluded.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace engine::testing
