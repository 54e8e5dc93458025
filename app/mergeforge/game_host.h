// Hosts the game: sets up the data folder and log, builds the scene and runs the frame loop, either
// in a window (real time, capped at the engine's target frame rate) or headless on a virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>

#include "app/mergeforge/launch_options.h"
#include "app/mergeforge/script_runner.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder_lock.h"
#include "flow/photographer.h"

class FramePacer;

namespace engine {
class Display;
class RenderTarget;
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
  // After every kind of run: the window's parts and the scene go, and a clean end is logged.
  int Finish(int status);
  int RunHeadless();
  // One function a way of running in a window, over the shared set-up below them.
  int RunWindowed();
  int RunInWindow();
  int RunFullscreen();
  int RunPortraitStudio();
  // The picture suited to what the context draws on, or the full one whatever it is.
  enum class Picture { Suited, Full };
  // nullptr, with the reason on stderr, when the window or its drawing is refused.
  std::unique_ptr<engine::Display> OpenDisplay(Picture picture);
  void BuildAfterOpening(engine::Display& display);
  // Plays to the end; the exit status from the script or the screenshot the flags ask for.
  int PlayOn();
  // The frame loop over the display; status gives the run's exit status after the last frame.
  int RunFrames(std::function<int()> status);
  // One frame in the window; false when the run ends.
  bool Frame();
  void BuildScene();
  bool FramesDone() const;
  // Before a frame: lets the script queue its input; false when the run should end here.
  bool ScriptGoesOn();
  void DrawFrame(engine::Display& display);
  // Where the game's portrait picture sits in a drawable of this size, with bars where the shapes
  // differ.
  struct Viewport {
    engine::Vector2Int offset;
    engine::Vector2Int size;
  };
  static Viewport ViewportFor(engine::Vector2Int drawable);
  // Fits the game's portrait picture into the window's drawable, with bars where the shapes differ.
  void FollowDrawableSize(engine::Display& display);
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
  std::unique_ptr<ScriptRunner> script_;
  // A windowed run's own, kept here rather than on a stack the browser's loop gives up.
  std::future<void> sceneBuilt_;
  std::unique_ptr<engine::Display> display_;
  std::unique_ptr<engine::SdlEventPump> events_;
  std::unique_ptr<FramePacer> pacer_;
  std::uint64_t frames_ = 0;
  bool warnedNoCamera_ = false;
  bool paused_ = false;
  bool startupLogged_ = false;
  bool restPrepared_ = false;
  // The letterboxed picture inside the drawable.
  engine::Vector2Int viewportOffset_{0, 0};
  engine::Vector2Int viewportSize_{0, 0};
  // The portrait studio's capture, when that is what runs.
  engine::Ref<Photographer> photographer_;
};
