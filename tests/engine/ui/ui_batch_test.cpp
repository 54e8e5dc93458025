// The UI's quads as built on the CPU for a small canvas: where they land, what they sample, their
// colours and the order they are drawn in, which the pointer's hit test must share.
#include "engine/render/ui_batch.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/ui_glyph_atlas.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_element.h"

namespace engine {
namespace {

// A quarter of the reference canvas: one pixel per four canvas units, no letterbox.
constexpr int WIDTH = 270;
constexpr int HEIGHT = 480;

using testing::Element;

UIImage* Panel(const char* name, GameObject* parent, Vector2 size, Vector2 position, Color color) {
  auto* image = Element(name, parent, size, position)->AddComponent<UIImage>();
  image->color = color;
  return image;
}

GameObject* NewCanvas(const char* name, int sortingOrder) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return root;
}

class UiBatchTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(WIDTH, HEIGHT); }
  void TearDown() override { Screen::SetSize(1080, 1920); }

  UiBatch Collect(const Camera* camera = nullptr) {
    return UiBatch::Collect({WIDTH, HEIGHT}, camera, atlas);
  }

  LogCapture log;
  World world;
  UiGlyphAtlas atlas;
};

TEST_F(UiBatchTest, QuadsLandInTargetPixelsWithTheirPicturesColoursAndOrder) {
  GameObject* canvas = NewCanvas("canvas", 0);
  // 400 x 200 canvas units at the centre: 100 x 50 pixels around (135, 240).
  Panel("panel", canvas, {400, 200}, {0, 0}, {1, 0, 0, 1});
  auto picture = Texture::FromPixels(Image(2, 2), "green");
  UIImage* icon = Panel("icon", canvas, {40, 40}, {200, 400}, {1, 1, 1, 0.5f});
  icon->sprite = picture;
  Panel("hidden", canvas, {40, 40}, {0, 0}, {1, 1, 1, 1})->gameObject().SetActive(false);
  Panel("clear", canvas, {40, 40}, {0, 0}, {1, 1, 1, 0});

  const UiBatch batch = Collect();
  ASSERT_EQ(batch.vertices.size(), 12u);
  ASSERT_EQ(batch.runs.size(), 2u);
  EXPECT_EQ(batch.runs[0].source, UiRun::Source::White);
  EXPECT_EQ(batch.runs[0].first, 0u);
  EXPECT_EQ(batch.runs[0].count, 6u);
  EXPECT_EQ(batch.runs[1].source, UiRun::Source::Picture);
  EXPECT_EQ(batch.runs[1].picture, picture.get());
  EXPECT_EQ(batch.runs[1].first, 6u);

  // Two triangles a quad: corners 0, 1, 2 then 0, 2, 3, counter-clockwise from bottom-left.
  const UiVertex* panel = &batch.vertices[0];
  EXPECT_EQ(panel[0].position, Vector2(85, 215));
  EXPECT_EQ(panel[1].position, Vector2(185, 215));
  EXPECT_EQ(panel[2].position, Vector2(185, 265));
  EXPECT_EQ(panel[5].position, Vector2(85, 265));
  EXPECT_EQ(panel[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(panel[0].params.z, static_cast<float>(UiVertex::TEXTURED));

  // A picture's rows run from the top: its bottom-left corner samples v = 1.
  const UiVertex* iconQuad = &batch.vertices[6];
  EXPECT_EQ(iconQuad[0].position, Vector2(180, 335));
  EXPECT_EQ(iconQuad[2].position, Vector2(190, 345));
  EXPECT_EQ(iconQuad[0].uv, Vector2(0, 1));
  EXPECT_EQ(iconQuad[2].uv, Vector2(1, 0));
  EXPECT_EQ(iconQuad[0].color.a, 0.5f);
}

TEST_F(UiBatchTest, CanvasesDrawInTheOrderThePointerHitsThemReversed) {
  // Made top first: the sorting order, not the creation order, decides.
  GameObject* top = NewCanvas("top", 5);
  GameObject* bottom = NewCanvas("bottom", 1);
  Panel("over", top, {400, 400}, {0, 0}, {0, 0, 1, 1});
  Panel("under", bottom, {400, 400}, {0, 0}, {1, 0, 0, 1});
  // A canvas inside another is part of it, drawn once, after its earlier siblings.
  GameObject* inner = NewCanvas("inner", -10);
  inner->SetParent(top, false);
  inner->AddComponent<RectTransform>()->sizeDelta = {200, 200};
  Panel("innerPanel", inner, {100, 100}, {0, 0}, {0, 1, 0, 1});

  const std::vector<Canvas*> roots = Canvas::RootsInDrawingOrder();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(&roots[0]->gameObject(), bottom);
  EXPECT_EQ(&roots[1]->gameObject(), top);

  const UiBatch batch = Collect();
  ASSERT_EQ(batch.vertices.size(), 18u);
  EXPECT_EQ(batch.vertices[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(batch.vertices[6].color, Color(0, 0, 1, 1));
  EXPECT_EQ(batch.vertices[12].color, Color(0, 1, 0, 1));

  const std::vector<GameObject*> hits = EventSystem::RaycastAll({135, 240});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0]->name(), "innerPanel");
  EXPECT_EQ(hits[1]->name(), "over");
  EXPECT_EQ(hits[2]->name(), "under");
}

TEST_F(UiBatchTest, ButtonsShadeAndTextComesFromTheAtlasOutlineFirst) {
  GameObject* canvas = NewCanvas("canvas", 0);
  UIImage* off = Panel("off", canvas, {200, 100}, {0, 0}, {1, 1, 1, 1});
  off->gameObject().AddComponent<Button>()->interactable = false;
  auto* text = Element("label", canvas, {800, 200}, {0, -400})->AddComponent<Text>();
  text->text = "Hi";
  text->color = {1, 1, 1, 1};
  text->effect = Text::Effect::Outline;
  text->effectColor = {0, 0, 0, 1};
  text->effectSize = 8;

  const UiBatch batch = Collect();
  ASSERT_GE(batch.runs.size(), 2u);
  EXPECT_EQ(batch.vertices[0].color,
            Color(Button::DISABLED_SHADE, Button::DISABLED_SHADE, Button::DISABLED_SHADE, 1));
  const UiRun& glyphs = batch.runs[1];
  EXPECT_EQ(glyphs.source, UiRun::Source::Glyphs);
  EXPECT_EQ(glyphs.mode, UiVertex::GLYPH);
  // Two letters: their outlines first, then the letters over them.
  ASSERT_EQ(glyphs.count, 4u * 6u);
  EXPECT_EQ(batch.vertices[glyphs.first].color, Color(0, 0, 0, 1));
  EXPECT_EQ(batch.vertices[glyphs.first + 12].color, Color(1, 1, 1, 1));
  EXPECT_EQ(atlas.GlyphCount(), 4u);
}

TEST_F(UiBatchTest, ARawImageOfACameraAsksForAViewOfItsPixelSize) {
  GameObject* canvas = NewCanvas("canvas", 0);
  Camera* camera = GameObject::Create("portraitCamera")->AddComponent<Camera>();
  auto* raw = Element("portrait", canvas, {400, 200}, {0, 0})->AddComponent<RawImage>();
  raw->sourceCamera = camera;
  auto* still = Element("still", canvas, {40, 40}, {0, 0})->AddComponent<RawImage>();
  still->texture = Texture::FromPixels(Image(1, 1), "still");

  UiBatch batch = Collect();
  ASSERT_EQ(batch.cameraViews.size(), 1u);
  EXPECT_EQ(batch.cameraViews[0].raw, raw);
  EXPECT_EQ(batch.cameraViews[0].camera, camera);
  EXPECT_EQ(batch.cameraViews[0].size, Vector2Int(100, 50));
  ASSERT_EQ(batch.runs.size(), 2u);
  EXPECT_EQ(batch.runs[0].source, UiRun::Source::CameraView);
  EXPECT_EQ(batch.runs[0].mode, UiVertex::PREMULTIPLIED);
  // A render target's rows run from the bottom.
  EXPECT_EQ(batch.vertices[0].uv, Vector2(0, 0));
  EXPECT_EQ(batch.runs[1].picture, still->texture.get());

  camera->gameObject().SetActive(false);
  batch = Collect();
  EXPECT_TRUE(batch.cameraViews.empty());
  EXPECT_EQ(batch.runs.size(), 1u);
}

}  // namespace
}  // namespace engine
