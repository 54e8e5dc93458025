/*
 * Drives trigger volumes through fixed ticks of a test world and compares the enter contacts they
 * report, then checks the overlap geometry on its own. Each object the fixture makes carries a
 * volume and a Probe, and the probes of a test append to one shared vector, so its contents show
 * the order and the repetition of contacts as well as the pairs. The table and scale tests run no
 * ticks: they place two volumes in a World of their own and call Overlaps directly.
 */
#include "engine/physics/trigger_volume.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../world_fixture.h"
#include "engine/core/tween.h"

namespace engine {
namespace {

// Writes "<own object> > <other object>" for each enter contact it hears.
class Probe : public Component {
 public:
  explicit Probe(std::vector<std::string>& contacts) : contacts_(contacts) {}
  void OnTriggerEnter(GameObject& other) override {
    contacts_.push_back(gameObject().name() + ">" + other.name());
    // The entry is written before the destruction is asked for, so the contact that ends the
    // object still shows in the list.
    if (destroySelfOnContact) Destroy(&gameObject());
  }
  bool destroySelfOnContact = false;

 private:
  // Not owned: it refers to the fixture's list, so the order in which different objects hear their
  // contacts can be compared.
  std::vector<std::string>& contacts_;
};

class TriggerVolumeTest : public testing::WorldTest {
 protected:
  // Leaves the volume's shape and centre at their defaults. The probe sits on the same object as
  // the volume, because it reports under its own object's name.
  GameObject* Sphere(const std::string& name, Vector3 at, float radius = 0.5f) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(at);
    auto* v = o->AddComponent<TriggerVolume>();
    v->radius = radius;
    o->AddComponent<Probe>(contacts);
    return o;
  }
  // One fixed tick per frame.
  void Ticks(int count) { Frames(count, Time::fixedDeltaTime); }

