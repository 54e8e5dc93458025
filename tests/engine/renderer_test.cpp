#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/render/mesh_factory.h"

namespace engine {
namespace {

constexpr int SIDE = 64;

// One hidden offscreen window for the suite: the EGL path the screenshots take, no display needed.
class RendererTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window_ = Window::Create({"renderer test", SIDE, SIDE, false, true, false}, &error).release();
    ASSERT_NE(window_, nullptr) << error;
    renderer_ = Renderer::Create(&error).release();
    ASSERT_NE(renderer_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete renderer_;
    delete window_;
    renderer_ = nullptr;
    window_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(renderer_, nullptr);
    target_ = RenderTarget::Create({SIDE, SIDE});
    ASSERT_NE(target_, nullptr);
  }

  // Looking along +z from the origin, as the engine's cameras do.
  static RenderView ForwardView(float fovDegrees = 60.0f) {
    return {Matrix4x4(1.0f), glm::perspectiveLH_NO(glm::radians(fovDegrees), 1.0f, 0.1f, 100.0f),
            Vector3(0.0f), std::nullopt};
  }
  // Without vignette, so a picture's corners keep the sky's exact colour.
  static RenderEnvironment PlainSky(Color color) {
    RenderEnvironment e = Unshaded();
    e.skyZenith = e.skyHorizon = color;
    return e;
  }
  static RenderEnvironment Unshaded() {
    RenderEnvironment e;
    e.vignette = 0.0f;
    return e;
  }
  // Sunlight casting shadows over the 10 units round the origin, and no fog to tint the colours.
  static RenderEnvironment Sunny(Vector3 sunDirection) {
    RenderEnvironment e = Unshaded();
    e.sunDirection = sunDirection;
    e.shadowCenter = Vector3(0);
    e.shadowRadius = 5;
    e.shadowStrength = 1;
    e.fogStart = e.fogEnd = 1000;
    return e;
  }
  // Looking straight down on the origin from 10 units up, +z up the picture.
  static RenderView TopDownView() {
    const Vector3 eye(0, 10, 0);
    return {glm::lookAtLH(eye, Vector3(0), Vector3(0, 0, 1)),
            glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.1f, 100.0f), eye, std::nullopt};
  }
  // The picture's pixel (rows from the top) that shows a point of the world.
  static Vector2Int PixelOf(const RenderView& view, Vector3 world) {
    Vector4 clip = view.projection * view.view * Vector4(world, 1);
    Vector2 ndc = Vector2(clip) / clip.w;
    return Vector2Int(int((ndc.x + 1) * 0.5f * SIDE), int((1 - ndc.y) * 0.5f * SIDE));
  }
  // A red box seen from the front over a black sky, lit flat: the picture's top half red, the
  // bottom half black.
  struct HalfRed {
    RenderEnvironment environment;
    RenderView view;
    MeshPtr box;
    std::vector<DrawItem> items;
  };
  static HalfRed TopHalfRed() {
    HalfRed scene{PlainSky({0, 0, 0, 1}), ForwardView(), MeshFactory::Box({20, 20, 1}), {}};
    scene.environment.shadowStrength = 0;
    scene.environment.ambientSky = scene.environment.ambientGround = {1, 1, 1, 1};
    scene.view.clearColor = Color{0, 0, 0, 1};
    scene.items = {
        {scene.box.get(), glm::translate(Matrix4x4(1.0f), Vector3(0, 10, 5)), {1, 0, 0, 1}}};
    return scene;
  }
  Image Draw(const RenderView& view, const RenderEnvironment& environment,
             std::vector<DrawItem> items) {
    renderer_->Draw(*target_, view, environment, items);
    return target_->ReadPixels();
  }

  static inline Window* window_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
  std::unique_ptr<RenderTarget> target_;
};

TEST_F(RendererTest, SkyGoesFromHorizonInTheMiddleToZenithAtTheTop) {
  RenderEnvironment environment = Unshaded();
  environment.skyZenith = {0, 0, 1, 1};
  environment.skyHorizon = {1, 1, 1, 1};
  Image image = Draw(ForwardView(90.0f), environment, {});
  Color32 top = image.Pixel(SIDE / 2, 0);
  Color32 middle = image.Pixel(SIDE / 2, SIDE / 2);
  Color32 bottom = image.Pixel(SIDE / 2, SIDE - 1);
  EXPECT_GT(top.b, top.r + 60) << "rows must come back top first";
  EXPECT_GE(middle.r, 240);
  EXPECT_GE(middle.b, 240);
  EXPECT_EQ(bottom, (Color32{255, 255, 255, 255}));
}

