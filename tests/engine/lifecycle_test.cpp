/*
 * Checks when component handlers run, and what activation, reparenting and destruction do to
 * objects over a frame. Recorder components add their name and handler to the shared journal,
 * which tests compare after a step and clear before the next. Destroy only marks an object and the
 * removal comes at the end of the frame, so tests call Destroy, run a frame, and then look at a
 * Ref, which turns empty once its object is gone. Some helper components act from inside their own
 * handlers, to change the tree in the middle of a frame or of a teardown.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/core/ref.h"
#include "tests/engine/world_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public WorldTest {};

TEST_F(LifecycleTest, CallsHandlersInOrderAcrossFrames) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>(journal, "a");
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));  // inside AddComponent
  journal.clear();

  world.Frame(0.02);  // exactly one fixed tick, but the component has not started yet
  EXPECT_THAT(journal, ElementsAre("a.Start", "a.Update"));
  journal.clear();
  // The component has started by now, so the fixed tick reaches it, ahead of Update.
  world.Frame(0.02);
  EXPECT_THAT(journal, ElementsAre("a.FixedUpdate", "a.Update"));
  journal.clear();

  // Switching off and on repeats OnDisable and OnEnable but neither Awake nor Start.
  go->SetActive(false);
  go->SetActive(true);
  // A frame of zero length still runs Update, but no fixed tick.
  world.Frame(0.0);
  // Nothing is recorded by the call itself; the handlers follow in the next frame.
  Destroy(go);
  EXPECT_THAT(journal, ElementsAre("a.OnDisable", "a.OnEnable", "a.Update"));
  journal.clear();
  world.Frame(0.0);  // destroyed at the end of the frame: no Update in it
  EXPECT_THAT(journal, ElementsAre("a.OnDisable", "a.OnDestroy"));
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivationAndStartsOnce) {
  GameObject* parent = GameObject::Create("parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("child", parent);
  child->AddComponent<Recorder>(journal, "c");
  Frames(2);
  EXPECT_THAT(journal, IsEmpty());
  // The child's own flag is still on; it is the parent's that keeps it inactive in the hierarchy.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable"));
  journal.clear();
  world.Frame(0.0);
  // A second activation must not bring Awake or Start again.
  parent->SetActive(false);
  parent->SetActive(true);
  world.Frame(0.0);
  EXPECT_THAT(journal, ElementsAre("c.Start", "c.Update", "c.OnDisable", "c.OnEnable", "c.Update"));
}

// A template fills its components' fields before any Awake reads them; Awake still runs inside
// Instantiate.
struct Configured : Component {
  int speed = 0;
  // Tells the cases apart: -1 means Awake never ran, 0 that it ran before the template set speed,
  // 7 that it ran after.
  int seenInAwake = -1;
  Component* siblingSeenInAwake = nullptr;
  void Awake() override {
    seenInAwake = speed;
    // The template adds the Recorder after this component, so finding it here shows that Awake
    // waits for the whole object to be built.
    siblingSeenInAwake = gameObject().GetComponent<Recorder>();
  }
};

TEST_F(LifecycleTest, InstantiateWakesTheBuiltTreeInsideTheCall) {
  ObjectTemplate unit{"Unit", [this](GameObject& root) {
                        root.AddComponent<Configured>()->speed = 7;
                        root.AddComponent<Recorder>(journal, "root");
                        GameObject* hidden = GameObject::Create("Hidden", &root);
                        hidden->AddComponent<Recorder>(journal, "hidden");
                        // Switched off before anything wakes, so its recorder must stay out of the
                        // journal.
                        hidden->SetActive(false);
                      }};
  GameObject* parent = GameObject::Create("Board");
  GameObject* unitObject = Instantiate(unit, parent);

  auto* configured = unitObject->GetComponent<Configured>();
  EXPECT_EQ(configured->seenInAwake, 7);
  EXPECT_NE(configured->siblingSeenInAwake, nullptr);
  EXPECT_THAT(journal, ElementsAre("root.Awake", "root.OnEnable"));
  EXPECT_EQ(unitObject->parent(), parent);
  EXPECT_EQ(unitObject->name(), "Unit");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEndWithChildrenAndEmptiesRefs) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root);
  auto* rec = child->AddComponent<Recorder>(journal, "child");
  Ref<GameObject> rootRef(root);
  Ref<Recorder> recRef(rec);
  world.Frame(0.1);
  journal.clear();

  Destroy(root);
  EXPECT_TRUE(rootRef);  // still there until the end of the frame
  // The recorder sits on the child, so marking the root hides the whole subtree from searches at
  // once, even while the refs still hold.
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  world.Frame(0.1);
  // No Update between the two: a marked object gets none in its last frame.
  EXPECT_THAT(journal, ElementsAre("child.OnDisable", "child.OnDestroy"));
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(recRef);
  EXPECT_TRUE(world.roots().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
  GameObject* go = GameObject::Create("unit");
  Ref<GameObject> ref(go);
  Time::SetTimeScale(0.5f);
  Destroy(go, 2.0);  // 4 real seconds at half speed
  Frames(39, 0.1);   // 1.95 scaled seconds
  EXPECT_TRUE(ref);
  // The fortieth frame brings the scaled time to 2.0, which is when the object goes.
  world.Frame(0.1);
  EXPECT_FALSE(ref);
}

// Has no behaviour; it lets a test search for an object by type without writing to the journal.
struct Marker : Component {};

// Runs what a test hands it, once, in the fixed tick or in Update.
struct Hooks : Component {
  std::function<void()> fixedUpdate, update;
  void FixedUpdate() override {
    // The slot is emptied before the call, so a function runs once however many ticks a frame has.
    if (auto run = std::exchange(fixedUpdate, nullptr)) run();
  }
  void Update() override {
    if (auto run = std::exchange(update, nullptr)) run();
  }
};

TEST_F(LifecycleTest, ChildMovedOutOfADestroyedParentBeforeFrameEndLivesOn) {
  auto* hooks = GameObject::Create("driver")->AddComponent<Hooks>();
  // Lets the driver start first, since a component that has not started gets no fixed tick.
  world.Frame(0.1);
  GameObject* doomed = GameObject::Create("doomed");
  GameObject* keeper = GameObject::Create("keeper");
  GameObject* saved = GameObject::Create("saved", doomed);
  auto* rec = GameObject::Create("grandchild", saved)->AddComponent<Recorder>(journal, "g");
  GameObject::Create("lost", doomed)->AddComponent<Marker>();
  Ref<GameObject> doomedRef(doomed), savedRef(saved);
  journal.clear();

  // Destroyed in the fixed tick, before the recorder's Start; moved out in Update.
  hooks->fixedUpdate = [&] { Destroy(doomed); };
  // These two begin as the opposite of what is expected, so the test fails if the hook never runs.
  Recorder* foundBefore = rec;
  Recorder* foundAfter = nullptr;
  Marker* markerFound = nullptr;
  hooks->update = [&] {
    foundBefore = FindObjectOfType<Recorder>();
    // The mark came only from the parent, so moving away lifts it and searches find the recorder
    // again.
    saved->SetParent(keeper);
    foundAfter = FindObjectOfType<Recorder>();
    markerFound = FindObjectOfType<Marker>();
  };
  world.Frame(0.02);
  EXPECT_EQ(foundBefore, nullptr);
  EXPECT_EQ(foundAfter, rec);
  EXPECT_EQ(markerFound, nullptr);  // still under the destroyed object
  EXPECT_FALSE(doomedRef);
  ASSERT_TRUE(savedRef);
  EXPECT_FALSE(saved->isDestroying());
  EXPECT_THAT(keeper->children(), ElementsAre(saved));

  world.Frame(0.1);
  // The short frame added nothing: the recorder was under a destroyed object when its Start was
  // due. The next frame brings Start and Update, with no FixedUpdate because fixed ticks come
  // before Start.
  EXPECT_THAT(journal, ElementsAre("g.Start", "g.Update"));
  journal.clear();
  Destroy(saved);
  world.Frame(0.1);
  EXPECT_THAT(journal, ElementsAre("g.OnDisable", "g.OnDestroy"));
  EXPECT_FALSE(savedRef);
  journal.clear();

  // Destroyed while it was being built, so asleep; moved out, it wakes.
  GameObject* part = nullptr;
  Instantiate(ObjectTemplate{"kit", [&](GameObject& root) {
                               part = GameObject::Create("part", &root);
                               part->AddComponent<Recorder>(journal, "p");
                               Destroy(&root);
                             }});
  EXPECT_THAT(journal, IsEmpty());
  part->SetParent(keeper);
  world.Frame(0.1);
  // Awake and OnEnable come just once, after the move, and the usual Start and Update follow.
  EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable", "p.Start", "p.Update"));
}

TEST_F(LifecycleTest, WhatIsDestroyedInItsOwnRightStaysDestroyedWhereverItMoves) {
  // Both orders are tried, because the child's own mark must hold whether it is set before or
  // after its parent's.
  for (const bool childFirst : {true, false}) {
    GameObject* doomed = GameObject::Create("doomed");
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* child = GameObject::Create("child", doomed);
    GameObject* newcomer = GameObject::Create("newcomer");
    newcomer->AddComponent<Marker>();
    Ref<GameObject> childRef(child), newcomerRef(newcomer), keeperRef(keeper);
    if (childFirst) Destroy(child);
    Destroy(doomed);
    if (!childFirst) Destroy(child);
    child->SetParent(keeper);
    newcomer->SetParent(doomed);  // goes with the object it is under at the end of the frame
    EXPECT_TRUE(child->isDestroying()) << childFirst;
    // Moving under a destroyed object hides the newcomer from searches straight away.
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr) << childFirst;
    world.Frame(0.1);
    EXPECT_FALSE(childRef) << childFirst;
    EXPECT_FALSE(newcomerRef) << childFirst;
    EXPECT_TRUE(keeperRef) << childFirst;
    EXPECT_TRUE(keeper->children().empty()) << childFirst;
    // Removes the last survivor, so the second round begins with an empty world.
    Destroy(keeper);
    world.Frame(0.1);
  }
}

TEST(WorldLifetime, RefsOfAnEarlierWorldStayEmpty) {
  // Declared outside the block so that it outlives the first world. A Ref has to tell its old
  // object from a new one in the same place.
  Ref<GameObject> stale;
  {
    World first;
    stale = Ref<GameObject>(GameObject::Create("old"));
  }
  World second;
  GameObject::Create("new");  // likely reuses the slot the old object had
  EXPECT_FALSE(stale);
}

TEST_F(LifecycleTest, FindObjectOfTypeReturnsFirstActiveInCreationOrder) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Marker>();
  GameObject* b = GameObject::Create("b");
  auto* second = b->AddComponent<Marker>();
  // Both objects match, and the one created first wins.
  EXPECT_EQ(FindObjectOfType<Marker>()->name(), "a");
  a->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Marker>(), second);
  b->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
}

struct Thrower : Component {
  int updates = 0;
  void Update() override {
    // Counted before the throw, so the count shows that the handler is called again in the next
    // frame.
    ++updates;
    throw std::runtime_error("boom in update");
  }
};

TEST_F(LifecycleTest, ExceptionInHandlerIsLoggedAndTheFrameGoesOn) {
  auto* thrower = GameObject::Create("bad")->AddComponent<Thrower>();
  GameObject::Create("good")->AddComponent<Recorder>(journal, "good");
  Frames(2);
  EXPECT_EQ(thrower->updates, 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "good.Update"), 2);
  EXPECT_TRUE(log.Contains("boom in update"));
  // One error for each of the two frames; the throwing component is not switched off.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// On its way out, spawns a child under a given object and adds a component to its own object, as
// a unit might leave an effect in a container that is going too.
struct LeavesBehind : Component {
  // The test sets these before the object is destroyed, because OnDestroy follows journal and
  // spawned without checking them.
  std::vector<std::string>* journal = nullptr;
  GameObject* spawnUnder = nullptr;
  // Points to the test's own Ref, which is still there after this component has gone.
  Ref<GameObject>* spawned = nullptr;
  void OnDestroy() override {
    *spawned = Ref<GameObject>(GameObject::Create("leftover", spawnUnder));
    gameObject().AddComponent<Recorder>(*journal, "late");
  }
};

TEST_F(LifecycleTest, WhatTeardownHandlersAddToDestroyedObjectsGoesWithThem) {
  // Under its own dying parent, or under an object of another tree torn down just before.
  for (const bool underOwnParent : {true, false}) {
    journal.clear();
    GameObject* other = GameObject::Create("other");
    GameObject* otherChild = GameObject::Create("other child", other);
    GameObject* container = GameObject::Create("container");
    Ref<GameObject> spawned;
    auto* unit = GameObject::Create("unit", container)->AddComponent<LeavesBehind>();
    unit->journal = &journal;
    unit->spawnUnder = underOwnParent ? container : otherChild;
    unit->spawned = &spawned;
    // Destroyed before the container, so that this tree is already torn down when the unit's
    // OnDestroy spawns under it.
    Destroy(other);
    Destroy(container);
    world.Frame(0.1);
    EXPECT_FALSE(spawned) << underOwnParent;  // left in a freed parent, it would dangle
    // A component added during teardown still gets paired calls: it wakes, is enabled, then is
    // disabled and destroyed, with no Start or Update.
    EXPECT_THAT(journal,
                ElementsAre("late.Awake", "late.OnEnable", "late.OnDisable", "late.OnDestroy"));
    EXPECT_TRUE(world.roots().empty());
    // Further frames would bring up anything left over from the teardown.
    Frames(2);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  }
}

// On its way out, puts another of itself somewhere that is going too: a handler that never stops
// adding. The birth cap only keeps an engine without a bound from hanging the test.
struct Breeder : Component {
  enum class Into { Self, Child, Partner, NewObject };
  static constexpr int BIRTH_CAP = 10000;
  Into into = Into::Self;
  GameObject* partner = nullptr;
  int* births = nullptr;
  void OnDestroy() override {
    // Counted before the check, so a test that sets births to the cap ends the chain at the next
    // call: 10001 is over 10000 and nothing more is added.
    if (++*births > BIRTH_CAP) return;
    // The partner is the default target; the other three modes replace it below.
    GameObject* where = partner;
    if (into == Into::Self) where = &gameObject();
    if (into == Into::Child) where = GameObject::Create("spawn", &gameObject());
    if (into == Into::NewObject) where = GameObject::Create("spawn");
    auto* next = where->AddComponent<Breeder>();
    next->into = into;
    // In Partner mode this sends the chain back and forth: a breeder on A adds one to B, whose
    // partner is A, and so on.
    next->partner = &gameObject();
    next->births = births;
    // A new object has no dying parent to take it along, so it must be destroyed explicitly for
    // the chain to go on.
    if (into == Into::NewObject) Destroy(where);
  }
};

struct BreedCase {
  const char* name;
  Breeder::Into into;
  const char* reported;  // the object the error names
};

// GoogleTest finds this function by the argument's type and prints the name instead of raw bytes.
void PrintTo(const BreedCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture is not parameterised itself, so the parameter comes in through a second base.
class EndlessTeardown : public LifecycleTest, public ::testing::WithParamInterface<BreedCase> {};

TEST_P(EndlessTeardown, EndsTheFrameWithAnErrorAndLeavesNothingBehind) {
  GameObject* breederObject = GameObject::Create("breeder");
  GameObject* partner = GameObject::Create("partner");
  // Kept in the test because each breeder dies along with its object; all of them count here.
  int births = 0;
  auto* breeder = breederObject->AddComponent<Breeder>();
  breeder->into = GetParam().into;
  breeder->partner = partner;
  breeder->births = &births;
  Ref<GameObject> breederRef(breederObject), partnerRef(partner);
  Destroy(breederObject);
  // Both are marked before the frame, so in Partner mode the chain always lands on something that
  // is going too.
  Destroy(partner);

  world.Frame(0.1);
  // Far below the cap of 10000, which shows that the engine ended the chain and not the breeder.
  EXPECT_LT(births, 1000);
  EXPECT_FALSE(breederRef);
  EXPECT_FALSE(partnerRef);
  EXPECT_GE(log.Count(LogLevel::Error), 1);
  // The error puts the object's name in quotes.
  EXPECT_TRUE(log.Contains(std::string("\"") + GetParam().reported + "\""));

  births = Breeder::BIRTH_CAP;  // a chain spilled into the next frame ends there
  Frames(2);
  EXPECT_TRUE(world.roots().empty());
  EXPECT_EQ(FindObjectOfType<Breeder>(), nullptr);
}

// The last argument builds each test's name from its case, so case names must be unique and hold
// just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Handlers, EndlessTeardown,
    ::testing::Values(BreedCase{"OnItsOwnObject", Breeder::Into::Self, "breeder"},
                      BreedCase{"OnANewChild", Breeder::Into::Child, "breeder"},
                      BreedCase{"BackAndForthBetweenTwoObjects", Breeder::Into::Partner, "breeder"},
                      BreedCase{"OnANewObjectItDestroys", Breeder::Into::NewObject, "spawn"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, AnythingThrownWhileBuildingIsLoggedAndTheFrameGoesOn) {
  struct LoadsABrokenScene : Component {
    void Update() override {
      // Throws an int, which a handler for std::exception alone would let through.
      World::Current().LoadScene([] { throw 7; });
    }
  };
  GameObject::Create("loader")->AddComponent<LoadsABrokenScene>();
  EXPECT_NO_THROW(world.Frame(0.1));
  EXPECT_TRUE(log.Contains("Scene failed to build"));

  GameObject* root = nullptr;
  EXPECT_NO_THROW(root = Instantiate(ObjectTemplate{"Broken", [](GameObject&) { throw 7; }}));
  // A failed build still returns the root object, not null.
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(log.Contains("Template \"Broken\" failed to build"));
}

TEST_F(LifecycleTest, SiblingOrderAndReparenting) {
  GameObject* parent = GameObject::Create("p");
  parent->transform().SetLocalPosition({10, 0, 0});
  GameObject* a = GameObject::Create("a", parent);
  GameObject* b = GameObject::Create("b", parent);
  GameObject* c = GameObject::Create("c", parent);
  // Moves c to the front and shifts the others back: a, b, c becomes c, a, b.
  c->SetSiblingIndex(0);
  EXPECT_THAT(parent->children(), ElementsAre(c, a, b));
  EXPECT_EQ(b->GetSiblingIndex(), 2);

  // A world position; under the parent at x = 10 the local one is (-9, 2, 3).
  a->transform().SetPosition({1, 2, 3});
  a->SetParent(nullptr);
  // Leaving the parent keeps the object in place in the world, so the local position becomes the
  // world one.
  EXPECT_EQ(a->transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_THAT(parent->children(), ElementsAre(c, b));
  parent->SetParent(c);  // a cycle is refused
  EXPECT_EQ(parent->parent(), nullptr);
}

}  // namespace
}  // namespace engine::testing