  std::vector<std::string> contacts;
};

TEST_F(TriggerVolumeTest, EntersOncePerPairOnBothSidesAndAgainOnlyAfterSeparating) {
  Sphere("a", {0, 0, 0});
  // Two radii of 0.5 touch up to a distance of 1.0, so 0.8 and later 0.9 are contacts and 1.2 is
  // not. Five ticks in touch must still give a single entry per side.
  GameObject* b = Sphere("b", {0.8f, 0, 0});
  Ticks(5);
  EXPECT_EQ(contacts, (std::vector<std::string>{"a>b", "b>a"}));

  b->transform().SetPosition({1.2f, 0, 0});  // apart
  // Contacts are found during ticks, so at least one has to run while the pair is apart; otherwise
  // the return to 0.9 would look like the same contact going on.
  Ticks(2);
  b->transform().SetPosition({0.9f, 0, 0});
  Ticks(3);
  EXPECT_EQ(contacts, (std::vector<std::string>{"a>b", "b>a", "a>b", "b>a"}));
}

TEST_F(TriggerVolumeTest, ReportsPairsInCreationOrderOfTheVolumesNotTheOrderTheyWereShown) {
  // The first volume made sits on a hidden object and is enabled after the others.
  GameObject* late = GameObject::Create("late");
  late->SetActive(false);
  late->AddComponent<TriggerVolume>();
  late->AddComponent<Probe>(contacts);
  Sphere("second", {0.1f, 0, 0});
  Sphere("third", {-0.1f, 0, 0});
  late->SetActive(true);
  Ticks(1);
  // Pairs come as first with second, first with third, second with third, and within a pair the
  // earlier volume hears first.
  EXPECT_EQ(contacts, (std::vector<std::string>{"late>second", "second>late", "late>third",
                                                "third>late", "second>third", "third>second"}));
}

TEST_F(TriggerVolumeTest, AVolumeMovedByATweenIsSeenWhereTheTweenPutsIt) {
  Sphere("target", {0, 0, 0}, 0.35f);
  GameObject* arrow = Sphere("arrow", {-5, 0, 0}, 0.1f);
  Tween::Move(arrow->transform(), {5, 0, 0}, 1.0f).SetEase(Ease::Linear);
  float enteredAtX = 100;
  // The tween covers 10 units in one second at 0.2 a tick, so it needs 50 ticks; 60 lets the arrow
  // cross the whole path before the loop gives up.
  for (int i = 0; i < 60 && contacts.empty(); ++i) {
    Ticks(1);
    if (!contacts.empty()) enteredAtX = arrow->transform().position().x;
  }
  ASSERT_EQ(contacts.size(), 2u);
  // Contacts run before the frame's tweens, so the arrow has moved one more step (0.2) since.
  EXPECT_GE(enteredAtX, -0.45f);
  // Touching begins at x = -0.45, the sum of the radii 0.35 and 0.1. One step of 0.2 allows for
  // the tick finding the contact late, the other for the tween's move after it. From -5 the first
  // touching position is -0.4, which the same frame's tween turns into -0.2.
  EXPECT_LE(enteredAtX, -0.45f + 0.2f + 0.2f);
}

TEST_F(TriggerVolumeTest, InactiveAndDestroyingObjectsTakeNoPart) {
  Sphere("a", {0, 0, 0});
  GameObject* hidden = Sphere("hidden", {0.1f, 0, 0});
  hidden->SetActive(false);
  GameObject* parentHidden = GameObject::Create("parent");
  // The child stays active itself and is near enough to touch "a"; only its parent is hidden, so
  // this covers activity inherited from above.
  GameObject* child = Sphere("child", {0.2f, 0, 0});
  child->SetParent(parentHidden);
  parentHidden->SetActive(false);
  Ticks(3);
  EXPECT_TRUE(contacts.empty());

  hidden->SetActive(true);
  Ticks(1);
  EXPECT_EQ(contacts, (std::vector<std::string>{"a>hidden", "hidden>a"}));

  // Hidden while touching and shown again: a new contact.
  hidden->SetActive(false);
  Ticks(1);
  hidden->SetActive(true);
  Ticks(1);
  // Two entries from the first contact and two from the new one.
  EXPECT_EQ(contacts.size(), 4u);

  contacts.clear();
  GameObject* doomed = Sphere("doomed", {-0.1f, 0, 0});
  // The delay is one second and a single tick is far shorter, so the object still takes part.
  Destroy(doomed, 1.0);
  Ticks(1);
  EXPECT_EQ(contacts.size(), 4u);  // with a and hidden, before its time comes
  contacts.clear();
  GameObject* gone = Sphere("gone", {-0.1f, 0, 0});
  Destroy(gone);
  world.Frame(0);  // ends the frame in which it was destroyed
  Ticks(2);
  // "a", "hidden" and "doomed" still touch one another here, but those pairs were already
  // reported; clearing the list does not make them new. Only contacts with "gone" could add
  // entries.
  EXPECT_TRUE(contacts.empty());
}

TEST_F(TriggerVolumeTest, AnObjectDestroyedByItsFirstContactHitsNothingElseThatTick) {
  // With radii of 0.3 the arrow touches both enemies at distance 0.4, while the enemies, 0.8
  // apart, do not touch each other. The only pair that could follow the first is therefore arrow
  // and enemy2.
  GameObject* arrow = Sphere("arrow", {0, 0, 0}, 0.3f);
  arrow->GetComponent<Probe>()->destroySelfOnContact = true;
  Sphere("enemy1", {0.4f, 0, 0}, 0.3f);
  Sphere("enemy2", {-0.4f, 0, 0}, 0.3f);
  Ticks(3);
  // Both sides of the first pair hear of it; the second enemy is never touched.
  EXPECT_EQ(contacts, (std::vector<std::string>{"arrow>enemy1", "enemy1>arrow"}));
}

// One row of the overlap table. Angles are in degrees, and the name doubles as the suffix of the
// generated test's name, so it must be unique and hold only letters, digits and underscores.
struct OverlapCase {
  const char* name;
  TriggerVolume::Shape shapeA;
  Vector3 positionA;
  Vector3 eulerA;
  TriggerVolume::Shape shapeB;
  Vector3 positionB;
  Vector3 eulerB;
  bool overlap;
};

// GoogleTest finds this through the argument's namespace and prints the case name in failures
// instead of the struct's raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) {
  *os << c.name;
}