struct HandednessCase {
  const char* name;
  Matrix4x4 view;
  Matrix4x4 projection;
  Vector3 quadPosition;
  float quadTurnDegrees;  // about x, to face the camera
  Vector3 quadScale;
};

void PrintTo(const HandednessCase& c, std::ostream* os) {
  *os << c.name;
}

class RendererHandednessTest : public RendererTest,
                               public testing::WithParamInterface<HandednessCase> {};

// A one-sided quad turned to the camera shows only if culling keeps the faces turned towards it, in
// a left- or right-handed setup and for a mirrored model alike.
TEST_P(RendererHandednessTest, DrawsAMeshInItsColourAgainstTheSky) {
  const HandednessCase& c = GetParam();
  MeshPtr quad = MeshFactory::Quad({2, 2});
  Matrix4x4 model = glm::translate(Matrix4x4(1.0f), c.quadPosition);
  model = glm::rotate(model, glm::radians(c.quadTurnDegrees), Vector3(1, 0, 0));
  model = glm::scale(model, c.quadScale);
  Image image = Draw({c.view, c.projection, Vector3(0.0f), std::nullopt}, PlainSky({0, 1, 0, 1}),
                     {{quad.get(), model, {1, 0, 0, 1}}});
  Color32 centre = image.Pixel(SIDE / 2, SIDE / 2);
  EXPECT_GT(centre.r, 100) << c.name;
  EXPECT_LT(centre.g, 40) << c.name;
  EXPECT_EQ(image.Pixel(0, 0), (Color32{0, 255, 0, 255})) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Setups, RendererHandednessTest,
    testing::Values(HandednessCase{"left-handed",
                                   Matrix4x4(1.0f),
                                   glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.1f, 100.0f),
                                   {0, 0, 5},
                                   -90.0f,
                                   {1, 1, 1}},
                    HandednessCase{"right-handed",
                                   glm::lookAtRH(Vector3(0), Vector3(0, 0, -1), Vector3(0, 1, 0)),
                                   glm::perspectiveRH_NO(glm::radians(60.0f), 1.0f, 0.1f, 100.0f),
                                   {0, 0, -5},
                                   90.0f,
                                   {1, 1, 1}},
                    HandednessCase{"mirrored model",
                                   Matrix4x4(1.0f),
                                   glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.1f, 100.0f),
                                   {0, 0, 5},
                                   -90.0f,
                                   {-1, 1, 1}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ' || ch == '-') ch = '_';
      }
      return name;
    });

TEST_F(RendererTest, TranslucentItemsBlendOverOpaqueOnesAndInvisibleOnesAreSkipped) {
  MeshPtr box = MeshFactory::Box({2, 2, 2});
  Matrix4x4 far = glm::translate(Matrix4x4(1.0f), Vector3(0, 0, 8));
  Matrix4x4 near = glm::translate(Matrix4x4(1.0f), Vector3(0, 0, 4));
  RenderEnvironment sky = PlainSky({0, 0, 0, 1});
  // Listed nearest first: the renderer must still draw the opaque box before blending over it.
  Image image = Draw(ForwardView(), sky,
                     {{box.get(), near, {1, 0, 0, 0.5f}}, {box.get(), far, {0, 1, 0, 1}}});
  Color32 blended = image.Pixel(SIDE / 2, SIDE / 2);
  EXPECT_GT(blended.r, 60);
  EXPECT_GT(blended.g, 60);

  Image withInvisible =
      Draw(ForwardView(), sky, {{box.get(), near, {1, 0, 0, 0}}, {box.get(), far, {0, 1, 0, 1}}});
  Image alone = Draw(ForwardView(), sky, {{box.get(), far, {0, 1, 0, 1}}});
  EXPECT_EQ(withInvisible.Pixel(SIDE / 2, SIDE / 2), alone.Pixel(SIDE / 2, SIDE / 2));
  EXPECT_GT(alone.Pixel(SIDE / 2, SIDE / 2).g, 60);
}

