// What the effects of the current world look like this frame, as geometry ready for the GPU:
// camera-facing particle quads, trail ribbons and bar quads in world space, and the meshes to
// outline. Built on the CPU from the scene (reading only), so it is tested without a GPU.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/render_view.h"

namespace engine {

struct FxVertex {
  Vector3 position{0.0f};
  // Offset from the quad's centre in -1..1 and whether to round it into a soft disc (1) or keep
  // it a solid quad (0).
  Vector3 shape{0.0f};
  Color color;
};

struct FxOutlineItem {
  const Mesh* mesh = nullptr;
  Matrix4x4 model{1.0f};
  Color color;
  float width = 0;
};

class Bar;
class Outline;
class ParticleSystem;
class TrailRenderer;

// What a batch is built from, as FindObjectsOfType lists them.
struct FxSources {
  std::vector<Outline*> outlines;
  std::vector<Bar*> bars;
  std::vector<TrailRenderer*> trails;
  std::vector<ParticleSystem*> systems;
};

struct FxBatch {
  // Triangle lists. Blended over the scene in this order: bars, trails, alpha particles; then the
  // additive particles.
  std::vector<FxVertex> blended;
  std::vector<FxVertex> additive;
  std::vector<FxOutlineItem> outlines;

  bool Empty() const { return blended.empty() && additive.empty() && outlines.empty(); }

  // Reads every bar, trail, particle system and outline active in the current world.
  static FxBatch Collect(const RenderView& view);
  static FxBatch Collect(const RenderView& view, const FxSources& sources);
};

}  // namespace engine
