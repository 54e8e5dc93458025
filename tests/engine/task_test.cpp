/*
 * Checks how tasks, which are coroutines started on a component, are resumed, stopped and ended by
 * the world's frames. A task runs its first step inside StartCoroutine, then waits until a later
 * frame finds its wait over. The tests therefore count steps or record a trace, advance the world
 * by fixed amounts of time and compare. Time scale, fixed ticks, nested tasks, the state of the
 * host object and exceptions are each varied to see which frame resumes a task, or that none does.
 */
#include <gmock/gmock.h>

#include <optional>

#include "engine/core/task_scheduler.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "tests/engine/world_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

struct Host : Component {};

class TaskTest : public WorldTest {
 protected:
  void SetUp() override {
    go = GameObject::Create("host");
    host = go->AddComponent<Host>();
  }
  // Frames of 0.1 s until the step counter reaches `target`; the frame count, or nothing.
  std::optional<int> FramesUntil(const int& steps, int target, int limit = 200) {
    for (int i = 1; i <= limit; ++i) {
      world.Frame(0.1);
      if (steps >= target) return i;
    }
    return std::nullopt;
  }

  GameObject* go = nullptr;
  Host* host = nullptr;
};

// The counter tells where the task stands: 1 while it waits, 2 once it has resumed. It is held by
// reference, so it must outlive the task's last step.
Task Wait(TaskWait wait, int& steps) {
  ++steps;
  WaitAwaiter awaiter{std::move(wait)};  // named: see the note on WaitUntil
  co_await awaiter;
  ++steps;
}

struct WaitCase {
  const char* name;
  TaskWait::Kind kind;
  double seconds;
  float timeScale;
  std::optional<int> frames;  // frames of 0.1 real seconds until the task resumes
};

// GoogleTest finds this by its name and argument type and prints the case's name in failures.
void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitKinds : public TaskTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitKinds, ResumeAfterTheRightNumberOfFrames) {
  const WaitCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  int steps = 0;
  host->StartCoroutine(Wait({c.kind, c.seconds, {}}, steps));
  EXPECT_EQ(steps, 1);  // the first step ran inside StartCoroutine
  // 100 frames are 10 real seconds, well past the slowest finite case of 20 frames, so nothing by
  // then counts as never.
  EXPECT_EQ(FramesUntil(steps, 2, 100), c.frames);
}

// At half speed a frame of 0.1 s brings 0.05 scaled seconds, so 1 s takes 20 frames, while real
// seconds still take 10. At scale zero neither scaled time nor fixed ticks advance. The final
// lambda turns the case name into part of the test's name, so names must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Engine, WaitKinds,
    ::testing::Values(
        WaitCase{"Scaled", TaskWait::Kind::ScaledSeconds, 1.0, 1.0f, 10},
        WaitCase{"ScaledAtHalfSpeed", TaskWait::Kind::ScaledSeconds, 1.0, 0.5f, 20},
        WaitCase{"ScaledAtZeroNever", TaskWait::Kind::ScaledSeconds, 1.0, 0.0f, std::nullopt},
        WaitCase{"ScaledZeroSecondsNextFrame", TaskWait::Kind::ScaledSeconds, 0.0, 1.0f, 1},
        WaitCase{"RealAtZeroScale", TaskWait::Kind::RealSeconds, 1.0, 0.0f, 10},
        WaitCase{"RealAtHalfSpeed", TaskWait::Kind::RealSeconds, 1.0, 0.5f, 10},
        WaitCase{"NextFrame", TaskWait::Kind::NextFrame, 0, 1.0f, 1},
        WaitCase{"NextFixedTick", TaskWait::Kind::NextFixedTick, 0, 1.0f, 1},
        WaitCase{"NextFixedTickAtZeroScaleNever", TaskWait::Kind::NextFixedTick, 0, 0.0f,
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskTest, ConditionWaitsAreCheckedEachFrameFromTheNext) {
  bool open = true;
  int untilSteps = 0, whileSteps = 0;
  host->StartCoroutine(Wait({TaskWait::Kind::Until, 0, [&] { return open; }}, untilSteps));
  // Both tasks read the same flag with opposite sense: true ends the Until wait and holds the
  // While wait, and false releases the latter.
  host->StartCoroutine(Wait({TaskWait::Kind::While, 0, [&] { return open; }}, whileSteps));
  EXPECT_EQ(untilSteps, 1);  // already true, yet it waits for the next frame
  world.Frame(0.1);
  EXPECT_EQ(untilSteps, 2);
  EXPECT_EQ(whileSteps, 1);
  open = false;
  world.Frame(0.1);
  EXPECT_EQ(whileSteps, 2);
}

TEST_F(TaskTest, FrameRunsItsPhasesInOrder) {
  go->AddComponent<Recorder>(journal, "r");
  world.AddSystem(World::Phase::FixedTickContacts, [&] { journal.push_back("contacts"); });
  world.AddSystem(World::Phase::Animation, [&] { journal.push_back("animation"); });
  // The coroutine reaches its captures through the lambda object, so the lambda needs a name that
  // lives until the task has finished.
  auto fixedWaiter = [&]() -> Task {
    co_await NextFixedTick();
    journal.push_back("fixed task");
  };
  auto frameWaiter = [&]() -> Task {
    co_await NextFrame();
    journal.push_back("frame task");
  };
  host->StartCoroutine(fixedWaiter());
  host->StartCoroutine(frameWaiter());
  Tween::Move(go->transform(), {1, 0, 0}, 0.01f).OnComplete([&] { journal.push_back("tween"); });
  GameObject* doomed = GameObject::Create("doomed");
  doomed->AddComponent<Recorder>(journal, "d");
  Destroy(doomed);  // from now on it neither starts nor updates
  // Drops what the setup recorded, leaving just the calls of the one frame below.
  journal.clear();
  // 0.02 s is exactly one fixed tick, and longer than the tween's 0.01 s, so each phase shows up
  // once. The doomed object is taken apart at the end of the frame.
  world.Frame(0.02);
  EXPECT_THAT(journal, ElementsAre("contacts", "fixed task", "r.Start", "r.Update", "frame task",
                                   "tween", "animation", "d.OnDisable", "d.OnDestroy"));
}

Task Inner(std::vector<std::string>& trace) {
  trace.push_back("inner start");
  co_await WaitForSeconds(0.5);
  trace.push_back("inner end");
}

Task Outer(std::vector<std::string>& trace) {
  trace.push_back("outer start");
  // The inner task runs up to its own wait right here, before the outer one gives control back.
  co_await Inner(trace);
  trace.push_back("outer resumed");
}

TEST_F(TaskTest, NestedTaskStartsAtOnceAndOuterResumesWhenItEnds) {
  std::vector<std::string>& trace = journal;
  TaskHandle h = host->StartCoroutine(Outer(trace));
  EXPECT_THAT(trace, ElementsAre("outer start", "inner start"));
  // Four frames make 0.4 s of the 0.5 s wait, so nothing new is traced; the fifth ends the inner
  // task and resumes the outer one within the same frame.
  Frames(4);
  EXPECT_EQ(trace.size(), 2u);
  world.Frame(0.1);
  EXPECT_THAT(trace, ElementsAre("outer start", "inner start", "inner end", "outer resumed"));
  EXPECT_FALSE(h.IsRunning());
}

// Counts 1 on starting and one more for each frame that resumes it, so n frames leave 1 + n.
Task Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame();
  }
}