class OverlapTable : public ::testing::TestWithParam<OverlapCase> {};

// Spheres have radius 0.5, boxes half extents (0.5, 0.5, 0.5).
TEST_P(OverlapTable, Overlaps) {
  World world;
  const OverlapCase& c = GetParam();
  auto make = [](TriggerVolume::Shape shape, Vector3 p, Vector3 euler) {
    GameObject* o = GameObject::Create("o");
    o->transform().SetPosition(p);
    o->transform().SetEulerAngles(euler);
    auto* v = o->AddComponent<TriggerVolume>();
    v->shape = shape;
    return v;
  };
  TriggerVolume* a = make(c.shapeA, c.positionA, c.eulerA);
  TriggerVolume* b = make(c.shapeB, c.positionB, c.eulerB);
  // Asked both ways because the table lists mixed pairs with the sphere first only.
  EXPECT_EQ(a->Overlaps(*b), c.overlap);
  EXPECT_EQ(b->Overlaps(*a), c.overlap);
}

constexpr auto S = TriggerVolume::Sphere;
constexpr auto B = TriggerVolume::Box;
// Several rows separate the exact shapes from simpler bounds. In the corner gap the box's nearest
// corner is (0.4, 0.4), 0.57 from the centre and beyond the radius 0.5. A box turned by 45 degrees
// reaches 0.707 along x, so its corner comes to 1.1 - 0.707 = 0.393, inside the sphere. The edge
// gap boxes have overlapping axis-aligned bounds (1.414 against 1.2), yet along their shared face
// normal the centres are 1.7 apart and the boxes reach only 1.0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapTable,
    ::testing::Values(
        OverlapCase{"spheres_apart", S, {0, 0, 0}, {}, S, {1.01f, 0, 0}, {}, false},
        OverlapCase{"spheres_touching", S, {0, 0, 0}, {}, S, {0, 1.0f, 0}, {}, true},
        OverlapCase{"sphere_box_face", S, {0, 0, 0}, {}, B, {0.99f, 0, 0}, {}, true},
        OverlapCase{"sphere_box_corner_gap", S, {0, 0, 0}, {}, B, {0.9f, 0.9f, 0}, {}, false},
        OverlapCase{
            "sphere_rotated_box_corner", S, {0, 0, 0}, {}, B, {1.1f, 0, 0}, {0, 0, 45}, true},
        OverlapCase{"boxes_apart", B, {0, 0, 0}, {}, B, {1.01f, 0, 0}, {}, false},
        OverlapCase{"boxes_overlapping", B, {0, 0, 0}, {}, B, {0.9f, 0.9f, 0.9f}, {}, true},
        OverlapCase{"rotated_boxes_edge_gap",
                    B,
                    {0, 0, 0},
                    {0, 45, 0},
                    B,
                    {1.2f, 0, 1.2f},
                    {0, 45, 0},
                    false},
        OverlapCase{
            "rotated_box_corner_into_face", B, {0, 0, 0}, {}, B, {1.15f, 0, 0}, {0, 45, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerVolumeScale, TheObjectsScaleGrowsTheVolume) {
  World world;
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("child", parent);
  auto* big = child->AddComponent<TriggerVolume>();
  big->center = {0, 0.5f, 0};  // local: world (0, 1, 0)
  auto* probe = GameObject::Create("probe")->AddComponent<TriggerVolume>();
  // The parent's scale of 2 doubles the default radius 0.5 to 1.0, so with this probe contact ends
  // at 1.1: 0.95 touches and 1.15 does not. Unscaled, the reach would be 0.6 and both would miss.
  probe->radius = 0.1f;
  probe->transform().SetPosition({0, 1, 0.95f});
  EXPECT_TRUE(big->Overlaps(*probe));
  probe->transform().SetPosition({0, 1, 1.15f});
  EXPECT_FALSE(big->Overlaps(*probe));
}

}  // namespace
}  // namespace engine