// Copies of one mesh are drawn together; each must keep its own place, colour and facing, including
// a mirrored one between them and one listed after another mesh.
TEST_F(RendererTest, CopiesOfOneMeshEachKeepTheirOwnPlaceColourAndFacing) {
  MeshPtr quad = MeshFactory::Quad({1, 1});
  MeshPtr box = MeshFactory::Box({0.5f, 0.5f, 0.5f});
  auto at = [](float x, float y, float mirror) {
    Matrix4x4 model = glm::translate(Matrix4x4(1.0f), Vector3(x, y, 5));
    model = glm::rotate(model, glm::radians(-90.0f), Vector3(1, 0, 0));
    return glm::scale(model, Vector3(mirror, 1, 1));
  };
  Image image =
      Draw(ForwardView(), PlainSky({0, 0, 0, 1}),
           {{quad.get(), at(-1.5f, 0, 1), {1, 0, 0, 1}},
            {quad.get(), at(0, 0, -1), {0, 1, 0, 1}},
            {box.get(), glm::translate(Matrix4x4(1.0f), Vector3(0, 1.5f, 5)), {1, 1, 1, 1}},
            {quad.get(), at(1.5f, 0, 1), {0, 0, 1, 1}}});
  // At 5 units with a 60 degree lens the picture is 2 * 5 * tan(30 degrees) units across.
  const float pixelsPerUnit = SIDE / (10.0f * std::tan(glm::radians(30.0f)));
  auto px = [&](float x) {
    return image.Pixel(static_cast<int>(SIDE / 2 + x * pixelsPerUnit), SIDE / 2);
  };
  EXPECT_GT(px(-1.5f).r, 100);
  EXPECT_LT(px(-1.5f).g + px(-1.5f).b, 40);
  EXPECT_GT(px(0).g, 100);
  EXPECT_LT(px(0).r + px(0).b, 40);
  EXPECT_GT(px(1.5f).b, 100);
  EXPECT_LT(px(1.5f).r + px(1.5f).g, 40);
}

// A stand-in (here deliberately a different shape) replaces its mesh only below its size on
// screen: a sphere leaves the corners of its square empty, a box fills them.
TEST_F(RendererTest, AStandInIsDrawnOnlyWhereTheMeshIsSmallerThanItsThreshold) {
  struct Case {
    const char* name;
    float belowPixels;
    bool cornerFilled;
  };
  for (const Case& c : {Case{"sphere large enough for its own detail", 4.0f, false},
                        Case{"stand-in below the threshold", 1000.0f, true}}) {
    MeshPtr sphere = MeshFactory::Sphere(1.0f, 24, 16);
    MeshPtr shown = Mesh::WithCoarser(*sphere, MeshFactory::Box({2, 2, 2}), c.belowPixels);
    // The sphere spans about 37 pixels; a point near its square's corner lies outside it.
    Image image =
        Draw(ForwardView(), PlainSky({0, 0, 0, 1}),
             {{shown.get(), glm::translate(Matrix4x4(1.0f), Vector3(0, 0, 3)), {1, 1, 1, 1}}});
    Color32 corner = image.Pixel(SIDE / 2 + 16, SIDE / 2 + 16);
    EXPECT_EQ(corner.r > 60, c.cornerFilled) << c.name;
    EXPECT_GT(image.Pixel(SIDE / 2, SIDE / 2).r, 60) << c.name;
  }
}

// The shadow pass may take the coarsest stand-in while the picture keeps the mesh's own detail.
TEST_F(RendererTest, CoarsestCastersChangeTheShadowPassOnly) {
  MeshPtr sphere = MeshFactory::Sphere(1.0f, 24, 16);
  MeshPtr box = MeshFactory::Box({2, 2, 2});
  MeshPtr shown = Mesh::WithCoarser(*sphere, box, 4.0f);
  const std::size_t sphereTriangles = sphere->Indices().size() / 3;
  const std::size_t boxTriangles = box->Indices().size() / 3;
  RenderEnvironment sunny = Unshaded();
  sunny.shadowCenter = Vector3(0, 0, 3);
  sunny.shadowRadius = 5;
  sunny.shadowStrength = 1;
  struct Case {
    const char* name;
    bool coarsestCasters;
    std::size_t shadowTriangles;
  };
  for (const Case& c : {Case{"casters at their own detail", false, sphereTriangles},
                        Case{"coarsest casters", true, boxTriangles}}) {
    Renderer::PictureSettings picture{1, 1.0f, false, false, 0, false, c.coarsestCasters};
    renderer_->SetPicture(picture);
    Draw(ForwardView(), sunny,
         {{shown.get(), glm::translate(Matrix4x4(1.0f), Vector3(0, 0, 3)), {1, 1, 1, 1}}});
    EXPECT_EQ(renderer_->LastFrame().triangles, sphereTriangles) << c.name;
    EXPECT_EQ(renderer_->LastFrame().shadowTriangles, c.shadowTriangles) << c.name;
  }
  renderer_->SetPicture({});
}