TEST_F(TaskTest, StoppingByHandleStopsOnlyThatTask) {
  int a = 0, b = 0;
  TaskHandle ha = host->StartCoroutine(Forever(a));
  host->StartCoroutine(Forever(b));
  GameObject::Create("other")->AddComponent<Host>()->StopCoroutine(ha);  // not its task to stop
  world.Frame(0.1);
  host->StopCoroutine(ha);
  host->StopCoroutine(ha);  // stopping an ended task does nothing
  Frames(2);
  // The first task counted its start and one frame before the stop; the second counted its start
  // and all three frames.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 4);
  EXPECT_FALSE(ha.IsRunning());
}

TEST_F(TaskTest, DeactivationAndDestructionStopTasksForGood) {
  int ticks = 0;
  host->StartCoroutine(Forever(ticks));
  go->SetActive(false);
  go->SetActive(true);
  Frames(3);
  // Only the start was counted: switching the object back on does not revive a task that its
  // deactivation ended.
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(world.tasks().runningCount(), 0u);

  GameObject* other = GameObject::Create("other");
  int otherTicks = 0;
  other->AddComponent<Host>()->StartCoroutine(Forever(otherTicks));
  Destroy(other);
  Frames(3);
  EXPECT_EQ(otherTicks, 2);  // the frame of the Destroy still resumed it
  EXPECT_EQ(world.tasks().runningCount(), 0u);

  go->SetActive(false);
  EXPECT_FALSE(host->StartCoroutine(Forever(ticks)));  // an inactive host starts nothing
}

TEST_F(TaskTest, TaskThatStopsItsOwnHostEndsSafely) {
  int after = 0;
  auto task = [&]() -> Task {
    co_await NextFrame();
    // This stops the very task that is running, so its coroutine must stay alive until the step
    // reaches its next wait.
    host->StopAllCoroutines();
    ++after;  // the step still finishes; the task does not resume again
    co_await NextFrame();
    ++after;
  };
  host->StartCoroutine(task());
  Frames(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(world.tasks().runningCount(), 0u);
}

// Throws on the first resume rather than at the start, so the exception comes up inside a frame
// and not in the caller of StartCoroutine.
Task Throws(int& steps) {
  ++steps;
  co_await NextFrame();
  throw std::runtime_error("task went wrong");
}

Task CatchesInner(int& steps, bool& caught) {
  try {
    // The inner task's exception is thrown again at this point, where the outer task can catch it
    // like one from a plain call.
    co_await Throws(steps);
  } catch (const std::runtime_error&) {
    caught = true;
  }
}

TEST_F(TaskTest, ExceptionsEndTheTaskAreLoggedAndReachTheAwaitingTask) {
  int steps = 0, other = 0;
  host->StartCoroutine(Throws(steps));
  host->StartCoroutine(Forever(other));
  Frames(3);
  EXPECT_TRUE(log.Contains("task went wrong"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // Start plus three frames: the failure of one task did not keep the other from being resumed.
  EXPECT_EQ(other, 4);

  bool caught = false;
  host->StartCoroutine(CatchesInner(steps, caught));
  Frames(1);
  EXPECT_TRUE(caught);
  // Still the one error from before, since an exception caught by the awaiting task is not logged.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine::testing
