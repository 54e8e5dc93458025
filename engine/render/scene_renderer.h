// Reads the current world into the renderer: every mesh renderer active in the hierarchy, seen
// through a camera. Reading only; the scene is never changed by drawing it.
#pragma once

#include <vector>

#include "engine/core/camera.h"
#include "engine/render/draw_item.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_view.h"
#include "engine/render/renderer.h"

namespace engine {

class SceneRenderer {
 public:
  // The items to draw this frame, in creation order. With blobs given, each active ShadowBlob adds
  // its blob there and marks the items under it.
  static std::vector<DrawItem> Collect(std::vector<RenderBlob>* blobs = nullptr);
  static RenderView ViewOf(const Camera& camera);
  // The scene's Environment, or a plain sky of the camera's background colour.
  static RenderEnvironment EnvironmentFor(const Camera& camera);

  // Draws the world through the camera into the target, using the target's own aspect for the
  // projection so a picture is never stretched; outlines, bars, trails and particles go over the
  // meshes in the same view.
  static void Render(Renderer& renderer, RenderTarget& target, const Camera& camera);

  // The renderer the host draws the game with, so scene code can take a picture of its own
  // (the host sets it once its context is up and clears it before the context goes).
  static Renderer* shared() { return shared_; }
  static void SetShared(Renderer* renderer) { shared_ = renderer; }
  // Renders the camera once with the shared renderer into its own target, else the active one.
  // False, with the reason logged, when there is no renderer (headless) or no target.
  static bool Render(const Camera& camera);

 private:
  static inline Renderer* shared_ = nullptr;
};

}  // namespace engine
