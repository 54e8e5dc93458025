#include "app/mergeforge/game_host.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include "app/mergeforge/frame_pacer.h"
#include "config/build_settings.h"
#include "engine/core/camera.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/platform/data_folder_lock.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_event_pump.h"
#include "engine/platform/sdl_png.h"
#include "engine/platform/window.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/ui_renderer.h"
#include "flow/game_manager.h"
#include "scene/game_scene.h"

namespace {

constexpr const char* LOG_FILE = "mergeforge.log";
constexpr const char* WINDOW_TITLE = "MergeForge";
constexpr engine::Color NO_CAMERA_COLOR{0.0f, 0.0f, 0.0f, 1.0f};

// A headless run has no window to close; an interrupt or terminate signal ends it cleanly.
std::atomic<bool> stopRequested{false};

void RequestStop(int) {
  stopRequested = true;
}

}  // namespace

GameHost::GameHost(LaunchOptions options) : options_(std::move(options)) {}

GameHost::~GameHost() = default;

int GameHost::Run() {
  engine::Platform::SetDataPath(options_.dataDir);
  // One writer a data folder: held until Run returns, and by the kernel only while we live.
  engine::DataFolderLock::Attempt folderLock = engine::DataFolderLock::TryTake(options_.dataDir);
  if (folderLock.outcome == engine::DataFolderLock::Outcome::Busy) {
    std::cerr << config::APP_NAME << ": " << folderLock.problem
              << "; a second game cannot share it\n";
    return EXIT_FAILURE_RUNTIME;
  }
  engine::Log::OpenFile(options_.dataDir, LOG_FILE);
  engine::Log::Info("{} {} starting; data folder {}", config::APP_NAME,
                    engine::Platform::AppVersion(), options_.dataDir.string());
  if (!folderLock.lock) engine::Log::Warning("{}; playing on unguarded", folderLock.problem);
  if (options_.seed) engine::Random::Seed(*options_.seed);
  int status = options_.headless ? RunHeadless() : RunWindowed();
  world_.reset();
  if (status == 0) engine::Log::Info("{} quit cleanly after {} frames", config::APP_NAME, frames_);
  return status;
}

void GameHost::BuildScene() {
  world_ = std::make_unique<engine::World>();
  engine::Time::SetTargetFrameRate(DEFAULT_FRAME_RATE);
  GameSceneOptions scene;
  if (!options_.ads.empty()) scene.services.adsProvider = options_.ads;
  if (options_.adsFailRate) scene.services.adsFailRate = *options_.adsFailRate;
  if (!options_.analyticsStatus.empty()) scene.services.analyticsStatus = options_.analyticsStatus;
  scene.services.dataDir = options_.dataDir;
  GameManager::timeServerOverride = options_.timeServer.value_or("");
  GameScene::Build(scene);
  if (options_.script) script_ = std::make_unique<ScriptRunner>(*options_.script);
}

bool GameHost::ScriptGoesOn() {
  if (!script_) return true;
  script_->BeforeFrame();
  switch (script_->outcome()) {
    case ScriptRunner::Outcome::Running:
      return true;
    case ScriptRunner::Outcome::Ended:
      // A windowed run goes on for the player once the script has played.
      if (options_.headless) return false;
      engine::Log::Info("script {} played to its end", options_.script->file.string());
      script_.reset();
      return true;
    case ScriptRunner::Outcome::Quit:
    case ScriptRunner::Outcome::Failed:
      return false;
  }
  return false;
}

bool GameHost::FramesDone() const {
  return options_.frames && frames_ >= *options_.frames;
}

int GameHost::RunHeadless() {
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  engine::Screen::SetSize(options_.size.x, options_.size.y);
  BuildScene();
  while (!FramesDone() && !stopRequested) {
    if (!ScriptGoesOn()) break;
    world_->Frame(HEADLESS_FRAME_SECONDS);
    ++frames_;
  }
  return script_ ? script_->ExitCode() : 0;
}

int GameHost::RunWindowed() {
  std::string error;
  auto window = engine::Window::Create({WINDOW_TITLE, options_.size.x, options_.size.y}, &error);
  if (!window) {
    std::cerr << config::APP_NAME << ": cannot open the game window: " << error << "\n";
    return EXIT_FAILURE_RUNTIME;
  }
  auto renderer = engine::Renderer::Create(&error);
  if (renderer) uiRenderer_ = engine::UiRenderer::Create(&error);
  auto target = uiRenderer_ ? engine::RenderTarget::Create(window->DrawableSize()) : nullptr;
  if (!target) {
    std::cerr << config::APP_NAME << ": cannot set up drawing: "
              << (error.empty() ? "the render target was refused" : error) << "\n";
    return EXIT_FAILURE_RUNTIME;
  }
  engine::Log::Info("window {}x{} on the {} video driver", window->DrawableSize().x,
                    window->DrawableSize().y, window->VideoDriver());
  engine::Screen::SetSize(target->Size().x, target->Size().y);
  BuildScene();

  engine::SdlEventPump events(*window);
  FramePacer pacer;
  while (!FramesDone()) {
    engine::SdlEventPump::Result pumped = events.Pump();
    if (pumped.quit) break;
    if (pumped.resized) FollowDrawableSize(*window, *target);
    if (!ScriptGoesOn()) break;
    world_->Frame(pacer.NextDelta());
    ++frames_;
    DrawFrame(*renderer, *target);
    if (script_ && script_->WantsPicture()) script_->TakePicture(target->ReadPixels());
    target->Present(window->DrawableSize());
    window->SwapBuffers();
    if (!FramesDone()) pacer.Wait(engine::Time::targetFrameRate());
  }
  uiRenderer_.reset();  // its GL objects go before the window's context does
  if (script_ && script_->ExitCode() != 0) return script_->ExitCode();
  return options_.screenshot ? WriteScreenshot(*target) : 0;
}

void GameHost::DrawFrame(engine::Renderer& renderer, engine::RenderTarget& target) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera) {
    engine::SceneRenderer::Render(renderer, target, *camera);
    warnedNoCamera_ = false;
  } else {
    if (!warnedNoCamera_) engine::Log::Warning("no active camera in the scene; nothing is drawn");
    warnedNoCamera_ = true;
    renderer.Clear(target, NO_CAMERA_COLOR);
  }
  // The UI over the scene, and the cameras its raw images show.
  if (uiRenderer_) uiRenderer_->Draw(renderer, target, camera);
}

void GameHost::FollowDrawableSize(const engine::Window& window, engine::RenderTarget& target) {
  engine::Vector2Int size = window.DrawableSize();
  if (!target.Resize(size)) return;
  engine::Screen::SetSize(size.x, size.y);
  if (engine::Camera* camera = engine::Camera::main()) camera->aspect = engine::Screen::aspect();
}

int GameHost::WriteScreenshot(const engine::RenderTarget& target) {
  if (frames_ == 0) {
    std::cerr << config::APP_NAME << ": no frame was drawn, so there is no screenshot\n";
    return EXIT_FAILURE_RUNTIME;
  }
  if (!engine::SdlPng::Write(*options_.screenshot, target.ReadPixels())) {
    std::cerr << config::APP_NAME << ": cannot write the screenshot "
              << options_.screenshot->string() << "\n";
    return EXIT_FAILURE_RUNTIME;
  }
  engine::Log::Info("screenshot written to {}", options_.screenshot->string());
  return 0;
}
