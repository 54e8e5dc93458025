// Hosts the game: sets up the data folder and log, builds the scene and runs the frame loop, either
// in a window (real time, capped at the engine's target frame rate) or headless on a virtual clock.
#pragma once

#include <cstdint>
#include <future>
#include <memory>

#include "app/mergeforge/launch_options.h"
#include "app/mergeforge/script_runner.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder_lock.h"
#include "flow/photographer.h"

namespace engine {
class Renderer;
class RenderTarget;
class UiRenderer;
class Window;
}  // namespace engine

class FramePacer;

namespace engine {
class SdlEventPump;
}  // namespace engine

// Lives on the heap: in a browser the frame loop outlives the call that started it.
class GameHost {
 public:
  static constexpr int EXIT_FAILURE_RUNTIME = 1;
  // Every headless frame advances the virtual clock by this much.
  static constexpr double HEADLESS_FRAME_SECONDS = 1.0 / 60.0;
  // The rate the loop is capped at until the game sets its own.
  static constexpr int DEFAULT_FRAME_RATE = 60;

  explicit GameHost(LaunchOptions options);
  ~GameHost();

  // Returns the process exit status (in a browser it never returns: the page runs the frames).
  int Run();

 private:
  // After either kind of run: the scene goes, and a clean end is logged.
  int Finish(int status);
  int RunHeadless();
  // The window, its drawing and the scene; false (with the reason printed) when it cannot be had.
  bool OpenWindow();
  // One frame in the window; false when the run ends.
  bool WindowedFrame();
  // Closes the window and gives the run's status.
  int CloseWindow();
  int WindowedStatus();
  void BuildScene();
  bool FramesDone() const;
  // Before a frame: lets the script queue its input; false when the run should end here.
  bool ScriptGoesOn();
  void DrawFrame(engine::Renderer& renderer, engine::RenderTarget& target);
  // Where the game's portrait picture sits in a drawable of this size, with bars where the shapes
  // differ.
  struct Viewport {
    engine::Vector2Int offset;
    engine::Vector2Int size;
  };
  static Viewport ViewportFor(engine::Vector2Int drawable);
  // Fits the game's portrait picture into the window's drawable, with bars where the shapes differ.
  void FollowDrawableSize(const engine::Window& window, engine::RenderTarget& target);
  int WriteScreenshot(const engine::RenderTarget& target);
  // F12: the frame just drawn, into the data folder's screenshots.
  void SavePlayerScreenshot(const engine::RenderTarget& target);
  // Minimised: no frames, no time, no sound until the window comes back.
  void SetPaused(bool paused);
  bool CaptureDone() const;
  // The first frame a player could play: the level's board is set up and the shop's buttons are
  // up and take a tap.
  static bool Interactive();
  // Once, after the first interactive frame is on screen: the start-up line of the log.
  void LogStartup();

  LaunchOptions options_;
  engine::DataFolderLock::Attempt folderLock_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::UiRenderer> uiRenderer_;
  // The windowed run's own, made by OpenWindow.
  std::future<void> sceneBuilt_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::RenderTarget> target_;
  std::unique_ptr<engine::SdlEventPump> events_;
  std::unique_ptr<FramePacer> pacer_;
  std::unique_ptr<ScriptRunner> script_;
  std::uint64_t frames_ = 0;
  bool warnedNoCamera_ = false;
  bool paused_ = false;
  bool startupLogged_ = false;
  // The letterboxed picture inside the drawable.
  engine::Vector2Int viewportOffset_{0, 0};
  engine::Vector2Int viewportSize_{0, 0};
  // The portrait studio's capture, when that is what runs.
  engine::Ref<Photographer> photographer_;
};
