#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/fx/bar.h"
#include "engine/fx/outline.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/trail_renderer.h"
#include "engine/platform/log.h"
#include "engine/render/environment.h"
#include "engine/render/fx_batch.h"
#include "engine/render/fx_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shadow_blob.h"

namespace engine {

namespace {

// A blob's GetComponentsInChildren reaches every piece active in the hierarchy at or below its
// object, and a piece found active has every ancestor active: so a piece is under a blob when one
// of the few blob objects is its own or an ancestor. Looking up from each piece spares walking
// every unit's tree each frame.
bool UnderABlob(const GameObject* object, const std::vector<const GameObject*>& blobObjects) {
  for (; object; object = object->parent()) {
    if (std::binary_search(blobObjects.begin(), blobObjects.end(), object, std::less<>())) {
      return true;
    }
  }
  return false;
}

std::vector<DrawItem> CollectFrom(const std::vector<ShadowBlob*>& shadowBlobs,
                                  const std::vector<MeshRenderer*>& renderers,
                                  std::vector<RenderBlob>* blobs) {
  std::vector<const GameObject*> blobObjects;
  if (blobs) {
    for (const ShadowBlob* blob : shadowBlobs) {
      const Transform& at = blob->transform();
      const Vector3 scale = glm::abs(at.lossyScale());
      blobs->push_back({at.position(), blob->radius * std::max(scale.x, scale.z)});
      blobObjects.push_back(&blob->gameObject());
    }
    std::sort(blobObjects.begin(), blobObjects.end(), std::less<>());
  }
  std::vector<DrawItem> items;
  for (const MeshRenderer* renderer : renderers) {
    if (!renderer->mesh) continue;
    items.push_back({renderer->mesh.get(), renderer->transform().localToWorldMatrix(),
                     renderer->color, renderer->castShadows,
                     static_cast<std::uintptr_t>(renderer->drawKey),
                     !blobObjects.empty() && UnderABlob(&renderer->gameObject(), blobObjects)});
  }
  return items;
}

}  // namespace

std::vector<DrawItem> SceneRenderer::Collect(std::vector<RenderBlob>* blobs) {
  auto [shadowBlobs, renderers] = World::Current().FindObjectsOfTypes<ShadowBlob, MeshRenderer>();
  return CollectFrom(shadowBlobs, renderers, blobs);
}

RenderView SceneRenderer::ViewOf(const Camera& camera) {
  RenderView view;
  view.view = camera.worldToCameraMatrix();
  view.projection = camera.projectionMatrix();
  view.eye = camera.transform().position();
  if (camera.clearFlags == CameraClearFlags::SolidColor) view.clearColor = camera.backgroundColor;
  return view;
}

RenderEnvironment SceneRenderer::EnvironmentFor(const Camera& camera) {
  if (const Environment* environment = FindObjectOfType<Environment>()) {
    return environment->settings;
  }
  RenderEnvironment plain;
  plain.skyZenith = plain.skyHorizon = camera.backgroundColor;
  return plain;
}

void SceneRenderer::Render(Renderer& renderer, RenderTarget& target, const Camera& camera) {
  RenderView view = ViewOf(camera);
  Vector2Int size = target.Size();
  float aspect = size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
  if (aspect != camera.aspect) {
    // Same lens, the target's shape: only the horizontal scale of the projection changes.
    view.projection[0][0] = view.projection[1][1] / aspect;
  }
  // One walk of the world finds every kind the frame may draw; the blobs are used only where the
  // picture draws them.
  std::vector<ShadowBlob*> shadowBlobs;
  std::vector<MeshRenderer*> renderers;
  FxSources fx;
  std::tie(shadowBlobs, renderers, fx.outlines, fx.bars, fx.trails, fx.systems) =
      World::Current()
          .FindObjectsOfTypes<ShadowBlob, MeshRenderer, Outline, Bar, TrailRenderer,
                              ParticleSystem>();
  std::vector<RenderBlob> blobs;
  std::vector<DrawItem> items =
      CollectFrom(shadowBlobs, renderers, renderer.Picture().blobShadows ? &blobs : nullptr);
  FxRenderer* effects = renderer.effects();
  FxBatch batch = effects ? FxBatch::Collect(view, fx) : FxBatch{};
  renderer.Draw(
      target, view, EnvironmentFor(camera), items,
      [&] {
        if (effects) effects->Draw(renderer, view, batch);
      },
      blobs);
}

bool SceneRenderer::Render(const Camera& camera) {
  if (!shared_) {
    Log::Error("camera {}: nothing renders here (no window or GPU)", camera.gameObject().name());
    return false;
  }
  RenderTarget* target = camera.targetTexture ? camera.targetTexture : RenderTarget::active();
  if (!target) {
    Log::Error("camera {}: no render target to draw into", camera.gameObject().name());
    return false;
  }
  Render(*shared_, *target, camera);
  return true;
}

}  // namespace engine
