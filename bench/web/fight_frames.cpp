// The browser's frame figure: a 20-against-20 fight, drawn as the game draws it, 240 frames after
// 30 frames of the level set-up; each frame's own time (logic, drawing, the hand-over to WebGL) is
// written to the console as one line, "fight frames [ms, ...]", for scripts/test-web to read
// beside a bare clear loop on the same canvas. Built only for the browser (cmake/WebGame.cmake).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "battle/monster.h"
#include "bench/fight_board.h"
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/window.h"
#include "engine/render/display.h"
#include "engine/render/scene_renderer.h"
#include "flow/game_manager.h"
#include "scene/game_scene.h"

namespace {

constexpr int SET_UP_FRAMES = 30;
constexpr int FIGHT_FRAMES = 240;
constexpr double FRAME_SECONDS = 1.0 / 60;

// The shared fight board, then the fight.
void FillBoardAndFight() {
  FillBoardForTheFight();
  GameManager::I()->StartFight();
}

struct Bench {
  std::unique_ptr<engine::Display> display;
  std::unique_ptr<engine::World> world;
  std::vector<double> ms;
  int frame = 0;

  bool Frame() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    world->Frame(FRAME_SECONDS);
    const engine::Camera* camera = engine::Camera::main();
    if (camera) engine::SceneRenderer::Render(display->renderer(), display->target(), *camera);
    display->ui().Draw(display->renderer(), display->target(), camera);
    display->renderer().Present(display->target(), display->window().DrawableSize());
    display->window().SwapBuffers();
    if (frame >= SET_UP_FRAMES) {
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (++frame == SET_UP_FRAMES) FillBoardAndFight();
    return frame < SET_UP_FRAMES + FIGHT_FRAMES;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The page passes its own origin's time source: without it the fight's start asks the
  // desktop's default server, which a page may not read and an offline machine cannot reach.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--time-server") GameManager::timeServerOverride = argv[i + 1];
  }
  const std::filesystem::path data = "/mergeforge-fight";
  engine::Platform::SetDataPath(data);
  std::string error;
  const engine::Vector2Int size{540, 960};
  auto window = engine::Window::Create({"MergeForge fight", size.x, size.y}, &error);
  auto display =
      window ? engine::Display::Open(std::move(window), engine::Renderer::SuitedSettings(), &error)
             : nullptr;
  if (!display) {
    engine::Log::Error("fight frames: no drawing: {}", error);
    return 1;
  }
  const engine::Vector2Int drawn = display->window().DrawableSize();
  engine::Screen::SetSize(drawn.x, drawn.y);
  display->target().Resize(drawn);
  // On the heap: the browser's loop outlives this call's stack.
  auto* bench = new Bench{std::move(display), std::make_unique<engine::World>(), {}, 0};
  GameSceneOptions options;
  options.services.adsProvider = "none";
  options.services.dataDir = data;
  GameScene::Build(options);
  return engine::FrameLoop::Run(
      [bench] { return bench->Frame(); },
      [bench] {
        engine::Platform::ShowOnConsole(
            fmt::format("fight frames {}x{} [{:.2f}]", bench->display->target().Size().x,
                        bench->display->target().Size().y, fmt::join(bench->ms, ", ")));
        engine::Log::Info("fight frames: {} units left", Monster::All().size());
        return 0;
      });
}
