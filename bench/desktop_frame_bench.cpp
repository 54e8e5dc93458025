// The whole frame of the windowed game (logic, the 3D pass with effects, the HUD, the present and
// the swap) on the idle board and through a 20-against-20 fight from the press of Fight, side by
// side with a bare SDL2 + OpenGL ES 3.0 window that only clears and swaps, at 540 x 960 and
// 1080 x 1920 with no frame cap. Needs a GL context:
//   SDL_VIDEODRIVER=offscreen build/bench/mergeforge_bench --benchmark_filter=Desktop
// Counters: p50, p95 and max of the frame in milliseconds, and the CPU of all threads a frame.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "battle/monster.h"
#include "bench/fight_board.h"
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
#include "flow/ui_manager.h"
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
  const double cpuBefore = ProcessCpuMs();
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
  state.counters["process_cpu_ms"] =
      (ProcessCpuMs() - cpuBefore) / static_cast<double>(std::max<std::size_t>(ms.size(), 1));
  ReportFrames(state, ms);
}
BENCHMARK(BM_DesktopBareClearAndSwap)->Args({540, 960})->Args({1080, 1920})->Iterations(300);

// Fills the shared fight board and runs what the Fight button runs (the first level's tutorial
// hides the button itself): the camera swings to the fight pose and the fight starts.
void FillBoardAndPressFight() {
  FillBoardForTheFight();
  UIManager::I()->StartFight();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double Since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The windowed game as the host runs it: the window, the renderers and the picture the game picks
// for this context, the scene built into a fresh data folder, and the frame drawn step by step.
class GameWindow {
 public:
  GameWindow(int width, int height) : size_(width, height) {
    window_ = OpenWindow(width, height);
    const engine::Renderer::PictureSettings picture =
        window_ ? engine::Renderer::SuitedSettings() : engine::Renderer::PictureSettings{};
    renderer_ = window_ ? engine::Renderer::Create(nullptr, picture) : nullptr;
    ui_ = renderer_ ? engine::UiRenderer::Create() : nullptr;
    target_ = ui_ ? engine::RenderTarget::Create(size_, picture.samples) : nullptr;
    if (!target_) return;
    std::filesystem::remove_all(data_);
    engine::Platform::SetDataPath(data_);
    engine::Screen::SetSize(width, height);
    world_ = std::make_unique<engine::World>();
    engine::SceneRenderer::SetShared(renderer_.get());
    GameSceneOptions options;
    options.services.adsProvider = "none";
    options.services.dataDir = data_;
    GameScene::Build(options);
  }
  ~GameWindow() {
    engine::SceneRenderer::SetShared(nullptr);
    world_.reset();
    std::filesystem::remove_all(data_);
  }
  bool Ready() const { return world_ != nullptr; }
  engine::Renderer& renderer() { return *renderer_; }

  // One frame; the steps' times go into the given lists. A software GPU queues the drawing and
  // fills the pixels when the frame is flushed, so that work shows under "present".
  void Frame(std::vector<double>& logic, std::vector<double>& scene, std::vector<double>& hud,
             std::vector<double>& present) {
    const Clock::time_point start = Clock::now();
    Clock::time_point step = start;
    world_->Frame(1.0 / 60);
    logic.push_back(Since(step));
    step = Clock::now();
    const engine::Camera* camera = engine::Camera::main();
    if (camera) engine::SceneRenderer::Render(*renderer_, *target_, *camera);
    scene.push_back(Since(step));
    sceneHeights_.push_back(renderer_->LastFrame().sceneSize.y);
    step = Clock::now();
    ui_->Draw(*renderer_, *target_, camera);
    hud.push_back(Since(step));
    step = Clock::now();
    renderer_->Present(*target_, window_->DrawableSize());
    // Timed as the game's host times it for the scene's height: up to the swap.
    renderer_->TakeFrameTime(Since(start));
    window_->SwapBuffers();
    glFinish();
    present.push_back(Since(step));
  }
  void Frames(int count) {
    std::vector<double> a, b, c, d;
    for (int i = 0; i < count; ++i) Frame(a, b, c, d);
  }

  // Times the benchmark's frames and reports them with where they went.
  void Measure(benchmark::State& state, const char* pictureName) {
    std::vector<double> ms, logic, scene, hud, present;
    sceneHeights_.clear();
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
      Clock::time_point start = Clock::now();
      Frame(logic, scene, hud, present);
      ms.push_back(Since(start));
    }
    state.counters["process_cpu_ms"] =
        (ProcessCpuMs() - cpuBefore) / static_cast<double>(std::max<std::size_t>(ms.size(), 1));
    // MF_BENCH_PICTURE=folder keeps the last frame of each size, to see what was measured.
    if (const char* folder = std::getenv("MF_BENCH_PICTURE")) {
      engine::SdlPng::Write(std::filesystem::path(folder) /
                                fmt::format("{}_{}x{}.png", pictureName, size_.x, size_.y),
                            target_->ReadPixels());
    }
    state.counters["logic_ms"] = Median(logic);
    state.counters["scene_ms"] = Median(scene);
    state.counters["hud_ms"] = Median(hud);
    state.counters["present_ms"] = Median(present);
    // The height the 3D scene was drawn at (it adapts to the frame time on a CPU rasterizer).
    state.counters["scene_height_p50"] = Median(sceneHeights_);
    state.counters["scene_height_min"] =
        sceneHeights_.empty() ? 0.0 : *std::min_element(sceneHeights_.begin(), sceneHeights_.end());
    const engine::Renderer::FrameStats& drawn = renderer_->LastFrame();
    state.counters["draws"] = static_cast<double>(drawn.drawCalls);
    state.counters["triangles"] = static_cast<double>(drawn.triangles);
    state.counters["shadow_triangles"] = static_cast<double>(drawn.shadowTriangles);
    ReportFrames(state, ms);
  }

 private:
  engine::Vector2Int size_;
  std::vector<double> sceneHeights_;
  const std::filesystem::path data_ =
      std::filesystem::temp_directory_path() / ("mf_bench_" + std::to_string(getpid()));
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::UiRenderer> ui_;
  std::unique_ptr<engine::RenderTarget> target_;
  std::unique_ptr<engine::World> world_;
};

// The board of a new player's first level with nothing pressed: the rigs idle, the camera stands.
// Compare process_cpu_ms with the bare clear-and-swap's: 16.7 ms of CPU a frame is one core at 60
// frames a second.
void BM_DesktopIdleBoard(benchmark::State& state) {
  GameWindow game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!game.Ready()) {
    state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen)");
    return;
  }
  // The level set-up, drawn as the game draws it: the first pictures build the driver's programs.
  game.Frames(60);
  game.Measure(state, "idle");
}
BENCHMARK(BM_DesktopIdleBoard)->Args({540, 960})->Iterations(300);

void BM_DesktopGameFrameFight20v20(benchmark::State& state) {
  GameWindow game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!game.Ready()) {
    state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen)");
    return;
  }
  game.Frames(30);
  const std::size_t before = [&] {
    FillBoardAndPressFight();
    return Monster::All().size();
  }();
  // The measured frames begin at the press: the camera's swing, the first blows, the deaths and
  // their effects all fall inside them.
  game.Measure(state, "fight");
  state.counters["units_at_start"] = static_cast<double>(before);
  state.counters["units_left"] = static_cast<double>(Monster::All().size());
}
BENCHMARK(BM_DesktopGameFrameFight20v20)->Args({540, 960})->Args({1080, 1920})->Iterations(600);

}  // namespace
