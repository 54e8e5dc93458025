// The whole frame of the windowed game (logic, the 3D pass with effects, the HUD, the present and
// the swap) during a 20-against-20 fight, side by side with a bare SDL2 + OpenGL ES 3.0 window that
// only clears and swaps, at 540 x 960 and 1080 x 1920 with no frame cap. Needs a GL context:
//   SDL_VIDEODRIVER=offscreen build/bench/mergeforge_bench --benchmark_filter=Desktop
// Counters: p50, p95 and max of the frame in milliseconds.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "battle/monster.h"
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/platform.h"
#include "engine/platform/window.h"
#include "engine/render/gl.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/ui_renderer.h"
#include "flow/game_manager.h"
#include "scene/game_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

// The CPU time of every thread of the process: a software GPU spreads its work over threads of
// its own, which the benchmark's own CPU column (this thread only) does not see.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void ReportFrames(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  // Which frames ran long, before the sort loses their order: a first-use stall shows as the
  // first frame, a steady cost as many.
  state.counters["frames_over_33ms"] =
      static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 33.0; }));
  state.counters["longest_frame_index"] =
      static_cast<double>(std::max_element(ms.begin(), ms.end()) - ms.begin());
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["max_ms"] = ms.back();
}

std::unique_ptr<engine::Window> OpenWindow(int width, int height) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return engine::Window::Create({"bench", width, height, false, true, false});
}

void BM_DesktopBareClearAndSwap(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto window = OpenWindow(width, height);
  if (!window) {
    state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen)");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.2f, 0.3f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->SwapBuffers();
    glFinish();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  ReportFrames(state, ms);
}
BENCHMARK(BM_DesktopBareClearAndSwap)->Args({540, 960})->Args({1080, 1920})->Iterations(300);

// Fills both halves of the board, 20 a side, of mixed kinds and levels, and starts the fight.
void FillBoardAndFight() {
  GameManager* game = GameManager::I();
  int n = 0;
  for (int z = 0; z < 8; ++z) {
    for (int x = -2; x <= 2; ++x, ++n) {
      MonsterType type =
          (z == 0 || z == 7 || n % 3 == 0) ? MonsterType::Ranged : MonsterType::Melee;
      game->SpawnMonster(type, {x, z}, 3 + n % 5, z >= 4);
    }
  }
  game->StartFight();
}

void BM_DesktopGameFrameFight20v20(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto window = OpenWindow(width, height);
  // The picture the game picks for this context.
  const engine::Renderer::PictureSettings picture =
      window ? engine::Renderer::SuitedSettings() : engine::Renderer::PictureSettings{};
  auto renderer = window ? engine::Renderer::Create(nullptr, picture) : nullptr;
  auto ui = renderer ? engine::UiRenderer::Create() : nullptr;
  auto target = ui ? engine::RenderTarget::Create({width, height}, picture.samples) : nullptr;
  if (!target) {
    state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen)");
    return;
  }
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("mf_bench_" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  engine::Platform::SetDataPath(data);
  engine::Screen::SetSize(width, height);
  std::vector<double> ms;
  {
    engine::World world;
    engine::SceneRenderer::SetShared(renderer.get());
    GameSceneOptions options;
    options.services.adsProvider = "none";
    options.services.dataDir = data;
    GameScene::Build(options);
    auto drawFrame = [&] {
      const engine::Camera* camera = engine::Camera::main();
      if (camera) engine::SceneRenderer::Render(*renderer, *target, *camera);
      ui->Draw(*renderer, *target, camera);
      renderer->Present(*target, window->DrawableSize());
      window->SwapBuffers();
    };
    // The level set-up, drawn as the game draws it: the first pictures build the driver's programs.
    for (int i = 0; i < 30; ++i) {
      world.Frame(1.0 / 60);
      drawFrame();
    }
    FillBoardAndFight();
    const double cpuBefore = ProcessCpuMs();
    // Where the frame goes, median of each step. A software GPU queues the drawing and fills the
    // pixels when the frame is flushed, so that work shows under "present".
    std::vector<double> logic, scene, hud, present;
    auto since = [](Clock::time_point t) {
      return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    for (auto _ : state) {
      Clock::time_point start = Clock::now();
      world.Frame(1.0 / 60);
      logic.push_back(since(start));
      Clock::time_point step = Clock::now();
      const engine::Camera* camera = engine::Camera::main();
      if (camera) engine::SceneRenderer::Render(*renderer, *target, *camera);
      scene.push_back(since(step));
      step = Clock::now();
      ui->Draw(*renderer, *target, camera);
      hud.push_back(since(step));
      step = Clock::now();
      renderer->Present(*target, window->DrawableSize());
      window->SwapBuffers();
      glFinish();
      present.push_back(since(step));
      ms.push_back(since(start));
    }
    auto median = [](std::vector<double> v) {
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v.empty() ? 0.0 : v[v.size() / 2];
    };
    // MF_BENCH_PICTURE=folder keeps the last frame of each size, to see what was measured.
    if (const char* folder = std::getenv("MF_BENCH_PICTURE")) {
      engine::SdlPng::Write(
          std::filesystem::path(folder) / fmt::format("fight_{}x{}.png", width, height),
          target->ReadPixels());
    }
    state.counters["logic_ms"] = median(logic);
    state.counters["scene_ms"] = median(scene);
    state.counters["hud_ms"] = median(hud);
    state.counters["present_ms"] = median(present);
    state.counters["process_cpu_ms"] =
        (ProcessCpuMs() - cpuBefore) / static_cast<double>(std::max<std::size_t>(ms.size(), 1));
    state.counters["units_left"] = static_cast<double>(Monster::All().size());
    const engine::Renderer::FrameStats& drawn = renderer->LastFrame();
    state.counters["draws"] = static_cast<double>(drawn.drawCalls);
    state.counters["triangles"] = static_cast<double>(drawn.triangles);
    state.counters["shadow_triangles"] = static_cast<double>(drawn.shadowTriangles);
    engine::SceneRenderer::SetShared(nullptr);
  }
  ReportFrames(state, ms);
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_DesktopGameFrameFight20v20)->Args({540, 960})->Args({1080, 1920})->Iterations(240);

}  // namespace
