/*
 * Turns bars, trails, particle systems and outlines into vertex lists and outline items for one
 * view, making no GPU calls. Collect takes the camera's axes from the view matrix once, then lets
 * one helper per kind of effect append to the batch. Bars and particles become quads spanned by
 * those axes, while trails work out their own facing from the eye at every point. Nothing is
 * sorted by distance, so the order of appending settles what covers what among blended pieces.
 */
#include "engine/render/fx_batch.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/world.h"
#include "engine/fx/bar.h"
#include "engine/fx/outline.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/trail_renderer.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
namespace {

// The camera's right and up axes in the world, for quads that face it.
struct Facing {
  Vector3 right;
  Vector3 up;
};

// Matrices are indexed column first, so these pick the first two rows of the view's rotation,
// which are the camera's axes in world space.
Facing FacingOf(const RenderView& view) {
  Vector3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
  Vector3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
  return {glm::normalize(right), glm::normalize(up)};
}

void Quad(std::vector<FxVertex>& out, Vector3 center, Vector3 halfRight, Vector3 halfUp,
          Color color, float soft) {
  FxVertex a{center - halfRight - halfUp, {-1, -1, soft}, color};
  FxVertex b{center + halfRight - halfUp, {1, -1, soft}, color};
  FxVertex c{center + halfRight + halfUp, {1, 1, soft}, color};
  FxVertex d{center - halfRight + halfUp, {-1, 1, soft}, color};
  out.insert(out.end(), {a, b, c, a, c, d});
}

void AddBar(std::vector<FxVertex>& out, const Bar& bar, const Facing& facing) {
  const Transform& t = bar.transform();
  Vector3 scale = glm::abs(t.lossyScale());
  Vector2 size = glm::max(bar.size * Vector2(scale.x, scale.y), Vector2(0.0f));
  Vector3 center = t.position();
  Vector3 halfRight = facing.right * (size.x * 0.5f);
  Vector3 halfUp = facing.up * (size.y * 0.5f);
  Quad(out, center, halfRight, halfUp, bar.backgroundColor, 0);
  // Size is already clamped to zero or more, which keeps the upper limit here from falling below
  // the lower one.
  float border = std::clamp(bar.border, 0.0f, std::min(size.x, size.y) * 0.5f);
  float innerWidth = size.x - 2.0f * border;
  // A NaN passes through clamp and fails the fillWidth test below, so without this check it would
  // reach the vertices.
  float fraction = std::isnan(bar.Fraction()) ? 0.0f : std::clamp(bar.Fraction(), 0.0f, 1.0f);
  float fillWidth = innerWidth * fraction;
  if (fillWidth <= 0) return;
  // The fill grows from the bar's left end as the camera sees it.
  Vector3 fillCenter = center + facing.right * (-innerWidth * 0.5f + fillWidth * 0.5f);
  // Appended after the background in the same plane, so it blends on top. With size 2 by 0.4,
  // border 0.05 and fraction 0.5, the fill is 0.95 wide and runs from -0.95 to 0 along the right
  // axis.
  Quad(out, fillCenter, facing.right * (fillWidth * 0.5f), facing.up * (size.y * 0.5f - border),
       bar.FillColor(), 0);
}

void AddTrail(std::vector<FxVertex>& out, const TrailRenderer& trail, Vector3 eye) {
  std::vector<TrailRenderer::Point> points(trail.points().begin(), trail.points().end());
  // The head is drawn where the object is now: the trail may have been sampled before the
  // animation moved the blade this frame.
  if (trail.emitting && !points.empty()) {
    Vector3 here = trail.transform().position();
    Vector3 step = here - points.back().position;
    // A head repeating the last point would leave no direction there, and the ribbon would pinch
    // to zero width at its end.
    if (glm::dot(step, step) > 1e-8f) points.push_back({here, points.back().birth});
  }
  std::size_t n = points.size();
  // Also keeps the n - 1 below from wrapping or dividing by zero.
  if (n < 2) return;
  std::vector<FxVertex> edge;  // two per point: left, right
  edge.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    Vector3 p = points[i].position;
    // Runs from the previous point to the next, or over the single neighbouring segment at either
    // end. Its cross product with the line to the eye turns the ribbon's flat side to the camera.
    Vector3 along = points[std::min(i + 1, n - 1)].position - points[i > 0 ? i - 1 : 0].position;
    Vector3 side = glm::cross(along, eye - p);
    float length = glm::length(side);
    side = length > 1e-6f ? side / length : Vector3(0.0f);
    // 0 at the head (the newest point), 1 at the tail.
    float t = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
    float halfWidth = 0.5f * (trail.width + (trail.endWidth - trail.width) * t);
    Color c = trail.colorGradient.Evaluate(t);
    edge.push_back({p - side * halfWidth, {0, 0, 0}, c});
    edge.push_back({p + side * halfWidth, {0, 0, 0}, c});
  }
  // Neighbouring segments share their edge vertices, so the ribbon has no gaps; 3 points give 2
  // segments and 12 vertices.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const FxVertex& a = edge[2 * i];
    const FxVertex& b = edge[2 * i + 1];
    const FxVertex& c = edge[2 * i + 2];
    const FxVertex& d = edge[2 * i + 3];
    out.insert(out.end(), {a, b, d, a, d, c});
  }
}

void AddParticles(FxBatch& batch, const ParticleSystem& system, const Facing& facing) {
  if (system.particles().empty()) return;
  auto& out = system.blend == ParticleSystem::Blend::Additive ? batch.additive : batch.blended;
  Matrix4x4 toWorld =
      system.simulateInWorldSpace ? Matrix4x4(1.0f) : system.transform().localToWorldMatrix();
  for (const auto& p : system.particles()) {
    float half = 0.5f * system.SizeOf(p);
    Color c = system.ColorOf(p);
    if (half <= 0 || c.a <= 0) continue;
    Vector3 at = Vector3(toWorld * Vector4(p.position, 1.0f));
    // The system's matrix moves only the centre; its scale and rotation don't alter the quad.
    Quad(out, at, facing.right * half, facing.up * half, c, 1);
  }
}

void AddOutlines(std::vector<FxOutlineItem>& out, const Outline& outline) {
  if (!outline.enabled || outline.width <= 0 || outline.color.a <= 0) return;
  for (const MeshRenderer* renderer :
       outline.gameObject().GetComponentsInChildren<MeshRenderer>()) {
    if (!renderer->mesh || renderer->color.a <= 0) continue;
    // The item borrows the mesh, so the batch must be used while that mesh is alive.
    out.push_back({renderer->mesh.get(), renderer->transform().localToWorldMatrix(), outline.color,
                   outline.width});
  }
}

}  // namespace

FxBatch FxBatch::Collect(const RenderView& view) {
  FxSources sources;
  // The tie must list its targets in the order of the template arguments.
  std::tie(sources.outlines, sources.bars, sources.trails, sources.systems) =
      World::Current().FindObjectsOfTypes<Outline, Bar, TrailRenderer, ParticleSystem>();
  return Collect(view, sources);
}

FxBatch FxBatch::Collect(const RenderView& view, const FxSources& sources) {
  FxBatch batch;
  Facing facing = FacingOf(view);
  for (const Outline* outline : sources.outlines) AddOutlines(batch.outlines, *outline);
  for (const Bar* bar : sources.bars) AddBar(batch.blended, *bar, facing);
  for (const TrailRenderer* trail : sources.trails) AddTrail(batch.blended, *trail, view.eye);
  for (const ParticleSystem* system : sources.systems) AddParticles(batch, *system, facing);
  return batch;
}

}  // namespace engine
