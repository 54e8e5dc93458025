/*
 * Checks the helper functions mostly through tables of inputs and expected results, with borders,
 * negative values and extremes among them. The number, angle, vector and list helpers are called
 * directly and need no world. The last two tests create a world and step its frames by hand,
 * because waiting on tasks and destroying objects take effect over frames.
 */
#include "framework/utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace {

using Kandor::Utils;

TEST(UtilsTest, NumberToKMBKeepsFourDigitsAndComparesInSinglePrecision) {
  // Numbers stay in full below 10,000 and each further unit starts at 10,000 of the one before,
  // with the rest cut off: 15,999 gives 15K. The unit is chosen in single precision, where
  // 9,999,999,999 rounds up to 10,000,000,000; it is therefore shown in B, but the cut still
  // yields 9. The smallest 64-bit value matters because its magnitude does not fit the type, so
  // simply negating it would overflow.
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "0"},
      {999, "999"},
      {9'999, "9999"},
      {10'000, "10K"},
      {15'999, "15K"},
      {999'999, "999K"},
      {1'000'000, "1000K"},
      {9'999'999, "9999K"},
      {10'000'000, "10M"},
      {99'999'999, "99M"},
      {123'456'789, "123M"},
      {9'999'999'999, "9B"},
      {10'000'000'000, "10B"},
      {10'000'000'000'000, "10T"},
      {std::numeric_limits<std::int64_t>::max(), "9223372T"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372T"},
      {-9'999, "-9999"},
      {-25'000, "-25K"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(Utils::NumberToKMB(number), text) << number;
}

// The result lies from 0 up to but not including 360, so whole turns in either direction give 0,
// and -10 becomes 350.
TEST(UtilsTest, Clamp0360MapsIntoOneTurn) {
  const std::pair<float, float> cases[] = {
      {370, 10}, {-10, 350},       {360, 0},        {720, 0},   {-720, 0},
      {0, 0},    {359.5f, 359.5f}, {-359.5f, 0.5f}, {3610, 10},
  };
  for (const auto& [angle, clamped] : cases) {
    EXPECT_FLOAT_EQ(Utils::Clamp0360(angle), clamped) << angle;
  }
}

TEST(UtilsTest, RotateVector2TurnsCounterClockwise) {
  const struct {
    engine::Vector2 v;
    float degrees;
    engine::Vector2 expected;
  } cases[] = {
      {{1, 0}, 90, {0, 1}},          {{1, 0}, -90, {0, -1}}, {{0, 2}, 180, {0, -2}},
      {{1, 1}, 45, {0, 1.4142135f}}, {{3, 4}, 0, {3, 4}},    {{1, 0}, 450, {0, 1}},
  };
  for (const auto& c : cases) {
    const engine::Vector2 r = Utils::RotateVector2(c.v, c.degrees);
    // An absolute tolerance is needed because the sine and cosine of such angles are not exact in
    // floating point, and several expected coordinates are 0.
    EXPECT_NEAR(r.x, c.expected.x, 1e-5f) << c.degrees;
    EXPECT_NEAR(r.y, c.expected.y, 1e-5f) << c.degrees;
  }
}

// Being past the border on one axis is enough to count as outside; corners and edges do not.
TEST(UtilsTest, OutsideCountsTheBorderAsInside) {
  const engine::Vector2 bottomLeft{-1, -2}, topRight{3, 4};
  const std::pair<engine::Vector2, bool> cases[] = {
      {{0, 0}, false},     {{-1, -2}, false},  {{3, 4}, false},    {{3, -2}, false},
      {{-1.01f, 0}, true}, {{3.01f, 0}, true}, {{0, 4.01f}, true}, {{0, -2.01f}, true},
  };
  for (const auto& [point, outside] : cases) {
    EXPECT_EQ(Utils::Outside(point, bottomLeft, topRight), outside) << point.x << "," << point.y;
  }
}

TEST(UtilsTest, IsNullOrEmptyTakesAnAbsentListAsEmpty) {
  const std::vector<int> empty, one{1};
  // The list type is spelled out because it cannot be deduced from nullptr.
  EXPECT_TRUE(Utils::IsNullOrEmpty<std::vector<int>>(nullptr));
  EXPECT_TRUE(Utils::IsNullOrEmpty(&empty));
  EXPECT_FALSE(Utils::IsNullOrEmpty(&one));
}

TEST(UtilsTest, ResizeCutsOrPadsWithTheElement) {
  const std::vector<std::string> abc{"a", "b", "c"};
  const struct {
    std::int32_t size;
    std::vector<std::string> expected;
  } cases[] = {
      {5, {"a", "b", "c", "e", "e"}}, {1, {"a"}}, {3, {"a", "b", "c"}}, {0, {}}, {-4, {}},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh copy, as Resize changes the list in place. A negative size
    // empties it just as 0 does.
    std::vector<std::string> list = abc;
    Utils::Resize(list, c.size, std::string("e"));
    EXPECT_EQ(list, c.expected) << c.size;
  }
  std::vector<int> numbers{7};
  // Without a fill element the new places get the type's default value, here 0.
  Utils::Resize(numbers, 3);
  EXPECT_EQ(numbers, (std::vector<int>{7, 0, 0}));
  EXPECT_GE(numbers.capacity(), 3u);
}

class Host : public engine::Component {};

// The name is taken by value so that the coroutine keeps its own copy across frames; the trace is
// a reference and must outlive the task. With 0 frames the loop never suspends, so both lines are
// written in one go.
engine::Task Step(std::vector<std::string>& trace, std::string name, int frames) {
  trace.push_back(name + " started");
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  trace.push_back(name + " ended");
}

TEST(UtilsTest, WaitAllStartsEveryTaskAtOnceAndEndsAfterTheLast) {
  engine::World world;
  auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> trace;
  std::vector<engine::Task> tasks;
  tasks.push_back(Step(trace, "slow", 3));
  tasks.push_back(Step(trace, "quick", 1));
  tasks.push_back(Step(trace, "instant", 0));
  engine::Task all = Utils::WaitAll(*host, std::move(tasks));
  // No frame has run yet, so what is recorded here happened before WaitAll returned.
  EXPECT_EQ(trace, (std::vector<std::string>{"slow started", "quick started", "instant started",
                                             "instant ended"}));
  // The lambda captures nothing on purpose: captures would live in the temporary lambda object,
  // which is gone after this statement, while parameters are kept in the coroutine's own frame.
  host->StartCoroutine([](engine::Task inner, std::vector<std::string>& t) -> engine::Task {
    co_await std::move(inner);
    t.push_back("all ended");
  }(std::move(all), trace));
  // Five frames leave room beyond the three that the slowest task waits for.
  for (int i = 0; i < 5; ++i) world.Frame(1.0 / 60);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"slow started", "quick started", "instant started",
                                      "instant ended", "quick ended", "slow ended", "all ended"}));
}

TEST(UtilsTest, DestroyAllChildrenTakesOutTheDirectChildrenAtTheEndOfTheFrame) {
  engine::World world;
  auto* parent = engine::GameObject::Create("parent");
  auto* a = engine::GameObject::Create("a", parent);
  auto* b = engine::GameObject::Create("b", parent);
  // A Ref tests false once its object is destroyed, so it can be checked afterwards where a raw
  // pointer would dangle. The grandchild is included because it must go along with its parent b.
  const engine::Ref<engine::GameObject> refs[] = {a, b,
                                                  engine::GameObject::Create("grandchild", b)};
  const engine::Ref<engine::GameObject> kept = parent;

  Utils::DestroyAllChildren(parent->transform());
  world.Frame(1.0 / 60);

  for (const auto& ref : refs) EXPECT_FALSE(ref);
  // Stops the test if the parent is gone, since the next line reaches through the reference.
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->children().empty());
}

}  // namespace
