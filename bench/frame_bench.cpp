// The cost of one frame of the loop under typical loads.
#include <benchmark/benchmark.h>

#include "engine/core/tween.h"
#include "engine/core/world.h"

namespace {

// Each benchmark fills a fresh world with this many idle components, endless coroutines or running
// tweens, then times single World::Frame calls, so dividing a result by 1000 approximates the cost
// per item.
constexpr int OBJECTS = 1000;

struct Idle : engine::Component {
  void Update() override {}
};

// Never finishes, so every timed frame resumes the full set of coroutines.
engine::Task Loop() {
  for (;;) co_await engine::NextFrame();
}

void BM_FrameIdleObjects(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < OBJECTS; ++i) engine::GameObject::Create("idle")->AddComponent<Idle>();
  // One untimed frame keeps any first-frame work on the new components out of the measurement.
  world.Frame(0.016);
  for (auto _ : state) world.Frame(0.016);
}
BENCHMARK(BM_FrameIdleObjects);

void BM_FrameRunningTasks(benchmark::State& state) {
  engine::World world;
  auto* host = engine::GameObject::Create("host")->AddComponent<Idle>();
  for (int i = 0; i < OBJECTS; ++i) host->StartCoroutine(Loop());
  for (auto _ : state) world.Frame(0.016);
}
BENCHMARK(BM_FrameRunningTasks);

void BM_FrameTweens(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < OBJECTS; ++i) {
    engine::GameObject* go = engine::GameObject::Create("moving");
    // Long enough that none ends while the benchmark runs.
    engine::Tween::Move(go->transform(), {1, 2, 3}, 1e9f);
  }
  for (auto _ : state) world.Frame(0.016);
}
BENCHMARK(BM_FrameTweens);

}  // namespace

// Defines main for the whole benchmark binary; a second one in another linked file would clash.
BENCHMARK_MAIN();