// Two boxes over the ground, one of them under a blob: where the picture draws blobs the blobbed
// box leaves the sun's map (the other still casts) and the ground under the blob darkens; on the
// full picture both cast and the same ground is as lit as its mirror image across the view. A
// translucent box drawn after the blobs is drawn as ever.
TEST_F(RendererTest, ABlobStandsForTheShadowOfThePiecesUnderItOnly) {
  const RenderView view = TopDownView();
  MeshPtr ground = MeshFactory::Quad({20, 20});
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  const std::size_t boxTriangles = box->Indices().size() / 3;
  auto pixelOf = [&](Vector3 world) { return PixelOf(view, world); };
  auto brightness = [](Color32 c) { return c.r + c.g + c.b; };
  const Vector2Int underBlob = pixelOf({0, 0, 2});
  const Vector2Int mirror = pixelOf({0, 0, -2});
  const Color grey{0.8f, 0.8f, 0.8f, 1};
  std::vector<DrawItem> items{
      {ground.get(), Matrix4x4(1.0f), grey, false},
      {box.get(), glm::translate(Matrix4x4(1.0f), Vector3(0, 1.5f, 0)), grey, true, 0x1000, true},
      {box.get(), glm::translate(Matrix4x4(1.0f), Vector3(3, 1.5f, 0)), grey, true, 0x1010},
      {box.get(), glm::translate(Matrix4x4(1.0f), Vector3(-3, 0.5f, 3)), {1, 0, 0, 0.8f}, false}};
  const std::vector<RenderBlob> blobs{{Vector3(0, 0, 2), 1.0f}};
  const Vector2Int glass = pixelOf({-3, 1, 3});
  const RenderEnvironment sunny = Sunny({1, 1, 0});
  struct Case {
    const char* name;
    bool blobShadows;
    std::size_t shadowTriangles;
    std::size_t blobs;
  };
  for (const Case& c :
       {Case{"full picture", false, 2 * boxTriangles, 0}, Case{"blobs", true, boxTriangles, 1}}) {
    renderer_->SetPicture({1, 1.0f, false, false, 0, false, false, c.blobShadows});
    renderer_->Draw(*target_, view, sunny, items, {}, blobs);
    EXPECT_EQ(renderer_->LastFrame().shadowTriangles, c.shadowTriangles) << c.name;
    EXPECT_EQ(renderer_->LastFrame().blobs, c.blobs) << c.name;
    Image image = target_->ReadPixels();
    const int under = brightness(image.Pixel(underBlob.x, underBlob.y));
    const int open = brightness(image.Pixel(mirror.x, mirror.y));
    // The translucent pieces drawn after the blobs keep their own look.
    const Color32 red = image.Pixel(glass.x, glass.y);
    EXPECT_GT(red.r, red.g + 80) << c.name;
    if (c.blobShadows) {
      EXPECT_LT(under * 1.3f, open) << c.name;
    } else {
      EXPECT_NEAR(under, open, 3) << c.name;
    }
  }
  renderer_->SetPicture({});
}

// Where the picture asks for it, a unit's piece small on screen is lit at its corners: the light
// of its flat top matches the lit program's, and the counts say which triangles took which. A
// piece not under a blob, or one large on screen, stays lit a pixel at a time, as does every
// piece of the full picture.
TEST_F(RendererTest, SmallUnitPiecesAreLitAtTheirCornersWhereThePictureAsksOnly) {
  const RenderView view = TopDownView();
  MeshPtr ground = MeshFactory::Quad({20, 20});
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  const std::size_t boxTriangles = box->Indices().size() / 3;
  const RenderEnvironment sunny = Sunny({1, 2, 0.5f});
  const Color teal{0.1f, 0.6f, 0.5f, 1};
  const Vector2Int top = PixelOf(view, {0, 1, 0});
  struct Case {
    const char* name;
    bool vertexLit;
    float scale;
    bool blobbed;
    std::size_t vertexLitTriangles;
  };
  Color32 perPixel{};
  for (const Case& c : {Case{"full picture", false, 1.0f, true, 0},
                        Case{"a small unit piece", true, 1.0f, true, boxTriangles},
                        Case{"a small piece under no blob", true, 1.0f, false, 0},
                        Case{"a unit piece large on screen", true, 4.0f, true, 0}}) {
    Renderer::PictureSettings picture{1, 1.0f, false, false, 0, false, false, true};
    picture.vertexLitUnits = c.vertexLit;
    renderer_->SetPicture(picture);
    const Matrix4x4 model = glm::scale(glm::translate(Matrix4x4(1.0f), Vector3(0, 0.5f, 0)),
                                       Vector3(c.scale, 1.0f, c.scale));
    const std::vector<DrawItem> items{{ground.get(), Matrix4x4(1.0f), {0.8f, 0.8f, 0.8f, 1}, false},
                                      {box.get(), model, teal, true, 0x1000, c.blobbed}};
    Image image = Draw(view, sunny, items);
    EXPECT_EQ(renderer_->LastFrame().vertexLitTriangles, c.vertexLitTriangles) << c.name;
    const Color32 lit = image.Pixel(top.x, top.y);
    if (!c.vertexLit) perPixel = lit;
    EXPECT_NEAR(lit.r, perPixel.r, 6) << c.name;
    EXPECT_NEAR(lit.g, perPixel.g, 6) << c.name;
    EXPECT_NEAR(lit.b, perPixel.b, 6) << c.name;
    EXPECT_GT(lit.g, lit.r + 40) << c.name;
  }
  renderer_->SetPicture({});
}

