/*
 * Schedules delayed and repeating actions on a host component and checks when they run. The
 * fixture owns a world that is stepped by hand in frames of 0.1 seconds, and Note builds actions
 * that append their name and the real time to a shared event list. A table covers single calls
 * under different time scales and host states; the separate tests change something midway, such as
 * the scale, the handle or the host. Expected times are real seconds even where the delay itself
 * is scaled.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "framework/extension_methods.h"

namespace Kandor {
namespace {

using engine::Time;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// An empty component, there because the timed calls need a component to run on.
struct Host : engine::Component {};

class TimedActionTest : public ::testing::Test {
 public:  // the case table drives the fixture from outside
  void SetUp() override {
    object = engine::GameObject::Create("host");
    host = object->AddComponent<Host>();
  }
  // Records "<name>@<real seconds>" each time the returned action runs.
  ExtensionMethods::Action Note(const char* name) {
    // The action keeps the fixture and the name as plain pointers, so it must not outlive the
    // fixture, and callers pass string literals.
    return [this, name] {
      events.push_back(fmt::format("{}@{:.1f}", name, Time::realtimeAsDouble()));
    };
  }
  // Adding 0.5 rounds to the nearest frame count, since the cast alone would cut a product just
  // under a whole number: 0.5 seconds gives 5.5, hence 5 frames.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) world.Frame(0.1);
  }

  // Declared before the world and so destroyed after it: an action still held by the world never
  // outlives the list it writes to.
  std::vector<std::string> events;
  engine::World world;
  engine::GameObject* object = nullptr;
  Host* host = nullptr;
};

// One row of the table: the conditions set before the call, the call itself and what it must leave
// behind.
struct Case {
  const char* name;
  float timeScale;
  bool hostActive;
  std::function<std::optional<DisposableFrameTask>(TimedActionTest&)> call;
  // Whether the call returns a handle, which is not the same as whether something ran. A zero
  // delay runs at once and returns none, while a count of zero completes inside the call and still
  // returns one.
  bool handle;
  std::vector<std::string> expected;  // over 6 real seconds
};

// GoogleTest finds this by its name and prints the case name in failures instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

using EM = ExtensionMethods;
using T = TimedActionTest;

// At half scale a delay of 2 takes 4 real seconds, or 2 when real time is asked for. Running from
// the start moves the whole series forward but keeps the count: three runs with period 1 fall at
// 0, 1 and 2 instead of 1, 2 and 3. The completion callback follows the last run at the same time
// stamp.
const Case CASES[] = {
    {"DelayZeroRunsAtOnce",
     1,
     true,
     [](T& t) { return EM::Delay(*t.host, 0, t.Note("a")); },
     false,
     {"a@0.0"}},
    {"DelayNegative", 1, true, [](T& t) { return EM::Delay(*t.host, -1, t.Note("a")); }, false, {}},
    {"DelayWithoutAction", 1, true, [](T& t) { return EM::Delay(*t.host, 1, nullptr); }, false, {}},
    {"DelayOnInactiveHost",
     1,
     false,
     [](T& t) { return EM::Delay(*t.host, 1, t.Note("a")); },
     false,
     {}},
    {"DelayAtHalfScale",
     0.5f,
     true,
     [](T& t) { return EM::Delay(*t.host, 2, t.Note("a")); },
     true,
     {"a@4.0"}},
    {"DelayRealTimeAtHalfScale",
     0.5f,
     true,
     [](T& t) { return EM::Delay(*t.host, 2, t.Note("a"), true); },
     true,
     {"a@2.0"}},
    {"DelayAtZeroScale",
     0,
     true,
     [](T& t) { return EM::Delay(*t.host, 2, t.Note("a")); },
     true,
     {}},
    {"EveryThreeTimes",
     1,
     true,
     [](T& t) { return EM::DoActionEveryTime(*t.host, 1, 3, t.Note("a"), t.Note("c")); },
     true,
     {"a@1.0", "a@2.0", "a@3.0", "c@3.0"}},
    {"EveryThreeTimesFromStart",
     1,
     true,
     [](T& t) { return EM::DoActionEveryTime(*t.host, 1, 3, t.Note("a"), t.Note("c"), true); },
     true,
     {"a@0.0", "a@1.0", "a@2.0", "c@2.0"}},
    {"EveryZeroSecondsRunsAllAtOnce",
     1,
     true,
     [](T& t) { return EM::DoActionEveryTime(*t.host, 0, 2, t.Note("a"), t.Note("c")); },
     false,
     {"a@0.0", "a@0.0", "c@0.0"}},
    {"EveryZeroSecondsWithoutEnd",
     1,
     true,
     [](T& t) { return EM::DoActionEveryTime(*t.host, 0, t.Note("a")); },
     false,
     {}},
    {"CountZeroCompletesInsideTheCall",
     1,
     true,
     [](T& t) { return EM::DoActionEveryTime(*t.host, 1, 0, t.Note("a"), t.Note("c")); },
     true,
     {"c@0.0"}},
    {"NegativePeriod",
     1,
     true,
     [](T& t) { return EM::DoActionEveryTime(*t.host, -1, 3, t.Note("a"), t.Note("c")); },
     false,
     {}},
    {"WithoutEndNeverCompletes",
     1,
     true,
     [](T& t) { return EM::DoActionEveryTime(*t.host, 2, t.Note("a"), t.Note("c")); },
     true,
     {"a@2.0", "a@4.0", "a@6.0"}},
    {"CountOnlyFormRealTime",
     0,
     true,
     [](T& t) { return EM::DoActionEveryTime(*t.host, 2.5f, 2, t.Note("a"), false, true); },
     true,
     {"a@2.5", "a@5.0"}},
    {"EveryOnInactiveHost",
     1,
     false,
     [](T& t) { return EM::DoActionEveryTime(*t.host, 0, 2, t.Note("a"), t.Note("c")); },
     false,
     {}},
};

class TimedActionCases : public TimedActionTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TimedActionCases, RunAtTheRightTimes) {
  const Case& c = GetParam();
  // Scale and host state are set before the call, because some cases are decided inside it: an
  // inactive host gets no handle and no run, even with a period of zero.
  Time::SetTimeScale(c.timeScale);
  object->SetActive(c.hostActive);
  const auto handle = c.call(*this);
  EXPECT_EQ(handle.has_value(), c.handle);
  Run(6);
  EXPECT_THAT(events, ElementsAreArray(c.expected));
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Framework, TimedActionCases, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimedActionTest, ScaledDelayWaitsUntilTheScaleRises) {
  Time::SetTimeScale(0);
  // The returned handle is dropped here and the action still runs, so only an explicit Dispose
  // cancels it.
  EM::Delay(*host, 1, Note("a"));
  Run(3);
  EXPECT_THAT(events, IsEmpty());
  Time::SetTimeScale(1);
  Run(1);
  EXPECT_THAT(events, ElementsAre("a@4.0"));
}

// The two delays finish within the first 2 seconds, so only the repeating action has anything left
// to cancel; without that it would add runs at 3, 4 and 5.
TEST_F(TimedActionTest, DisposingCancelsAndIsHarmlessTwiceOrAfterTheRun) {
  auto pending = EM::Delay(*host, 1, Note("pending"));
  auto done = EM::Delay(*host, 0.5f, Note("done"));
  auto repeating = EM::DoActionEveryTime(*host, 1, Note("r"));
  Run(2);
  pending->Dispose();  // already ran: nothing happens
  done->Dispose();
  repeating->Dispose();
  repeating->Dispose();
  Run(3);
  EXPECT_THAT(events, ElementsAre("done@0.5", "pending@1.0", "r@1.0", "r@2.0"));
}

TEST_F(TimedActionTest, DisposingBeforeTheRunMeansItNeverRuns) {
  auto pending = EM::Delay(*host, 1, Note("a"));
  Run(0.5);
  pending->Dispose();
  Run(2);
  EXPECT_THAT(events, IsEmpty());
  // A disposed handle still reports the host it was made for.
  EXPECT_EQ(pending->Target(), host);
}

// Lambdas without captures convert to bool as well as to an action; as a completion callback they
// must still be taken as the callback, not as the doOnStart flag.
TEST_F(TimedActionTest, CapturelessLambdaIsTakenAsTheCompletionCallback) {
  // Static, so that the lambdas can use it without a capture; it is reset because it outlives a
  // single run of the test.
  static int completions = 0;
  completions = 0;
  EM::DoActionEveryTime(*host, 1, 2, Note("a"), [] { ++completions; });
  EM::DoActionEveryTime(*host, 1, Note("b"), [] { ++completions; });
  Run(3);
  EXPECT_THAT(events, ElementsAre("a@1.0", "b@1.0", "a@2.0", "b@2.0", "b@3.0"));
  // Only the series of two reaches an end. The one without a count keeps running and never calls
  // its callback.
  EXPECT_EQ(completions, 1);
}

// The host is switched back on at once, yet neither the delay nor the series resumes, and the
// completion callback is not called for the series that was cut short.
TEST_F(TimedActionTest, DeactivatingTheHostStopsForGood) {
  EM::Delay(*host, 2, Note("delay"));
  EM::DoActionEveryTime(*host, 1, 5, Note("a"), Note("c"));
  Run(1);
  object->SetActive(false);
  object->SetActive(true);
  Run(5);
  EXPECT_THAT(events, ElementsAre("a@1.0"));
}

}  // namespace
}  // namespace Kandor
