#include "app/mergeforge/game_host.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <iostream>
#include <thread>

#include "app/mergeforge/frame_pacer.h"
#include "config/build_settings.h"
#include "content/asset_locator.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/camera.h"
#include "engine/core/presentation.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/background.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/screenshot_name.h"
#include "engine/platform/sdl_event_pump.h"
#include "engine/platform/startup_clock.h"
#include "engine/platform/window.h"
#include "engine/platform/worker_pool.h"
#include "engine/render/display.h"
#include "engine/render/program_cache.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_fit.h"
#include "engine/ui/texture.h"
#include "flow/audio_manager.h"
#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "framework/internet_time_fetch.h"
#include "scene/capture_scene.h"
#include "scene/game_scene.h"

namespace {

constexpr const char* LOG_FILE = "mergeforge.log";
constexpr const char* PROGRAM_CACHE_FOLDER = "cache/programs";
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
  folderLock_ = engine::DataFolderLock::TryTake(options_.dataDir);
  if (folderLock_.outcome == engine::DataFolderLock::Outcome::Busy) {
    std::cerr << config::APP_NAME << ": " << folderLock_.problem
              << "; a second game cannot share it\n";
    return EXIT_FAILURE_RUNTIME;
  }
  engine::Log::OpenFile(options_.dataDir, LOG_FILE);
  engine::Log::Info("{} {} starting; data folder {}", config::APP_NAME,
                    engine::Platform::AppVersion(), options_.dataDir.string());
  if (!folderLock_.lock) engine::Log::Warning("{}; playing on unguarded", folderLock_.problem);
  if (options_.seed) engine::Random::Seed(*options_.seed);
  // The programs linked on an earlier start come from here instead of the compiler.
  engine::ProgramCache::SetFolder(options_.dataDir / PROGRAM_CACHE_FOLDER);
  return options_.headless ? Finish(RunHeadless()) : RunWindowed();
}

int GameHost::Finish(int status) {
  // The window's parts go before the scene, as when they lived on the stack of the run.
  events_.reset();
  pacer_.reset();
  display_.reset();
  sceneBuilt_ = {};
  world_.reset();
  if (status == 0) engine::Log::Info("{} quit cleanly after {} frames", config::APP_NAME, frames_);
  folderLock_ = {};
  return status;
}

void GameHost::BuildScene() {
  world_ = std::make_unique<engine::World>();
  // Headless, nobody draws: rigs write a pose only where a shot reads one, effects are not placed.
  if (options_.headless) engine::Presentation::SetDrawn(*world_, false);
  engine::Time::SetTargetFrameRate(DEFAULT_FRAME_RATE);
  engine::Log::Info("assets from {}; sound clips from {}", AssetLocator::Dir().string(),
                    engine::ClipLibrary::Dir().string());
  if (options_.mute) {
    engine::SoundManager::SetMuted(true);
    engine::Log::Info("sound muted for this run (--mute)");
  }
  if (options_.capturePortraits) {
    photographer_ = CaptureScene::Build();
    return;
  }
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
  // The first frame runs every start handler and sets the level up; a script meets the game as a
  // player would, after it.
  if (!script_ || frames_ == 0) return true;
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
  // Nothing shows the pictures drawn in code, so none is drawn.
  engine::Texture::SetDrawingAhead(false);
  BuildScene();
  while (!FramesDone() && !stopRequested) {
    if (!ScriptGoesOn()) break;
    const auto frameStart = std::chrono::steady_clock::now();
    world_->Frame(HEADLESS_FRAME_SECONDS);
    ++frames_;
    // The fetch takes real time: while it runs, a frame lasts as long in real time as on the
    // virtual clock, so its time-outs and its answer come at the game time they would in a window.
    if (Kandor::InternetTimeFetch::AnyPending()) {
      std::this_thread::sleep_until(frameStart +
                                    std::chrono::duration<double>(HEADLESS_FRAME_SECONDS));
    }
  }
  return script_ ? script_->ExitCode() : 0;
}

// The four ways a window runs: the portrait studio, fullscreen play, play in a window, each of
// them ended by the script, the frame count or a screenshot when the flags ask.
int GameHost::RunWindowed() {
  if (options_.capturePortraits) return RunPortraitStudio();
  // The sound device opens first, before any worker runs: SDL's hints are not locked and video
  // set-up writes them, so a worker running beside it calls into SDL only where nothing reads
  // them: the scene's opens fonts and draws glyphs (SDL_ttf), reads PNG files (SDL_image),
  // converts surfaces and frees its error text, and nothing else.
  AudioManager::OpenSoundAhead();
  // So are the workers that draw the scene's pictures: glibc holds its TLS lock while a library
  // loads, so a thread made while the window loads the GL driver (tens of milliseconds, more on a
  // busy machine) waits for the whole load, and the scene's build with it.
  engine::WorkerPool::Start();
  return options_.fullscreen ? RunFullscreen() : RunInWindow();
}

