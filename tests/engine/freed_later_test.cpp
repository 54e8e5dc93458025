// Destroyed objects whose components never woke (a unit's hidden pieces) are freed a share a frame:
// the game must not tell, and none of the memory may outlive its bound or the world.
#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "tests/engine/world_fixture.h"

namespace engine::testing {
namespace {

// Counts its own destruction, the one thing a test can see of freed memory.
class Counted : public Component {
 public:
  explicit Counted(int& freed) : freed_(freed) {}
  ~Counted() override { ++freed_; }

 private:
  int& freed_;
};

// The same, of a type that says its freeing can wait.
class CountedPiece : public Counted {
 public:
  using Counted::Counted;

 protected:
  bool FreeingCanWait() const override { return true; }
};

struct Unit {
  GameObject* root = nullptr;
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Counted>> components;
  int hidden = 0;  // components that never woke
};

// A shown body that woke, and hidden pieces (some with hidden pieces of their own) that never did,
// as a unit holds the models of its other levels.
Unit BuildUnit(int& freed, int pieces) {
  Unit unit;
  unit.root = GameObject::Create("unit");
  unit.objects.emplace_back(unit.root);
  unit.components.emplace_back(unit.root->AddComponent<Counted>(freed));
  for (int i = 0; i < pieces; ++i) {
    GameObject* piece = GameObject::Create("piece", unit.root);
    piece->SetActive(false);
    unit.objects.emplace_back(piece);
    unit.components.emplace_back(piece->AddComponent<Counted>(freed));
    GameObject* part = GameObject::Create("part", piece);
    unit.objects.emplace_back(part);
    unit.components.emplace_back(part->AddComponent<Counted>(freed));
    unit.hidden += 2;
  }
  return unit;
}

class FreedLaterTest : public WorldTest {};

TEST_F(FreedLaterTest, ADestroyedTreeIsGoneAtOnceAndItsMemoryWithinSixteenFrames) {
  int freed = 0;
  Unit unit = BuildUnit(freed, 300);
  GameObject* other = GameObject::Create("other");
  auto* otherCounted = other->AddComponent<Counted>(freed);
  Frames(1);
  ASSERT_FALSE(unit.components[1]->isAwake());
  ASSERT_TRUE(unit.components[0]->isAwake());

  Destroy(unit.root);
  Frames(1);
  for (const Ref<GameObject>& o : unit.objects) EXPECT_FALSE(o);
  for (const Ref<Counted>& c : unit.components) EXPECT_FALSE(c);
  EXPECT_THAT(world.roots(), ::testing::ElementsAre(other));
  EXPECT_THAT(world.FindObjectsOfType<Counted>(), ::testing::ElementsAre(otherCounted));
  EXPECT_TRUE(other->GetComponentsInChildren<Counted>(true).size() == 1);
  // The body that woke goes at once; the hidden pieces a share a frame.
  EXPECT_GE(freed, 1);
  EXPECT_LT(freed, 1 + unit.hidden);

  // Objects made meanwhile are found and freed as ever.
  GameObject* later = GameObject::Create("later");
  later->AddComponent<Counted>(freed);
  Destroy(later);
  Frames(16);
  EXPECT_EQ(freed, 2 + unit.hidden);
  EXPECT_EQ(world.FindObjectsOfType<Counted>().size(), 1u);
}

TEST_F(FreedLaterTest, PiecesDestroyedFrameAfterFrameAreEachFreedInBound) {
  int freed = 0;
  std::vector<int> destroyedBy;  // hidden components destroyed up to each frame
  int total = 0;
  for (int frame = 0; frame < 40; ++frame) {
    Unit unit = BuildUnit(freed, 100);
    total += 1 + unit.hidden;
    Destroy(unit.root);
    Frames(1);
    destroyedBy.push_back(total);
    // Whatever was destroyed 16 frames ago or before is freed by now.
    if (frame >= 16) {
      EXPECT_GE(freed, destroyedBy[static_cast<std::size_t>(frame - 16)]);
    }
  }
  Frames(16);
  EXPECT_EQ(freed, total);
}

TEST_F(FreedLaterTest, AWokenObjectWaitsOnlyWhenEveryWokenPartSaysItsFreeingCanWait) {
  constexpr int PIECES = 200;  // more than a frame frees of those that wait
  for (const bool withCounted : {false, true}) {
    int freed = 0;
    GameObject* unit = GameObject::Create("unit");
    std::vector<Ref<CountedPiece>> shown;
    for (int i = 0; i < PIECES; ++i) {
      GameObject* piece = GameObject::Create("piece", unit);
      shown.emplace_back(piece->AddComponent<CountedPiece>(freed));
      // A woken part whose destructor matters takes the whole object at once.
      if (withCounted) piece->AddComponent<Counted>(freed);
    }
    Frames(1);
    ASSERT_TRUE(shown[0]->isAwake());
    Destroy(unit);
    Frames(1);
    for (const Ref<CountedPiece>& piece : shown) EXPECT_FALSE(piece) << withCounted;
    if (withCounted) {
      EXPECT_EQ(freed, 2 * PIECES);
    } else {
      EXPECT_LT(freed, PIECES);
    }
    Frames(16);
    EXPECT_EQ(freed, (withCounted ? 2 : 1) * PIECES) << withCounted;
  }
}

TEST(FreedLaterWorld, AWorldEndingBeforeItsPiecesAreFreedFreesThem) {
  LogCapture log;
  int freed = 0;
  int total = 0;
  {
    World world;
    Unit unit = BuildUnit(freed, 300);
    total = 1 + unit.hidden;
    Destroy(unit.root);
    world.Frame(0.1);
    ASSERT_LT(freed, total);
    BuildUnit(freed, 10);  // and the live ones, as before
    total += 21;
  }
  EXPECT_EQ(freed, total);
}

}  // namespace
}  // namespace engine::testing