// A box held above the ground with the sun low on the +x side: the ground beside it on the -x side
// is in its shadow, ground further along z is not, and with shadows off the two match. Split
// shadows hold each caster in one of two maps redrawn in turn, so by the second frame the box is
// there whichever map holds it; the lighter filter of the CPU picture shades the same places.
TEST_F(RendererTest, SunShadowsDarkenOnlyWhatLiesBehindACaster) {
  const RenderView view = TopDownView();
  MeshPtr ground = MeshFactory::Quad({20, 20});
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  auto pixelOf = [&](Vector3 world) { return PixelOf(view, world); };
  auto brightness = [](Color32 c) { return c.r + c.g + c.b; };
  const Vector2Int shaded = pixelOf({-1.5f, 0, 0});
  const Vector2Int open = pixelOf({-1.5f, 0, 3});
  struct Case {
    const char* name;
    Renderer::PictureSettings picture;
    int mapSize;
  };
  Renderer::PictureSettings small;
  small.maxShadowMapSize = 256;
  for (const Case& c : {Case{"whole map, tent filter", {}, 1024},
                        Case{"split maps, bilinear", {1, 1.0f, true, false}, 1024},
                        Case{"a map smaller than the environment asks", small, 256}}) {
    renderer_->SetPicture(c.picture);
    for (std::uintptr_t key : {std::uintptr_t{0x1000}, std::uintptr_t{0x1010}}) {
      std::vector<DrawItem> items{{ground.get(), Matrix4x4(1.0f), {0.8f, 0.8f, 0.8f, 1}, false},
                                  {box.get(),
                                   glm::translate(Matrix4x4(1.0f), Vector3(0, 1.5f, 0)),
                                   {0.8f, 0.8f, 0.8f, 1},
                                   true,
                                   key}};
      RenderEnvironment sunny = Sunny({1, 1, 0});

      Draw(view, sunny, items);
      Image withShadows = Draw(view, sunny, items);
      EXPECT_LT(brightness(withShadows.Pixel(shaded.x, shaded.y)) * 1.3f,
                brightness(withShadows.Pixel(open.x, open.y)))
          << c.name << ", caster key " << key;
      EXPECT_EQ(renderer_->LastFrame().shadowMapSize, c.mapSize) << c.name;

      sunny.shadowStrength = 0;
      Image without = Draw(view, sunny, items);
      EXPECT_EQ(without.Pixel(shaded.x, shaded.y), without.Pixel(open.x, open.y)) << c.name;
      EXPECT_EQ(without.Pixel(open.x, open.y), withShadows.Pixel(open.x, open.y)) << c.name;
    }
  }
  renderer_->SetPicture({});
}

// A piece spanning less than a pixel would fill one pixel at most: it is neither set up nor drawn,
// and the frame's counts say what was.
TEST_F(RendererTest, PiecesUnderAPixelAreLeftOut) {
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  RenderEnvironment plain = PlainSky({0, 0, 0, 1});
  plain.shadowStrength = 0;
  struct Case {
    const char* name;
    float size;
    std::size_t triangles;
  };
  for (const Case& c : {Case{"a speck far off", 0.002f, 0}, Case{"a box in view", 1.0f, 12}}) {
    Matrix4x4 model =
        glm::scale(glm::translate(Matrix4x4(1.0f), Vector3(0, 0, 5)), Vector3(c.size));
    Draw(ForwardView(), plain, {{box.get(), model, {1, 1, 1, 1}}});
    EXPECT_EQ(renderer_->LastFrame().triangles, c.triangles) << c.name;
    EXPECT_EQ(renderer_->LastFrame().drawCalls, c.triangles ? 1u : 0u) << c.name;
  }
}