int GameHost::RunInWindow() {
  // The scene needs no GL (pictures and meshes go up at their first draw), only the shape of the
  // picture, which the requested window size gives; so it is built on a worker while the window,
  // its context and the renderers are made.
  const engine::Vector2Int size = ViewportFor(options_.size).size;
  engine::Screen::SetSize(size.x, size.y);
  // (A browser has no threads: there the build waits for the get below and runs inside it.)
  // Joined on every way out, after the display has gone (Finish): it builds into this host.
  sceneBuilt_ = engine::RunInBackground([this] {
    BuildScene();
    // SDL keeps an error text per thread (fonts, pictures) and frees it only when asked.
    SDL_TLSCleanup();
  });
  display_ = OpenDisplay(Picture::Suited);
  if (!display_) return Finish(EXIT_FAILURE_RUNTIME);
  sceneBuilt_.get();  // an error of the build goes on from here, as if built on this thread
  return PlayOn();
}

int GameHost::RunFullscreen() {
  // Fullscreen takes the desktop's shape, known once the window is up: the scene builds after.
  display_ = OpenDisplay(Picture::Suited);
  if (!display_) return Finish(EXIT_FAILURE_RUNTIME);
  BuildAfterOpening(*display_);
  return PlayOn();
}

int GameHost::RunPortraitStudio() {
  // The studio keeps the full picture whatever draws it; the shipped portraits are compared with
  // its captures. It is no start-up to hurry: the scene builds once the window is up.
  display_ = OpenDisplay(Picture::Full);
  if (!display_) return Finish(EXIT_FAILURE_RUNTIME);
  BuildAfterOpening(*display_);
  return RunFrames([this] {
    if (!CaptureDone() || photographer_->Failed()) {
      std::cerr << config::APP_NAME << ": the portrait capture stopped early; see the log\n";
      return EXIT_FAILURE_RUNTIME;
    }
    return 0;
  });
}

std::unique_ptr<engine::Display> GameHost::OpenDisplay(Picture kind) {
  std::string error;
  engine::WindowOptions windowOptions{WINDOW_TITLE, options_.size.x, options_.size.y};
  windowOptions.appId = config::APP_ID;
  auto window = engine::Window::Create(windowOptions, &error);
  if (!window) {
    std::cerr << config::APP_NAME << ": cannot open the game window: " << error << "\n";
    return nullptr;
  }
  // The suited picture asks the context what it runs on: only once the window has made it.
  engine::Renderer::PictureSettings picture;
  if (kind == Picture::Suited) picture = engine::Renderer::SuitedSettings();
  // A picture read by a script, kept as a screenshot or stepped on a fixed clock must come out the
  // same on every run, whatever else the machine is doing: the scene keeps one height.
  if (options_.fixedClock || options_.script || options_.screenshot) picture.sceneFloor = 0;
  auto display = engine::Display::Open(std::move(window), picture, &error);
  if (!display) {
    std::cerr << config::APP_NAME << ": cannot set up drawing: " << error << "\n";
    return nullptr;
  }
  if (options_.fullscreen) display->window().SetFullscreen(true);
  engine::Log::Info("window {}x{} on the {} video driver", display->window().DrawableSize().x,
                    display->window().DrawableSize().y, display->window().VideoDriver());
  return display;
}

void GameHost::BuildAfterOpening(engine::Display& display) {
  // Fullscreen may have changed the drawable size already.
  FollowDrawableSize(display);
  BuildScene();
}

int GameHost::PlayOn() {
  return RunFrames([this] {
    if (script_ && script_->ExitCode() != 0) return script_->ExitCode();
    return options_.screenshot ? WriteScreenshot(display_->target()) : 0;
  });
}

int GameHost::RunFrames(std::function<int()> status) {
  // The window's real drawable (a high-density screen doubles it) and the camera's aspect.
  FollowDrawableSize(*display_);
  events_ = std::make_unique<engine::SdlEventPump>(display_->window());
  events_->SetViewportOffset(viewportOffset_);
  pacer_ = std::make_unique<FramePacer>();
  return engine::FrameLoop::Run([this] { return Frame(); },
                                [this, status = std::move(status)] {
                                  SetPaused(false);
                                  return Finish(status());
                                });
}

