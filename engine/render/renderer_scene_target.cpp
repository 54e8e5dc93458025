// The scene's own target on a CPU rasterizer: at most the picture's scene height, and for the
// window's picture a height chosen from the frame times, scaled up under the full-size HUD.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/platform/log.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// The scene's height adapts in steps of this share of its most.
constexpr int SCENE_HEIGHT_STEPS = 12;
// Frames timed before the scaled copy's code is made ahead of its first use: past the first
// frame a player can play, which should not wait for it.
constexpr std::uint64_t COPY_MADE_AFTER_FRAMES = 10;
// Frames drawn whole in a row before they count for the scene's height: the still layer takes a
// piece in after half a second of rest.
constexpr int WHOLE_FRAMES_JUDGED_AFTER = 40;

}  // namespace

int Renderer::SceneHeightFor(const RenderTarget& target) {
  const int height = target.Size().y;
  if (picture_.sceneHeight <= 0) return height;
  const int most = std::min(height, picture_.sceneHeight);
  if (picture_.sceneFloor <= 0 || &target != presented_) return most;
  if (!sceneHeight_ || sceneHeightFor_ != height) {
    SceneHeight::Settings settings;
    settings.ceiling = most;
    settings.floor = picture_.sceneFloor;
    settings.step = std::max(1, most / SCENE_HEIGHT_STEPS);
    sceneHeight_ = std::make_unique<SceneHeight>(settings);
    sceneHeightFor_ = height;
  }
  // A swinging camera redraws the whole picture every frame, still layer or not; nobody studies
  // its outlines meanwhile.
  if (inMotion_) {
    drawnInMotionAt_ = std::min(most, picture_.sceneFloor);
    return drawnInMotionAt_;
  }
  drewAtChosenHeight_ = true;
  return sceneHeight_->Height();
}

RenderTarget* Renderer::SceneTargetFor(const RenderTarget& target) {
  const Vector2Int size = target.Size();
  const int height = SceneHeightFor(target);
  if (size.y <= height || target.Samples() > 1 || sceneTargetFailed_) {
    sceneTarget_.reset();
    return nullptr;
  }
  const Vector2Int wanted(
      std::max(1, static_cast<int>(std::lround(static_cast<double>(size.x) * height / size.y))),
      height);
  if (sceneTarget_ && sceneTarget_->Size() != wanted && !sceneTarget_->Resize(wanted)) {
    sceneTarget_.reset();
  }
  if (!sceneTarget_) sceneTarget_ = RenderTarget::Create(wanted, 1);
  // A refused target is not asked for again every frame; the scene is drawn at full size.
  sceneTargetFailed_ = !sceneTarget_;
  return sceneTarget_.get();
}

void Renderer::MakeScaledCopy() {
  // Sides that are not powers of two, as a scene's are: the driver makes other code for those.
  auto from = RenderTarget::Create({3, 5}, 1);
  auto into = RenderTarget::Create({5, 7}, 1);
  if (!from || !into) return;
  from->Bind();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  from->Resolve();
  from->CopyColorTo(*into);
}

void Renderer::TakeFrameTime(double milliseconds) {
  if (!sceneHeight_) return;
  if (const int inMotionAt = std::exchange(drawnInMotionAt_, 0); inMotionAt > 0) {
    // A frame of the moving camera is drawn lighter than a standing one: within the budget it
    // says nothing of the standing frames, over it they will be too, by their pixels at least.
    // Taken in, the standing frames after the swing start at a height that fits.
    const double scale = static_cast<double>(sceneHeight_->Height()) / inMotionAt;
    if (framesTimed_ >= COPY_MADE_AFTER_FRAMES &&
        milliseconds > sceneHeight_->settings().budgetMs) {
      Observe(milliseconds * scale * scale);
    }
    return;
  }
  if (!drewAtChosenHeight_) return;
  drewAtChosenHeight_ = false;
  // The first frames of a run make the driver's code and upload the pictures: they say nothing of
  // what a frame costs. The scaled copy's code is made at their end: the first lowered frame
  // would otherwise wait for it, and it comes when frames already run long.
  if (++framesTimed_ <= COPY_MADE_AFTER_FRAMES) {
    if (framesTimed_ == COPY_MADE_AFTER_FRAMES && !sceneTarget_ &&
        sceneHeight_->settings().floor < sceneHeight_->settings().ceiling) {
      MakeScaledCopy();
    }
    return;
  }
  // Frames drawn whole while the still layer waits for its pieces to rest, or is drawn anew, are
  // not what the frames after them cost; a run of them that goes on is.
  wholeInARow_ = shownDrawnWhole_ ? wholeInARow_ + 1 : 0;
  if (wholeInARow_ > 0 && wholeInARow_ < WHOLE_FRAMES_JUDGED_AFTER) return;
  Observe(milliseconds);
}

void Renderer::Observe(double milliseconds) {
  sceneHeight_->Observe(milliseconds);
  if (sceneHeight_->Settled()) {
    const SceneHeight::Settings& settings = sceneHeight_->settings();
    Log::Info(
        "the scene settles at {} tall ({} to {}): frames of {:.1f} ms there, budget {:.1f} ms",
        sceneHeight_->Height(), settings.floor, settings.ceiling, sceneHeight_->RecentMs(),
        settings.budgetMs);
  }
}

}  // namespace engine