// The picture the game picks on a CPU rasterizer draws blobs under the units and the scene at the
// height its stand-ins are chosen for, and lights the units at their corners; the full picture of a
// GPU does none of it.
TEST_F(RendererTest, TheSoftwarePictureDrawsBlobsAndASmallerSceneTheFullOneNeither) {
  if (!Renderer::ContextRunsOnSoftware()) GTEST_SKIP() << "this context draws on a GPU";
  const Renderer::PictureSettings software = Renderer::SuitedSettings();
  EXPECT_TRUE(software.blobShadows);
  EXPECT_TRUE(software.vertexLitUnits);
  EXPECT_EQ(software.sceneHeight, software.detailHeight);
  EXPECT_GT(software.sceneHeight, 0);
  const Renderer::PictureSettings full;
  EXPECT_FALSE(full.blobShadows);
  EXPECT_FALSE(full.vertexLitUnits);
  EXPECT_EQ(full.sceneHeight, 0);
}

// A target taller than the picture's scene height has its scene drawn at that height, its shape
// kept, and scaled up over all of it, upright; a lower or multisampled target, or no scene height,
// has the scene drawn at its own size.
TEST_F(RendererTest, ASceneTallerThanItsHeightIsDrawnSmallerAndScaledUp) {
  const HalfRed scene = TopHalfRed();
  struct Case {
    const char* name;
    int sceneHeight;
    int samples;
    Vector2Int drawnAt;
  };
  for (const Case& c : {Case{"taller than the scene height", 32, 1, {16, 32}},
                        Case{"no scene height", 0, 1, {32, 64}},
                        Case{"as tall as the scene height", 64, 1, {32, 64}},
                        Case{"multisampled", 32, 4, {32, 64}}}) {
    Renderer::PictureSettings picture;
    picture.samples = c.samples;
    picture.sceneHeight = c.sceneHeight;
    renderer_->SetPicture(picture);
    auto target = RenderTarget::Create({32, 64}, c.samples);
    ASSERT_NE(target, nullptr);
    renderer_->Draw(*target, scene.view, scene.environment, scene.items);
    EXPECT_EQ(renderer_->LastFrame().sceneSize, c.drawnAt) << c.name;
    Image image = target->ReadPixels();
    for (int x : {1, 16, 30}) {
      EXPECT_GT(image.Pixel(x, 8).r, 100) << c.name << ", column " << x;
      EXPECT_LT(image.Pixel(x, 56).r, 40) << c.name << ", column " << x;
    }
  }
  renderer_->SetPicture({});
}

// Where the picture lets the scene's height adapt, the target shown in the window has its scene
// drawn lower while its camera moves and after frames over their budget (not the first frames of
// a run, nor a short run of frames drawn whole), the picture still whole and upright; a target
// drawn for anything else keeps its size.
TEST_F(RendererTest, TheShownScenesHeightFallsWhileItsCameraMovesAndAfterSlowFrames) {
  const HalfRed scene = TopHalfRed();
  Renderer::PictureSettings picture;
  picture.samples = 1;
  picture.sceneHeight = 64;
  picture.sceneFloor = 32;
  renderer_->SetPicture(picture);
  auto shown = RenderTarget::Create({32, 64}, 1);
  auto other = RenderTarget::Create({32, 64}, 1);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(other, nullptr);
  RenderView moved = scene.view;
  moved.view = glm::translate(Matrix4x4(1.0f), Vector3(0.01f, 0, 0));
  auto frame = [&](const RenderView& view, double ms) {
    renderer_->Draw(*shown, view, scene.environment, scene.items);
    const Vector2Int drawnAt = renderer_->LastFrame().sceneSize;
    renderer_->Present(*shown, window_->DrawableSize());
    renderer_->TakeFrameTime(ms);
    return drawnAt;
  };
  const Vector2Int full(32, 64);
  const Vector2Int floor(16, 32);
  EXPECT_EQ(frame(scene.view, 1.0), full);
  EXPECT_EQ(frame(scene.view, 1.0), full);
  EXPECT_EQ(frame(moved, 1.0), floor) << "the camera moved";
  EXPECT_EQ(frame(moved, 1.0), full) << "the camera stands again";

  // Nothing here ever goes into the still layer: every frame is drawn whole, and such frames
  // count only once they go on.
  int slow = 0;
  for (; slow < 100 && frame(moved, 1000.0) == full; ++slow) {
  }
  EXPECT_GT(slow, 40) << "the first frames of a run, and the first drawn whole, are not counted";
  EXPECT_LT(slow, 100);
  EXPECT_EQ(frame(moved, 1000.0), floor);
  Image image = shown->ReadPixels();
  for (int x : {1, 16, 30}) {
    EXPECT_GT(image.Pixel(x, 8).r, 100) << "column " << x;
    EXPECT_LT(image.Pixel(x, 56).r, 40) << "column " << x;
  }
  renderer_->Draw(*other, moved, scene.environment, scene.items);
  EXPECT_EQ(renderer_->LastFrame().sceneSize, full) << "a target not shown in the window";
  // Slow frames of a moving camera leave the standing frames after them lower.
  renderer_->SetPicture({});
  renderer_->SetPicture(picture);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(i % 2 ? moved : scene.view, 1000.0), floor);
  EXPECT_EQ(frame(moved, 1.0), floor) << "the standing frame after a slow swing";
  renderer_->SetPicture({});
  EXPECT_EQ(frame(moved, 1000.0), full) << "the full picture";
}