bool GameHost::Frame() {
  if (FramesDone() || CaptureDone()) return false;
  engine::Window& window = display_->window();
  engine::RenderTarget& target = display_->target();
  engine::SdlEventPump::Result pumped = events_->Pump();
  if (pumped.quit) return false;
  if (pumped.minimized || pumped.restored) SetPaused(window.IsMinimized());
  if (paused_) {
    engine::FrameLoop::IdleWhileMinimised();
    return true;
  }
  if (pumped.restored) pacer_->NextDelta();  // the time away is not played
  if (pumped.toggleFullscreen) window.SetFullscreen(!window.IsFullscreen());
  if (pumped.resized || pumped.toggleFullscreen) {
    FollowDrawableSize(*display_);
    events_->SetViewportOffset(viewportOffset_);
  }
  if (!ScriptGoesOn()) return false;
  const auto frameStart = std::chrono::steady_clock::now();
  // The studio steps a fixed clock, so the rigs stand in the same pose on every run.
  const bool fixedClock = photographer_ || options_.fixedClock;
  world_->Frame(fixedClock ? HEADLESS_FRAME_SECONDS : pacer_->NextDelta());
  ++frames_;
  DrawFrame(*display_);
  if (script_ && script_->WantsPicture()) script_->TakePicture(target.ReadPixels());
  if (pumped.screenshot) SavePlayerScreenshot(target);
  display_->renderer().Present(target, window.DrawableSize(), viewportOffset_, viewportSize_);
  // Timed before the swap, which may wait for the screen's refresh: the picture is drawn by now,
  // as the present reads it.
  display_->renderer().TakeFrameTime(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart)
          .count());
  window.SwapBuffers();
  if (!startupLogged_ && !photographer_ && Interactive()) {
    LogStartup();
    if (options_.quitWhenInteractive) return false;
  }
  // What the first frame did without is built once that frame is shown, not before it.
  if (!restPrepared_) {
    display_->PrepareRest();
    restPrepared_ = true;
  }
  // A browser paces the frames itself, and its page must never be held.
  if (!FramesDone() && !fixedClock && !engine::FrameLoop::TargetPaces()) {
    pacer_->Wait(engine::Time::targetFrameRate());
  }
  return true;
}

void GameHost::DrawFrame(engine::Display& display) {
  engine::Renderer& renderer = display.renderer();
  engine::RenderTarget& target = display.target();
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
  display.ui().Draw(renderer, target, camera);
}

GameHost::Viewport GameHost::ViewportFor(engine::Vector2Int drawable) {
  engine::Rect area =
      engine::CanvasFit::For(engine::Vector2(drawable),
                             {engine::Canvas::REFERENCE_WIDTH, engine::Canvas::REFERENCE_HEIGHT})
          .ScreenArea();
  engine::Vector2Int size =
      glm::clamp(engine::Vector2Int(static_cast<int>(std::lround(area.width)),
                                    static_cast<int>(std::lround(area.height))),
                 engine::Vector2Int(1, 1), glm::max(drawable, engine::Vector2Int(1, 1)));
  return {(drawable - size) / 2, size};
}

void GameHost::FollowDrawableSize(engine::Display& display) {
  const Viewport viewport = ViewportFor(display.window().DrawableSize());
  const engine::Vector2Int size = viewport.size;
  viewportSize_ = size;
  viewportOffset_ = viewport.offset;
  if (!display.target().Resize(size)) return;
  engine::Screen::SetSize(size.x, size.y);
  if (engine::Camera* camera = engine::Camera::main()) camera->aspect = engine::Screen::aspect();
}

bool GameHost::Interactive() {
  const GameManager* game = GameManager::I();
  const UIManager* ui = UIManager::I();
  if (!game || !ui || !game->LevelReady()) return false;
  const engine::Button* buy = ui->meleeBtn.Get();
  return buy && buy->interactable && buy->gameObject().activeInHierarchy();
}

void GameHost::LogStartup() {
  startupLogged_ = true;
  // The picture is up once the driver has drawn it, not when its commands were queued; this one
  // wait in a run keeps the figure honest on drivers that draw lazily.
  glFinish();
  engine::Log::Info("startup: first interactive frame after {:.1f} ms, at unix time {:.6f}",
                    engine::StartupClock::MillisecondsSinceStart(),
                    engine::StartupClock::UnixSecondsNow());
}

bool GameHost::CaptureDone() const {
  const Photographer* photographer = photographer_.Get();
  return photographer && photographer->Finished();
}

void GameHost::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  engine::SoundManager::SetPaused(paused);
  engine::Log::Info("{}",
                    paused ? "window minimised: the game pauses" : "window back: the game goes on");
}

void GameHost::SavePlayerScreenshot(const engine::RenderTarget& target) {
  std::filesystem::path dir = options_.dataDir / engine::ScreenshotName::FOLDER;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::path file =
      engine::ScreenshotName::NextFree(dir, std::chrono::system_clock::now());
  if (engine::SdlPng::Write(file, target.ReadPixels())) {
    engine::Log::Info("screenshot written to {}", file.string());
  } else {
    engine::Log::Error("screenshot {} could not be written", file.string());
  }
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
