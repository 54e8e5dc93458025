/*
 * Builds the studio in one build scope: camera and light first, then the photographer, then one
 * instance of each catalogue template, whose Monster components join the photographer's list in
 * catalogue order. A catalogue that fails to load is logged and replaced by one made from an empty
 * resource, so the build goes on.
 */
#include "scene/capture_scene.h"

#include <exception>

#include "battle/monster.h"
#include "content/asset_locator.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/environment.h"
#include "flow/photographer.h"
#include "scene/unit_templates.h"

namespace {

void BuildCamera() {
  engine::GameObject* object = engine::GameObject::Create(CaptureScene::CAMERA_NAME);
  object->transform().SetPosition(CaptureScene::CAMERA_POSITION);
  object->transform().LookAt(CaptureScene::LOOK_AT);
  auto* camera = object->AddComponent<engine::Camera>();
  camera->aspect = engine::Screen::aspect();
  camera->fieldOfView = CaptureScene::FIELD_OF_VIEW;
  // The camera is about 3.47 units from its look-at point, well inside the range 0.1 to 50.
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = 50.0f;
}

// Light from the front left so the faces read; no fog or vignette, which would tint the cut-out,
// and shadows only on the figure itself.
void BuildLight() {
  auto* environment =
      engine::GameObject::Create("Environment")->AddComponent<engine::Environment>();
  engine::RenderEnvironment& light = environment->settings;
  light.sunDirection = {0.45f, 0.9f, 0.8f};
  light.sunIntensity = 0.9f;
  light.ambientIntensity = 0.7f;
  // Fog would begin at 100, beyond the far plane at 50, so it touches nothing the camera draws.
  light.fogStart = 100.0f;
  light.fogEnd = 200.0f;
  light.vignette = 0.0f;
  light.shadowCenter = {0, 0.6f, 0};
  light.shadowRadius = 1.5f;
}

MonsterResource LoadCatalogue() {
  try {
    return UnitTemplates::Catalogue(
        MonsterResource::Load(AssetLocator::File(AssetLocator::UNITS_FILE)));
  } catch (const std::exception& e) {
    // The built-in templates of both kinds still stand in front of the camera.
    engine::Log::Error("cannot load the unit catalogue: {}", e.what());
    return UnitTemplates::Catalogue(MonsterResource{});
  }
}

}  // namespace

Photographer* CaptureScene::Build() {
  engine::World::BuildScope scope;
  BuildCamera();
  BuildLight();
  auto* photographer = engine::GameObject::Create("Photographer")->AddComponent<Photographer>();
  photographer->delay = DELAY_SECONDS;
  for (const MonsterTemplate& unit : LoadCatalogue().datas) {
    engine::GameObject* object = engine::Instantiate(unit.unit);
    // A null instance or one without a Monster is left out of the list; the loop carries on with
    // the next template.
    if (auto* monster = object ? object->GetComponent<Monster>() : nullptr) {
      photographer->monsters.emplace_back(monster);
    }
  }
  return photographer;
}