// The picture goes to the window through the renderer's own program: into the given rectangle,
// upright, and black around it.
TEST_F(RendererTest, PresentShowsThePictureInItsRectangleAndBlackAround) {
  auto picture = RenderTarget::Create({8, 16}, 1);
  ASSERT_NE(picture, nullptr);
  renderer_->Clear(*picture, {0, 0, 0, 1});
  const HalfRed scene = TopHalfRed();
  renderer_->Draw(*picture, scene.view, scene.environment, scene.items);
  const Vector2Int window = window_->DrawableSize();
  const Vector2Int size(window.x / 2, window.y / 2);
  const Vector2Int offset = (window - size) / 2;
  renderer_->Present(*picture, window, offset, size);
  auto windowPixel = [](int x, int y) {
    std::uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Color32{rgba[0], rgba[1], rgba[2], rgba[3]};
  };
  // GL counts window rows from the bottom: the picture's top half is the upper one.
  Color32 upper = windowPixel(window.x / 2, offset.y + size.y * 3 / 4);
  Color32 lower = windowPixel(window.x / 2, offset.y + size.y / 4);
  EXPECT_GT(upper.r, 100);
  EXPECT_LT(lower.r, 40);
  EXPECT_EQ(windowPixel(2, 2), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(windowPixel(window.x - 3, window.y - 3), (Color32{0, 0, 0, 255}));
}

// At the window's own size the picture goes up unchanged, pixel for pixel (on a CPU rasterizer
// through the renderer's quad, not the driver's blit), and the blending and depth test the frame
// left on are on again after it.
TEST_F(RendererTest, PresentAtTheWindowsSizeCopiesEveryPixelAndKeepsTheState) {
  const Vector2Int window = window_->DrawableSize();
  auto picture = RenderTarget::Create(window, 1);
  ASSERT_NE(picture, nullptr);
  const HalfRed scene = TopHalfRed();
  renderer_->Draw(*picture, scene.view, scene.environment, scene.items);
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  renderer_->Present(*picture, window);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  std::vector<std::uint8_t> shown(static_cast<std::size_t>(window.x) * window.y * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, window.x, window.y, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
  const Image drawn = picture->ReadPixels();
  int differing = 0;
  for (int y = 0; y < window.y; ++y) {
    for (int x = 0; x < window.x; ++x) {
      const std::uint8_t* p =
          &shown[(static_cast<std::size_t>(window.y - 1 - y) * window.x + x) * 4];
      const Color32 expected = drawn.Pixel(x, y);
      if (Color32{p[0], p[1], p[2], expected.a} != expected) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn.Pixel(window.x / 2, window.y / 4).r, 100) << "the red half on top";
}

TEST_F(RendererTest, AnUploadLeftUndrawnIsDroppedAfterAWhile) {
  auto small = RenderTarget::Create({32, 32}, 1);
  ASSERT_NE(small, nullptr);
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  Matrix4x4 model = glm::translate(Matrix4x4(1.0f), Vector3(0, 0, 5));
  std::vector<DrawItem> one{{box.get(), model, {1, 1, 1, 1}}};
  std::size_t before = renderer_->CachedMeshCount();
  renderer_->Draw(*small, ForwardView(), {}, one);
  renderer_->Draw(*small, ForwardView(), {}, one);
  EXPECT_EQ(renderer_->CachedMeshCount(), before + 1);
  for (int frame = 0; frame < 700; ++frame) renderer_->Draw(*small, ForwardView(), {}, {});
  EXPECT_EQ(renderer_->CachedMeshCount(), 0u);
}

TEST_F(RendererTest, ARefusedResizeKeepsTheTargetDrawable) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  LogCapture log;
  EXPECT_FALSE(target_->Resize({largest + 1, SIDE}));
  EXPECT_GE(log.Count(LogLevel::Error), 1);
  ASSERT_EQ(target_->Size(), Vector2Int(SIDE, SIDE));
  Image image = Draw(ForwardView(), PlainSky({1, 0, 0, 1}), {});
  ASSERT_EQ(image.Width(), SIDE);
  EXPECT_EQ(image.Pixel(SIDE / 2, SIDE / 2), (Color32{255, 0, 0, 255}));
  while (glGetError() != GL_NO_ERROR) {
  }
}

// A renderer that keeps the still pieces in a layer must show, frame by frame, what one drawing
// everything shows: a moving caster's shadow on the still ground, a still piece that moves once,
// a caster that goes (its shadow with it) and a camera that moves on.
TEST_F(RendererTest, StillPiecesKeptInALayerLookAsDrawnWholeFrameByFrame) {
  Renderer::PictureSettings whole{1, 1.0f, false, false, 0, false};
  Renderer::PictureSettings layered = whole;
  layered.reuseStill = true;
  std::string error;
  auto reusing = Renderer::Create(&error, layered);
  ASSERT_NE(reusing, nullptr) << error;
  renderer_->SetPicture(whole);
  auto layeredTarget = RenderTarget::Create({SIDE, SIDE}, 1);
  auto wholeTarget = RenderTarget::Create({SIDE, SIDE}, 1);
  ASSERT_TRUE(layeredTarget && wholeTarget);

  MeshPtr ground = MeshFactory::Quad({20, 20});
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  RenderEnvironment sunny = Unshaded();
  sunny.sunDirection = {1, 1, 0.3f};
  sunny.shadowRadius = 5;
  sunny.shadowStrength = 1;
  auto viewFrom = [](Vector3 eye) {
    return RenderView{glm::lookAtLH(eye, Vector3(0), Vector3(0, 1, 0)),
                      glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.1f, 100.0f), eye,
                      std::nullopt};
  };
  auto at = [](float x, float y, float z) { return glm::translate(Matrix4x4(1.0f), {x, y, z}); };
  const Color grey{0.8f, 0.8f, 0.8f, 1};
  std::size_t layeredTriangles = 0;
  std::size_t wholeTriangles = 0;
  const int frames = static_cast<int>(StillLayer::STILL_FRAMES) + 40;
  for (int frame = 0; frame < frames; ++frame) {
    const float t = static_cast<float>(frame);
    // The still box steps aside once the layer has it; the mover goes after a while; the camera
    // swings at the end.
    const float stillX = frame < frames - 30 ? -2.0f : -2.5f;
    std::vector<DrawItem> items{{ground.get(), Matrix4x4(1.0f), grey, false, 1},
                                {box.get(), at(stillX, 0.5f, 1), grey, true, 2}};
    if (frame < frames - 15) {
      items.push_back({box.get(), at(0.5f + 0.05f * t, 1.0f, -1), {0.9f, 0.3f, 0.2f, 1}, true, 3});
    }
    const RenderView view = viewFrom(frame < frames - 5 ? Vector3(0, 7, -6) : Vector3(1, 7, -6));
    reusing->Draw(*layeredTarget, view, sunny, items);
    renderer_->Draw(*wholeTarget, view, sunny, items);
    layeredTriangles += reusing->LastFrame().triangles;
    wholeTriangles += renderer_->LastFrame().triangles;
    const Image a = layeredTarget->ReadPixels();
    const Image b = wholeTarget->ReadPixels();
    int worst = 0;
    Vector2Int where(0, 0);
    for (int y = 0; y < SIDE; ++y) {
      for (int x = 0; x < SIDE; ++x) {
        const Color32 p = a.Pixel(x, y);
        const Color32 q = b.Pixel(x, y);
        const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        if (d > worst) {
          worst = d;
          where = {x, y};
        }
      }
    }
    ASSERT_LE(worst, 1) << "frame " << frame << " differs at " << where.x << "," << where.y;
  }
  // The layer was in use: the settled frames drew the mover and the ground under its shadow.
  EXPECT_LT(layeredTriangles, wholeTriangles);
  renderer_->SetPicture({});
}

}  // namespace
}  // namespace engine
