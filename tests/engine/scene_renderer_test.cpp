/*
 * Builds small object trees and checks what the static collection functions of the scene renderer
 * return for them, without drawing a frame. Each test makes its World first; objects and
 * collections then name no world. Collect walks the active renderers and gives draw items with a
 * world matrix, a color and a mark for pieces under a shadow blob. EnvironmentFor picks the sky
 * that goes with a camera.
 */
#include "engine/render/scene_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shadow_blob.h"

namespace engine {
namespace {

TEST(SceneRendererTest, CollectsActiveRenderersWithTheirWorldMatrices) {
  World world;
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetPosition({1, 0, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("child", parent);
  child->transform().SetLocalPosition({0, 0, 3});
  child->AddComponent<MeshRenderer>(box, Color{1, 0, 0, 1});
  GameObject* hidden = GameObject::Create("hidden");
  GameObject::Create("under hidden", hidden)->AddComponent<MeshRenderer>(box, Color{0, 1, 0, 1});
  // Only the parent is switched off, so the green box drops out through its inactive ancestor, not
  // through a flag of its own.
  hidden->SetActive(false);
  GameObject::Create("no mesh")->AddComponent<MeshRenderer>();

  std::vector<DrawItem> items = SceneRenderer::Collect();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].mesh, box.get());
  EXPECT_EQ(items[0].color, (Color{1, 0, 0, 1}));
  // The child's local (0, 0, 3) is doubled by the parent's scale and shifted by its position: (1,
  // 0, 0) + 2 x (0, 0, 3) = (1, 0, 6). With w = 0 below, a direction takes the scale but not the
  // shift.
  EXPECT_EQ(Vector3(items[0].model * Vector4(0, 0, 0, 1)), Vector3(1, 0, 6));
  EXPECT_EQ(Vector3(items[0].model * Vector4(1, 0, 0, 0)), Vector3(2, 0, 0));

  hidden->SetActive(true);
  // The green box is back; the renderer without a mesh still gives no item.
  EXPECT_EQ(SceneRenderer::Collect().size(), 2u);
}

// A blob marks the pieces on its object and every one below it, as the tree stands at each
// collection: a piece moved or added under the unit later is marked from then on.
TEST(SceneRendererTest, ABlobMarksThePiecesAtAndBelowItsObjectAsTheTreeStandsNow) {
  World world;
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  GameObject* unit = GameObject::Create("unit");
  unit->AddComponent<ShadowBlob>();
  unit->AddComponent<MeshRenderer>(box, Color{1, 1, 1, 1});
  GameObject* arm = GameObject::Create("arm", GameObject::Create("body", unit));
  arm->AddComponent<MeshRenderer>(box, Color{1, 1, 1, 1});
  GameObject* loose = GameObject::Create("loose");
  loose->AddComponent<MeshRenderer>(box, Color{1, 1, 1, 1});
  auto marks = [] {
    std::vector<RenderBlob> blobs;
    std::vector<bool> blobbed;
    for (const DrawItem& item : SceneRenderer::Collect(&blobs)) blobbed.push_back(item.blobbed);
    EXPECT_EQ(blobs.size(), 1u);
    return blobbed;
  };
  // The order is unit, arm, loose. The body has no renderer and so no entry, yet the blob's mark
  // passes through it to the arm.
  EXPECT_EQ(marks(), (std::vector<bool>{true, true, false}));

  loose->SetParent(arm);
  GameObject::Create("sword", arm)->AddComponent<MeshRenderer>(box, Color{1, 1, 1, 1});
  EXPECT_EQ(marks(), (std::vector<bool>{true, true, true, true}));
}

TEST(SceneRendererTest, ASceneWithoutEnvironmentGetsAPlainSkyOfTheCameraBackground) {
  World world;
  auto* camera = GameObject::Create("camera")->AddComponent<Camera>();
  camera->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
  RenderEnvironment plain = SceneRenderer::EnvironmentFor(*camera);
  EXPECT_EQ(plain.skyZenith, camera->backgroundColor);
  // Zenith and horizon share one color, which is what makes the sky plain.
  EXPECT_EQ(plain.skyHorizon, camera->backgroundColor);

  auto* environment = GameObject::Create("environment")->AddComponent<Environment>();
  environment->settings.skyZenith = {1, 0, 0, 1};
  EXPECT_EQ(SceneRenderer::EnvironmentFor(*camera).skyZenith, (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace engine
