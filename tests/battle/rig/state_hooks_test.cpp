/*
 * Runs state hooks on real animators in a real world and reads back the parameters they write.
 * State machines come from the builder or from JSON text; Make hangs each on an animator of its
 * own, and Frames advances all of them together. Between frames a test changes parameters by hand,
 * so that a later value can be traced to a hook and not to the starting state.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/bool_operator1.h"
#include "battle/bool_operator2.h"
#include "battle/hero_animator.h"
#include "battle/reset_timer.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller_builder.h"
#include "engine/anim/animator_controller_loader.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace {

using engine::AnimatorConditionMode;
using engine::AnimatorParameterType;

class StateHooksTest : public ::testing::Test {
 protected:
  // Each frame is 0.1 s, so three frames put 0.3 on a timer. Timers add up floats, hence the
  // tolerance wherever a running sum is compared.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(0.1);
  }
  engine::Animator* Make(engine::AnimatorControllerPtr controller) {
    auto* a = engine::GameObject::Create("rig")->AddComponent<engine::Animator>();
    a->controller = std::move(controller);
    return a;
  }

  // Declared before the world, so it is built first and destroyed last and also hears what the
  // world logs while it goes up or down.
  engine::LogCapture log;
  engine::World world;
};

// "Timed" counts its visits in "t"; "away" sends it to "Rest" and back.
engine::AnimatorControllerPtr TimerMachine() {
  engine::AnimatorControllerBuilder b("timer");
  b.AddParameter("t", AnimatorParameterType::Float);
  b.AddParameter("away", AnimatorParameterType::Bool);
  b.AddState("Timed", nullptr).AddBehaviour<ResetTimer>("t");
  b.AddState("Rest", nullptr);
  // The two transitions test one bool in opposite modes, so at any moment only one of them can
  // fire and the machine does not bounce between its states.
  b.AddTransition("Timed", "Rest").When("away", AnimatorConditionMode::If);
  b.AddTransition("Rest", "Timed").When("away", AnimatorConditionMode::IfNot);
  return b.Build();
}

TEST_F(StateHooksTest, ResetTimerReadsZeroOnLeavingAndCountsFromZeroOnTheNextVisit) {
  engine::Animator* a = Make(TimerMachine());
  Frames(3);
  // The very first frame already ticks the starting state: three frames give 0.3, not 0.2.
  EXPECT_NEAR(a->GetFloat("t"), 0.3f, 1e-5);
  a->SetBool("away", true);
  Frames(1);
  EXPECT_EQ(a->CurrentStateName(), "Rest");
  // Compared exactly, unlike the sums: leaving must write a plain zero, and "Rest" has no hook
  // that could change it afterwards.
  EXPECT_EQ(a->GetFloat("t"), 0.0f);
  Frames(2);
  EXPECT_EQ(a->GetFloat("t"), 0.0f);
  a->SetBool("away", false);
  Frames(1);  // back in "Timed": its first tick
  EXPECT_NEAR(a->GetFloat("t"), 0.1f, 1e-5);
  Frames(1);
  EXPECT_NEAR(a->GetFloat("t"), 0.2f, 1e-5);

  // Each animator counts on its own instance of the hook.
  engine::Animator* b = Make(TimerMachine());
  // One frame moves both machines: b goes from 0 to 0.1 while a goes on from 0.2 to 0.3.
  Frames(1);
  EXPECT_NEAR(b->GetFloat("t"), 0.1f, 1e-5);
  EXPECT_NEAR(a->GetFloat("t"), 0.3f, 1e-5);
}

TEST_F(StateHooksTest, BoolOperatorsHoldTheirBoolAndTheFirstSpendsComboAndRoll) {
  engine::AnimatorControllerBuilder b("bools");
  b.AddParameter("busy", AnimatorParameterType::Bool);
  // Starts true, so the false read after entering "Guard" can only come from the hook.
  b.AddParameter("free", AnimatorParameterType::Bool, 1);
  b.AddParameter("combo", AnimatorParameterType::Trigger);
  b.AddParameter("roll", AnimatorParameterType::Trigger);
  b.AddState("Idle", nullptr);
  b.AddState("Swing", nullptr).AddBehaviour<BoolOperator1>("busy", true);
  b.AddState("Guard", nullptr).AddBehaviour<BoolOperator2>("free", true);
  engine::Animator* a = Make(b.Build());
  // Settles in "Idle", which has no hook, before any state under test is entered.
  Frames(1);

  a->Play("Swing");
  EXPECT_FALSE(a->GetBool("busy"));  // nothing on entering
  a->SetTrigger("combo");
  a->SetTrigger("roll");
  Frames(1);
  EXPECT_TRUE(a->GetBool("busy"));
  // Undone by hand: had the hook written only once, the bool would stay false after the next
  // frame.
  a->SetBool("busy", false);
  Frames(1);
  EXPECT_TRUE(a->GetBool("busy"));  // held every tick

  a->Play("Guard");
  EXPECT_FALSE(a->GetBool("free"));  // on entering: not status
  // Again set against the hook, which with status true drives its bool to false, the reverse of
  // BoolOperator1.
  a->SetBool("free", true);
  Frames(1);
  EXPECT_FALSE(a->GetBool("free"));

  // The triggers were spent by BoolOperator1's ticks: a transition on them no longer fires.
  engine::AnimatorControllerBuilder c("spent");
  c.AddParameter("busy", AnimatorParameterType::Bool);
  c.AddParameter("combo", AnimatorParameterType::Trigger);
  // The exit time is measured on a clip, so this state needs one: with a length of 1 s, exit time
  // 2 falls 2 s in.
  auto swing = std::make_shared<engine::AnimationClip>();
  swing->name = "swing";
  swing->length = 1;
  swing->loop = true;
  c.AddState("Swing", swing).AddBehaviour<BoolOperator1>("busy", true);
  c.AddState("Combo", nullptr);
  // The exit time keeps the transition shut while the hook ticks. Without it the trigger could
  // fire the transition before the hook had spent it.
  c.AddTransition("Swing", "Combo").When("combo", AnimatorConditionMode::If).ExitTime(2);
  engine::Animator* d = Make(c.Build());
  Frames(1);
  d->SetTrigger("combo");
  // With the frame before, 2.6 s have run.
  Frames(25);  // past the exit time: the trigger is long gone
  EXPECT_EQ(d->CurrentStateName(), "Swing");
  // A machine without "roll" is fine: no warning every tick.
  EXPECT_FALSE(log.Contains("\"roll\""));
}

TEST_F(StateHooksTest, StateMachineFilesNameTheHooks) {
  // The JSON names its hooks by type, so they are registered before it is read.
  HeroAnimator::RegisterStateHooks();
  // The last behaviour lacks its timerName. It must cost only itself: the controller still loads
  // and the three hooks before it work.
  const auto controller = engine::AnimatorControllerLoader::FromJson(nlohmann::json::parse(R"({
        "name": "filed",
        "parameters": [{"name": "t", "type": "float"}, {"name": "b1", "type": "bool"},
                       {"name": "b2", "type": "bool"}],
        "states": [{"name": "A", "behaviours": [
                      {"type": "ResetTimer", "timerName": "t"},
                      {"type": "BoolOperator1", "boolName": "b1", "status": true},
                      {"type": "BoolOperator2", "boolName": "b2", "status": true},
                      {"type": "ResetTimer"}]}]
      })"),
                                                                     engine::AnimationClipLibrary(),
                                                                     "filed.controller.json");
  ASSERT_TRUE(controller);
  EXPECT_TRUE(log.Contains("state hook \"ResetTimer\" has bad fields"));
  engine::Animator* a = Make(controller);
  // The file gives "b2" no starting value, so it is raised here to make the false below the work
  // of the hook.
  a->SetBool("b2", true);
  Frames(2);
  EXPECT_NEAR(a->GetFloat("t"), 0.2f, 1e-5);
  EXPECT_TRUE(a->GetBool("b1"));
  EXPECT_FALSE(a->GetBool("b2"));
}

}  // namespace
