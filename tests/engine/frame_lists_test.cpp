// The world keeps short lists of what each frame phase visits (those that declare Update or
// FixedUpdate, those whose Start is due) and frees destroyed objects without sweeping the scene.
// These tests pin what those lists must not change: who is called, the order of Starts, and
// searches in creation order once many objects have gone.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "tests/engine/world_fixture.h"

namespace engine::testing {
namespace {

using FrameListsTest = WorldTest;

// Counts of the per-frame calls, by the ways a class can come to have them.
struct Calls {
  int update = 0;
  int fixed = 0;
};

class DeclaresProtected : public Component {
 public:
  explicit DeclaresProtected(Calls& calls) : calls(calls) {}
  Calls& calls;

 protected:
  void Update() override { ++calls.update; }
  void FixedUpdate() override { ++calls.fixed; }
};

class DeclaresPrivate final : public Component {
 public:
  explicit DeclaresPrivate(Calls& calls) : calls(calls) {}
  Calls& calls;

 private:
  void Update() override { ++calls.update; }
};

class InheritsFromADeclaringBase : public DeclaresProtected {
 public:
  using DeclaresProtected::DeclaresProtected;
};

class DeclaresFixedOnly : public Component {
 public:
  explicit DeclaresFixedOnly(Calls& calls) : calls(calls) {}
  void FixedUpdate() override { ++calls.fixed; }
  Calls& calls;
};

TEST_F(FrameListsTest, EveryWayOfDeclaringUpdateOrFixedUpdateIsCalled) {
  Calls protectedCalls, privateCalls, inheritedCalls, fixedCalls;
  GameObject* o = GameObject::Create("o");
  o->AddComponent<DeclaresProtected>(protectedCalls);
  o->AddComponent<DeclaresPrivate>(privateCalls);
  o->AddComponent<InheritsFromADeclaringBase>(inheritedCalls);
  o->AddComponent<DeclaresFixedOnly>(fixedCalls);
  // One fixed tick per frame: 0.02 s frames.
  Frames(5, Time::fixedDeltaTime);
  struct Case {
    const char* what;
    const Calls& calls;
    int update;
    int fixed;
  } cases[] = {
      {"protected", protectedCalls, 5, 5},
      {"private in a final class", privateCalls, 5, 0},
      {"inherited", inheritedCalls, 5, 5},
      {"fixed only", fixedCalls, 0, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.calls.update, c.update) << c.what;
    EXPECT_GE(c.calls.fixed, c.fixed - 1) << c.what;  // the clock may owe the last tick
    EXPECT_LE(c.calls.fixed, c.fixed) << c.what;
  }
}

// Notes its Start in a shared log; the spawner adds `spawn` more of them from its own Start.
class StartLog : public Component {
 public:
  StartLog(std::vector<int>& log, int tag, int spawn = 0) : log(log), tag(tag), spawn(spawn) {}
  std::vector<int>& log;
  int tag;
  int spawn;

 protected:
  void Start() override {
    log.push_back(tag);
    if (spawn == 0) return;
    GameObject* pack = GameObject::Create("pack");
    for (int i = 1; i <= spawn; ++i) pack->AddComponent<StartLog>(log, 1000 + i);
  }
};

// A component waiting for its Start keeps its place ahead of what a later Start adds, and what a
// Start adds comes ahead of what was waiting beyond it, even when it is more than the queue's
// spacing holds between two neighbours.
TEST_F(FrameListsTest, StartsKeepTheOrderOfTheQueueAcrossFrames) {
  for (const int spawn : {3, 70000}) {
    std::vector<int> log;
    GameObject* early = GameObject::Create("early");
    early->SetActive(false);
    early->AddComponent<StartLog>(log, 1);
    GameObject::Create("spawner")->AddComponent<StartLog>(log, 2, spawn);
    GameObject* late = GameObject::Create("late");
    late->SetActive(false);
    late->AddComponent<StartLog>(log, 3);
    Frames(1);
    ASSERT_EQ(log, std::vector<int>{2}) << spawn;
    early->SetActive(true);
    late->SetActive(true);
    Frames(1);
    ASSERT_EQ(log.size(), static_cast<std::size_t>(spawn) + 3) << spawn;
    EXPECT_EQ(log[1], 1) << spawn;
    for (int i = 1; i <= spawn; ++i) ASSERT_EQ(log[1 + i], 1000 + i) << spawn;
    EXPECT_EQ(log.back(), 3) << spawn;
    Destroy(early);
    Destroy(late);
    for (GameObject* root : std::vector<GameObject*>(world.roots())) Destroy(root);
    Frames(1);
  }
}

// Enabling a waiting component from a Start: one further on in the queue starts in the same pass,
// one already passed waits for the next frame.
TEST_F(FrameListsTest, AStartThatEnablesAWaitingComponentStartsItThisFrameOnlyIfItLiesAhead) {
  std::vector<int> log;
  struct Enabler : StartLog {
    Enabler(std::vector<int>& log, std::vector<GameObject*> targets)
        : StartLog(log, 2), targets(std::move(targets)) {}
    std::vector<GameObject*> targets;
    void Start() override {
      StartLog::Start();
      for (GameObject* t : targets) t->SetActive(true);
    }
  };
  GameObject* before = GameObject::Create("before");
  before->SetActive(false);
  before->AddComponent<StartLog>(log, 1);
  GameObject* after = GameObject::Create("after");
  after->SetActive(false);
  GameObject::Create("enabler")->AddComponent<Enabler>(log,
                                                       std::vector<GameObject*>{before, after});
  after->AddComponent<StartLog>(log, 3);
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{2, 3}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{2, 3, 1}));
}

struct Even : Component {};
struct Odd : Component {};

TEST_F(FrameListsTest, SearchesKeepCreationOrderWhileObjectsComeAndGo) {
  std::vector<Ref<GameObject>> alive;
  std::vector<GameObject*> evens;
  for (int round = 0; round < 6; ++round) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 50; ++i) {
      GameObject* o = GameObject::Create("o");
      if (i % 2 == 0) {
        o->AddComponent<Even>();
      } else {
        o->AddComponent<Odd>();
      }
      made.push_back(o);
    }
    // Of each round, the first half goes at the end of the frame.
    for (int i = 0; i < 25; ++i) Destroy(made[i]);
    Frames(1);
    for (int i = 25; i < 50; ++i) {
      if (i % 2 == 0) evens.push_back(made[i]);
    }
  }
  const std::vector<Even*> found = FindObjectsOfType<Even>();
  ASSERT_EQ(found.size(), evens.size());
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(&found[i]->gameObject(), evens[i]) << i;
  EXPECT_EQ(&FindObjectOfType<Even>()->gameObject(), evens.front());
  EXPECT_EQ(FindObjectsOfType<Odd>().size(), 6u * 13u);
}

}  // namespace
}  // namespace engine::testing
