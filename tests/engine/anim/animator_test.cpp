/*
 * Exercises the animator at run time: how it picks states, times transitions, fires events, calls
 * hooks and writes poses. A typical test builds a controller, assigns it, sets parameters and
 * steps the world in frames of 0.1 s, then reads the state, the recorded events or the node
 * transforms. Nothing is entered until the first frame, which both enters the default state and
 * plays its first step. The last test leaves the fixture aside and drives worlds of its own to
 * check how the animation system attaches itself to them.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "tests/engine/anim/anim_fixture.h"

namespace engine::testing {
namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// The parameter keeps its value, so the condition of the transition into B stays true on every
// later frame. The single enter and the absence of exits prove that an any-state transition does
// not fire into the state already current.
TEST_F(AnimatorTest, FollowsAnIntParameterFromAnyStateWithoutRestartingTheState) {
  HookTally b;
  AnimatorControllerBuilder builder("stages");
  builder.AddParameter("stage", Type::Int);
  builder.AddState("A", MakeClip("a", 1, true));
  builder.AddState("B", MakeClip("b", 1, true)).AddBehaviour<CountingHook>(&b);
  builder.AddAnyStateTransition("A").When("stage", Mode::Equals, 0);
  builder.AddAnyStateTransition("B").When("stage", Mode::Equals, 1);
  animator->controller = builder.Build();

  EXPECT_EQ(animator->CurrentStateName(), "");
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "A");
  animator->SetInteger("stage", 1);
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "B");
  // The new state is current from the moment the transition is taken, while the fade is still
  // running.
  EXPECT_TRUE(animator->IsInTransition());
  Frames(5);
  EXPECT_EQ(b.enters, 1);
  EXPECT_EQ(b.exits, 0);
  // The frame that takes the transition already ticks the new state's hook, giving 1 + 5 ticks,
  // but leaves its time at 0, so only five steps of 0.1 s add up below.
  EXPECT_EQ(b.ticks, 6);
  EXPECT_NEAR(animator->CurrentStateTime(), 0.5f, 1e-4);
  animator->SetInteger("stage", 0);
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "A");
  EXPECT_EQ(b.exits, 1);
}

TEST_F(AnimatorTest, ConditionsOnEachParameterType) {
  struct Case {
    Type type;
    Mode mode;
    float threshold;
    float value;  // set through the typed setter
    bool fires;
  } cases[] = {
      {Type::Bool, Mode::If, 0, 1, true},
      {Type::Bool, Mode::If, 0, 0, false},
      {Type::Bool, Mode::IfNot, 0, 0, true},
      {Type::Float, Mode::Greater, 0.5f, 0.6f, true},
      {Type::Float, Mode::Greater, 0.5f, 0.5f, false},
      {Type::Float, Mode::Less, 0.5f, 0.4f, true},
      {Type::Int, Mode::NotEqual, 2, 2, false},
      {Type::Int, Mode::Less, 2, 1, true},
      {Type::Trigger, Mode::If, 0, 1, true},
      {Type::Trigger, Mode::If, 0, 0, false},
  };
  for (const Case& c : cases) {
    AnimatorControllerBuilder builder("conditions");
    // A bool starts as the opposite of the value under test, so the result depends on the setter
    // having worked: for value 1 the default is 0.
    builder.AddParameter("p", c.type, c.type == Type::Bool ? 1 - c.value : 0);
    builder.AddState("A", MakeClip("a", 1, true));
    builder.AddState("B", MakeClip("b", 1, true));
    builder.AddTransition("A", "B").When("p", c.mode, c.threshold);
    GameObject* object = GameObject::Create("o");
    auto* a = object->AddComponent<Animator>();
    a->controller = builder.Build();
    switch (c.type) {
      case Type::Bool:
        a->SetBool("p", c.value != 0);
        break;
      case Type::Float:
        a->SetFloat("p", c.value);
        break;
      case Type::Int:
        a->SetInteger("p", static_cast<int>(c.value));
        break;
      case Type::Trigger:
        if (c.value != 0) a->SetTrigger("p");
        break;
    }
    // One frame is enough: the default state is entered and its outgoing transition tested within
    // the same step.
    Frames(1);
    EXPECT_EQ(a->CurrentStateName(), c.fires ? "B" : "A")
        << static_cast<int>(c.type) << " mode " << static_cast<int>(c.mode) << " " << c.value;
    Destroy(object);
  }
}

// Both directions wait for the same trigger, so one that stayed set would send the animator back
// to A on a following frame.
TEST_F(AnimatorTest, ATriggerIsSpentByTheTransitionItFires) {
  AnimatorControllerBuilder builder("triggers");
  builder.AddParameter("go", Type::Trigger);
  builder.AddState("A", MakeClip("a", 1, true));
  builder.AddState("B", MakeClip("b", 1, true));
  builder.AddTransition("A", "B").When("go", Mode::If);
  builder.AddTransition("B", "A").When("go", Mode::If);
  animator->controller = builder.Build();
  animator->SetTrigger("go");
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "B");
  Frames(3);
  EXPECT_EQ(animator->CurrentStateName(), "B");  // not bounced back by the same trigger

  animator->SetTrigger("go");
  // Resetting before the next frame withdraws the trigger, as conditions are only looked at when a
  // frame runs.
  animator->ResetTrigger("go");
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "B");
}

// Exit times are fractions of the clip: 1 on the 0.5 s clip means 0.5 s, and 0.55 on the 1 s loop
// means 0.55 s, 1.55 s and so on. With a condition attached, the transition needs the condition to
// hold in the step that passes such a point. An exit time is not a minimum: if it were, the loop
// would end on the first frame after "ready" is set.
TEST_F(AnimatorTest, ExitTimeWaitsForTheClipAndComesRoundOncePerLoop) {
  AnimatorControllerBuilder builder("exit");
  builder.AddParameter("ready", Type::Bool);
  builder.AddState("Once", MakeClip("once", 0.5f, false));
  builder.AddState("Loop", MakeClip("loop", 1, true));
  builder.AddState("End", MakeClip("end", 1, true));
  builder.AddTransition("Once", "Loop").ExitTime(1);
  builder.AddTransition("Loop", "End").When("ready", Mode::If).ExitTime(0.55f);
  animator->controller = builder.Build();

  Frames(4);  // 0.4 of 0.5 s
  EXPECT_EQ(animator->CurrentStateName(), "Once");
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Loop");

  Frames(7);  // 0.7 into the loop: past 0.55 while "ready" was unset
  animator->SetBool("ready", true);
  Frames(7);  // up to 1.4: the exit point has not come round again
  EXPECT_EQ(animator->CurrentStateName(), "Loop");
  Frames(2);  // the step from 1.5 to 1.6 passes 1.55
  EXPECT_EQ(animator->CurrentStateName(), "End");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtOnceWithItsHooks) {
  HookTally a, b;
  AnimatorControllerBuilder builder("play");
  builder.AddState("A", MakeClip("a", 1, true)).AddBehaviour<CountingHook>(&a);
  builder.AddState("B", MakeClip("b", 1, true)).AddBehaviour<CountingHook>(&b);
  animator->controller = builder.Build();
  Frames(3);
  // No frame runs between this call and the checks, so the jump, the exit hook of A and the enter
  // hook of B all happen inside Play, without a fade.
  animator->Play("B");
  EXPECT_EQ(animator->CurrentStateName(), "B");
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_FLOAT_EQ(animator->CurrentStateTime(), 0.0f);
  EXPECT_EQ(a.exits, 1);
  EXPECT_EQ(b.enters, 1);

  // An unknown name is logged and leaves the current state as it was.
  animator->Play("Nowhere");
  EXPECT_EQ(animator->CurrentStateName(), "B");
  EXPECT_TRUE(log.Contains("Play(\"Nowhere\"): controller \"play\" has no such state"));
  animator->Play("B");  // a jump to the current state starts it again
  EXPECT_EQ(b.enters, 2);
}

// With steps of 0.1 s the event at 0.25 falls in frame 3, which plays 0.2 to 0.3, and again ten
// frames later in each cycle. Two recorders on the rig both hear it; the one on a child object
// does not.
TEST_F(AnimatorTest, EventsReachEveryComponentOfTheObjectOncePerCycle) {
  std::vector<std::string> second, child;
  rig->AddComponent<EventRecorder>(second);
  GameObject::Create("extra", rig)->AddComponent<EventRecorder>(child);
  AnimatorControllerBuilder builder("events");
  builder.AddState("A", MakeClip("a", 1, true, {{0.25f, "OnAttack"}}));
  animator->controller = builder.Build();
  Frames(25);
  const std::vector<std::string> expected{"3:OnAttack", "13:OnAttack", "23:OnAttack"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(second, expected);
  EXPECT_TRUE(child.empty());
}

TEST_F(AnimatorTest, AnObjectInactiveInTheHierarchyIsNotAnimatedAndGetsNoEvents) {
  GameObject* holder = GameObject::Create("holder");
  rig->SetParent(holder);
  AnimatorControllerBuilder builder("hidden");
  builder.AddState("A", MakeClip("a", 1, true, {{0.05f, "tick"}}, {ArmSlide(1, 0, 1)}));
  animator->controller = builder.Build();
  Frames(2);
  ASSERT_EQ(events.size(), 1u);
  const Vector3 before = arm->transform().localPosition();

  // The parent is switched off, not the rig itself, so the animator has to look at the whole
  // hierarchy. The 20 hidden frames would cover two more cycles; instead the time stays at 0.2 and
  // later resumes from there.
  holder->SetActive(false);
  Frames(20);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(arm->transform().localPosition(), before);
  EXPECT_NEAR(animator->CurrentStateTime(), 0.2f, 1e-4);

  holder->SetActive(true);
  Frames(9);  // 0.2 -> 1.1 passes 1.05
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(AnimatorTest, ThePoseIsWrittenToTheNodesUnderRootOnly) {
  // Node names are searched below "root" only, so this twin must keep the position it is given
  // here.
  GameObject* outside = GameObject::Create("arm", rig);  // same name, not under "root"
  outside->transform().SetLocalPosition({5, 5, 5});
  arm->transform().SetLocalScale({2, 2, 2});
  NodeTrack turn{
      "arm", {}, {{0, Transform::Euler({0, 0, 0})}, {1, Transform::Euler({0, 90, 0})}}, {}};
  NodeTrack slide = ArmSlide(1, 0, 1);
  // One track carries both movements, so half a second in gives x 0.5 and 45 degrees together.
  slide.rotation = turn.rotation;
  AnimatorControllerBuilder builder("pose");
  builder.AddState("A", MakeClip("a", 1, false, {}, {slide, {"leg", {{0, {1, 1, 1}}}, {}, {}}}));
  animator->controller = builder.Build();
  Frames(5);
  EXPECT_NEAR(arm->transform().localPosition().x, 0.5f, 1e-4);
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 45, 1e-2);
  EXPECT_EQ(arm->transform().localScale(), Vector3(2));  // no scale keys: rest scale kept
  EXPECT_EQ(outside->transform().localPosition(), Vector3(5));
  Frames(10);  // a clip that does not loop holds its end
  EXPECT_NEAR(arm->transform().localPosition().x, 1.0f, 1e-4);
  EXPECT_TRUE(
      log.Contains("Animator on \"rig\": node \"leg\" of clip \"a\" not found under \"root\""));
  // The missing "leg" is reported once, not on each of the 15 frames.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Still has no tracks, so the arm fades to its rest position, x = 0, from the 1 that Reach holds
// it at. The frame that takes the transition shows weight 0; two more steps make 0.2 of 0.4 s,
// hence 0.5, and another two finish the fade.
TEST_F(AnimatorTest, ACrossFadeBlendsAndUnkeyedNodesReturnToTheirRest) {
  AnimatorControllerBuilder builder("fade");
  builder.AddParameter("go", Type::Bool);
  builder.AddState("Reach", MakeClip("reach", 1, true, {}, {ArmSlide(1, 1, 1)}));
  builder.AddState("Still", MakeClip("still", 1, true));
  builder.AddTransition("Reach", "Still").When("go", Mode::If).Duration(0.4f);
  animator->controller = builder.Build();
  Frames(2);
  EXPECT_NEAR(arm->transform().localPosition().x, 1, 1e-5);
  animator->SetBool("go", true);
  Frames(1);  // the transition is taken: the fade starts from the pose shown
  EXPECT_NEAR(arm->transform().localPosition().x, 1, 1e-5);
  Frames(2);
  EXPECT_NEAR(arm->transform().localPosition().x, 0.5f, 1e-4);
  Frames(2);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_NEAR(arm->transform().localPosition().x, 0, 1e-5);
}

// Without a "root" there is nothing to pose, but time still runs: 12 frames make 1.2 s and pass
// the event at 0.15 and at 1.15. The warning comes once for the rig, not per frame.
TEST_F(AnimatorTest, ARigWithoutRootStillRunsItsStatesAndEvents) {
  GameObject* bare = GameObject::Create("bare");
  std::vector<std::string> got;
  bare->AddComponent<EventRecorder>(got);
  auto* a = bare->AddComponent<Animator>();
  AnimatorControllerBuilder builder("bare");
  builder.AddState("A", MakeClip("a", 1, true, {{0.15f, "e"}}, {ArmSlide(1, 0, 1)}));
  a->controller = builder.Build();
  Frames(12);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Animator on \"bare\": no child named \"root\""));
}

TEST_F(AnimatorTest, WrongParametersAndControllerMistakesAreLoggedNotFatal) {
  AnimatorControllerBuilder builder("mistakes");
  builder.AddParameter("n", Type::Int);
  builder.AddParameter("n", Type::Float);
  builder.AddState("A", nullptr);
  builder.AddState("B", MakeClip("b", 1, true));
  builder.AddTransition("A", "Nowhere");
  builder.AddTransition("A", "B").When("missing", Mode::If);
  animator->controller = builder.Build();
  EXPECT_TRUE(log.Contains("parameter \"n\" added twice"));
  EXPECT_TRUE(log.Contains("transition \"A\" -> \"Nowhere\" names a missing state"));
  EXPECT_TRUE(log.Contains("tests the missing parameter \"missing\"; it never fires"));

  // The message calls "n" an int, so the first of the two declarations is the one that holds.
  animator->SetFloat("n", 1);
  EXPECT_TRUE(log.Contains("SetFloat(\"n\"): the parameter is a int"));
  for (int i = 0; i < 3; ++i) animator->SetBool("ghost", true);
  EXPECT_FALSE(animator->GetBool("ghost"));
  int told = 0;  // once, however often a unit sets it
  for (const auto& line : log.Lines())
    told += line.text.find("SetBool(\"ghost\")") != std::string::npos;
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(log.Contains("SetBool(\"ghost\"): controller \"mistakes\" has no such parameter"));
  Frames(5);
  // A state without a clip can still be current, and neither faulty transition leads out of it.
  EXPECT_EQ(animator->CurrentStateName(), "A");

  animator->controller = nullptr;  // dropped at run time: the rig just stands
  Frames(2);
  EXPECT_EQ(animator->CurrentStateName(), "");
}

// Both rounds build their world in the same storage, so a registration remembered by address alone
// would make the second world look registered before it has an animator. The controller is built
// once, outside both worlds, and shared by them.
TEST(AnimationSystemTest, RegistersLazilyOncePerWorldAndAgainInANewWorldAtTheSameAddress) {
  alignas(World) unsigned char storage[sizeof(World)];
  AnimatorControllerBuilder builder("slide");
  builder.AddState("A", MakeClip("a", 1, false, {}, {ArmSlide(1, 0, 1)}));
  const AnimatorControllerPtr controller = builder.Build();
  for (int round = 0; round < 2; ++round) {
    World* world = new (storage) World();
    EXPECT_FALSE(AnimationSystem::IsRegistered(*world));
    GameObject* rig = GameObject::Create("rig");
    GameObject* arm = GameObject::Create("arm", GameObject::Create("root", rig));
    // Two animators must not register the system twice: each would then advance 0.2 s per frame,
    // and the arm would stand at 1 after five frames instead of 0.5.
    rig->AddComponent<Animator>()->controller = controller;
    rig->AddComponent<Animator>()->controller = controller;
    // Adding an animator is what registers the system; no frame has run yet.
    EXPECT_TRUE(AnimationSystem::IsRegistered(*world));
    for (int i = 0; i < 5; ++i) world->Frame(0.1);
    EXPECT_NEAR(arm->transform().localPosition().x, 0.5f, 1e-4) << "round " << round;
    // The world was built in a raw buffer, so its destructor has to be called by hand before the
    // next round reuses the storage.
    world->~World();
    EXPECT_FALSE(AnimationSystem::IsRegistered(*world));
  }
}

}  // namespace
}  // namespace engine::testing
