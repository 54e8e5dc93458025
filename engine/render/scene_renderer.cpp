#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/environment.h"
#include "engine/render/fx_batch.h"
#include "engine/render/fx_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shadow_blob.h"

namespace engine {

std::vector<DrawItem> SceneRenderer::Collect(std::vector<RenderBlob>* blobs) {
  std::unordered_set<const MeshRenderer*> blobbed;
  if (blobs) {
    for (const ShadowBlob* blob : FindObjectsOfType<ShadowBlob>()) {
      const Transform& at = blob->transform();
      const Vector3 scale = glm::abs(at.lossyScale());
      blobs->push_back({at.position(), blob->radius * std::max(scale.x, scale.z)});
      for (const MeshRenderer* renderer :
           blob->gameObject().GetComponentsInChildren<MeshRenderer>()) {
        blobbed.insert(renderer);
      }
    }
  }
  std::vector<DrawItem> items;
  for (const MeshRenderer* renderer : FindObjectsOfType<MeshRenderer>()) {
    if (!renderer->mesh) continue;
    items.push_back({renderer->mesh.get(), renderer->transform().localToWorldMatrix(),
                     renderer->color, renderer->castShadows,
                     static_cast<std::uintptr_t>(renderer->drawKey),
                     !blobbed.empty() && blobbed.contains(renderer)});
  }
  return items;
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
  // The blobs are looked for only where the picture draws them.
  std::vector<RenderBlob> blobs;
  std::vector<DrawItem> items = Collect(renderer.Picture().blobShadows ? &blobs : nullptr);
  FxRenderer* effects = renderer.effects();
  FxBatch batch = effects ? FxBatch::Collect(view) : FxBatch{};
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
