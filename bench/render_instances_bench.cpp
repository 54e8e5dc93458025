// What a software GPU charges per drawn copy against per triangle: the same number of triangles
// drawn as many small instances or as few large ones. Needs a GL context:
//   SDL_VIDEODRIVER=offscreen build/bench/mergeforge_bench --benchmark_filter=RenderInstances
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/platform/window.h"
#include "engine/render/gl.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"

namespace {

// range(0): segments of the sphere (triangles grow with its square); range(1): copies.
void BM_RenderInstances(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto window = engine::Window::Create({"bench", 540, 960, false, true, false});
  auto renderer = window ? engine::Renderer::Create() : nullptr;
  auto target = renderer ? engine::RenderTarget::Create({540, 960}, 1) : nullptr;
  if (!target) {
    state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen)");
    return;
  }
  const int segments = static_cast<int>(state.range(0));
  const int copies = static_cast<int>(state.range(1));
  engine::MeshPtr sphere = engine::MeshFactory::Sphere(0.5f, segments, segments / 2 + 1);
  std::vector<engine::DrawItem> items;
  for (int i = 0; i < copies; ++i) {
    // Small balls spread over the view, each a few pixels wide.
    engine::Matrix4x4 model = glm::translate(
        engine::Matrix4x4(1.0f),
        engine::Vector3(-2.0f + 4.0f * static_cast<float>(i % 50) / 50.0f,
                        -3.5f + 7.0f * static_cast<float>(i / 50 % 50) / 50.0f, -10.0f));
    items.push_back({sphere.get(), glm::scale(model, engine::Vector3(0.1f)), {1, 1, 1, 1}});
  }
  engine::RenderView view;
  view.projection = glm::perspective(glm::radians(40.0f), 540.0f / 960.0f, 0.1f, 100.0f);
  engine::RenderEnvironment environment;
  environment.shadowStrength = 0.0f;
  // No stand-ins and no culling: every copy is drawn whole.
  renderer->SetPicture({1, 1000.0f, false, false});
  for (auto _ : state) {
    renderer->Draw(*target, view, environment, items);
    glFinish();
  }
  state.counters["triangles"] = static_cast<double>(renderer->LastFrame().triangles);
  state.counters["ns_per_triangle"] = benchmark::Counter(
      static_cast<double>(renderer->LastFrame().triangles),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderInstances)
    ->Args({4, 2000})
    ->Args({8, 1000})
    ->Args({16, 250})
    ->Args({40, 40})
    ->Unit(benchmark::kMillisecond);

}  // namespace
