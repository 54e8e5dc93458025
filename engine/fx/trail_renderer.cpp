#include "engine/fx/trail_renderer.h"

#include "engine/core/transform.h"
#include "engine/fx/fx_system.h"

namespace engine {
namespace {

// Points kept at most, so a trail with a long time on a fast object stays cheap to draw.
constexpr std::size_t MAX_POINTS = 256;

}  // namespace

void TrailRenderer::OnEnable() {
  // A pooled or re-shown object starts a new ribbon instead of joining where it was hidden.
  points_.clear();
  headIsLoose_ = false;
  FxSystem::ForCurrentWorld().Add(*this);
}

void TrailRenderer::OnDisable() {
  if (FxSystem* fx = FxSystem::FindForCurrentWorld()) fx->Remove(*this);
  points_.clear();
}

void TrailRenderer::OnDestroy() {
  if (FxSystem* fx = FxSystem::FindForCurrentWorld()) fx->Remove(*this);
}

void TrailRenderer::Sample(float now) {
  while (!points_.empty() && now - points_.front().birth > time) points_.pop_front();
  // A loose head is measured against the point before it; once ageing has left it alone it is a
  // fixed point again.
  if (points_.size() < 2) headIsLoose_ = false;
  if (!emitting) return;
  Vector3 here = transform().position();
  if (points_.empty()) {
    points_.push_back({here, now});
    headIsLoose_ = false;
    return;
  }
  if (headIsLoose_) {
    // The head follows the object and is left behind as a fixed point once far enough from the one
    // before it, so a slow swing does not lay a point every frame.
    points_.back() = {here, now};
    Vector3 step = here - points_[points_.size() - 2].position;
    headIsLoose_ = glm::dot(step, step) < minVertexDistance * minVertexDistance;
  } else {
    Vector3 step = here - points_.back().position;
    float moved = glm::dot(step, step);
    if (moved > 0) {
      points_.push_back({here, now});
      headIsLoose_ = moved < minVertexDistance * minVertexDistance;
    }
  }
  while (points_.size() > MAX_POINTS) points_.pop_front();
}

}  // namespace engine
