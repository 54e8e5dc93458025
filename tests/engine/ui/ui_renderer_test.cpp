#include "engine/render/ui_renderer.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/window.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_element.h"

namespace engine {
namespace {

// A quarter of the reference canvas: 270 x 480 pixels, one pixel per four canvas units.
constexpr int WIDTH = 270;
constexpr int HEIGHT = 480;
constexpr Color BACKGROUND{0, 0, 1, 1};

struct Rgb {
  int r, g, b;
};

Rgb At(const Image& image, Vector2 canvasPoint, const CanvasFit& fit) {
  const Vector2 p = fit.ToScreen(canvasPoint);
  const Color32 c = image.Pixel(static_cast<int>(p.x), image.Height() - 1 - static_cast<int>(p.y));
  return {c.r, c.g, c.b};
}

bool Near(Rgb a, Rgb b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

using testing::Element;

class UiRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window_ = Window::Create({"ui test", WIDTH, HEIGHT, false, true, false}, &error).release();
    ASSERT_NE(window_, nullptr) << error;
    renderer_ = Renderer::Create(&error).release();
    ASSERT_NE(renderer_, nullptr) << error;
    ui_ = UiRenderer::Create(&error).release();
    ASSERT_NE(ui_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete ui_;
    delete renderer_;
    delete window_;
    ui_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(ui_, nullptr); }

  Image Draw(Vector2Int size, const Camera* camera = nullptr, const char* picture = nullptr) {
    Screen::SetSize(size.x, size.y);
    auto target = RenderTarget::Create(size);
    renderer_->Clear(*target, BACKGROUND);
    ui_->Draw(*renderer_, *target, camera);
    Image image = target->ReadPixels();
    // Set MF_UI_PICTURES to a folder to look at what the tests drew.
    if (const char* folder = std::getenv("MF_UI_PICTURES"); folder && picture) {
      SdlPng::Write(std::string(folder) + "/" + picture + ".png", image);
    }
    return image;
  }

  World world_;
  GameObject* canvas_ = GameObject::Create("Canvas");
  Canvas* canvasComponent_ = canvas_->AddComponent<Canvas>();

  static inline Window* window_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
  static inline UiRenderer* ui_ = nullptr;
};

TEST_F(UiRendererTest, RoundedPanelWithOutlinedTextOverTheScene) {
  GameObject* panel = Element("panel", canvas_, {800, 400}, {0, 0});
  auto* image = panel->AddComponent<UIImage>(Color{1, 0, 0, 1});
  image->cornerRadius = 120;
  GameObject* label = Element("label", panel, {0, 0}, {0, 0});
  label->GetComponent<RectTransform>()->Stretch();
  auto* text = label->AddComponent<Text>("8888", 260.0f, Color{1, 1, 1, 1});
  text->bold = true;
  text->effect = Text::Effect::Outline;
  text->effectSize = 12;

  const Image picture = Draw({WIDTH, HEIGHT}, nullptr, "panel_and_text");
  const CanvasFit fit = Canvas::DefaultFit();
  // Inside the panel, beside the text: red. Outside: the scene.
  EXPECT_TRUE(Near(At(picture, {160, 960}, fit), {255, 0, 0}));
  EXPECT_TRUE(Near(At(picture, {100, 100}, fit), {0, 0, 255}));
  // The very corner of the panel's box lies outside its rounding.
  EXPECT_TRUE(Near(At(picture, {145, 765}, fit), {0, 0, 255}));
  // The text is white with a black outline over the red panel.
  int white = 0, dark = 0;
  for (float x = 300; x <= 780; x += 4) {
    const Rgb c = At(picture, {x, 960}, fit);
    white += Near(c, {255, 255, 255}, 40);
    dark += Near(c, {0, 0, 0}, 40);
  }
  EXPECT_GT(white, 10);
  EXPECT_GT(dark, 4);
}

TEST_F(UiRendererTest, LandscapeWindowKeepsTheUiInsideTheCentredReferenceArea) {
  GameObject* fill = Element("fill", canvas_, {0, 0}, {0, 0});
  fill->GetComponent<RectTransform>()->Stretch();
  fill->AddComponent<UIImage>(Color{0, 1, 0, 1});
  const Vector2Int size{480, 270};
  const Image picture = Draw(size, nullptr, "landscape");
  auto pixel = [&](int x, int y) {
    const Color32 c = picture.Pixel(x, y);
    return Rgb{c.r, c.g, c.b};
  };
  // 270 / 1920 of a unit per pixel: the area is 151.875 pixels wide, centred.
  EXPECT_TRUE(Near(pixel(240, 135), {0, 255, 0}));
  EXPECT_TRUE(Near(pixel(240 - 70, 10), {0, 255, 0}));
  EXPECT_TRUE(Near(pixel(240 - 80, 135), {0, 0, 255}));
  EXPECT_TRUE(Near(pixel(240 + 80, 135), {0, 0, 255}));
}

TEST_F(UiRendererTest, RawImageShowsWhatItsCameraSeesAndItsCameraIsNotMain) {
  GameObject* eye = GameObject::Create("hero camera");
  auto* camera = eye->AddComponent<Camera>();
  camera->rendersToTexture = true;
  camera->backgroundColor = {1, 1, 0, 1};
  eye->transform().SetPosition({100, 0, -5});
  EXPECT_EQ(Camera::main(), nullptr);
  // Above the middle of its view, so a picture turned upside down shows.
  GameObject* box = GameObject::Create("box");
  box->transform().SetPosition({100, 1, 0});
  box->AddComponent<MeshRenderer>(MeshFactory::Box({1, 1, 1}), Color{1, 0, 0, 1});

  GameObject* view = Element("heroIcon", canvas_, {600, 600}, {0, 300});
  auto* withSky = view->AddComponent<RawImage>();
  withSky->sourceCamera = camera;
  withSky->transparentBackground = false;
  // The same camera over a green backdrop, its sky left out.
  GameObject* backdrop = Element("bgHero", canvas_, {400, 400}, {0, -400});
  backdrop->AddComponent<UIImage>(Color{0, 1, 0, 1});
  Element("cut out", backdrop, {400, 400}, {0, 0})->AddComponent<RawImage>()->sourceCamera = camera;
  GameObject* hidden = Element("hidden view", canvas_, {300, 300}, {0, -800});
  hidden->AddComponent<RawImage>()->sourceCamera = camera;
  hidden->SetActive(false);

  const Image picture = Draw({WIDTH, HEIGHT}, nullptr, "raw_image");
  const CanvasFit fit = Canvas::DefaultFit();
  // The camera's plain sky around the box, the box above the middle; an inactive view shows
  // nothing.
  const Rgb sky = At(picture, {540, 1155}, fit);
  EXPECT_GT(sky.r, 200);
  EXPECT_GT(sky.g, 200);
  EXPECT_LT(sky.b, 60);
  const Rgb red = At(picture, {540, 1365}, fit);
  EXPECT_GT(red.r, red.g + 60);
  EXPECT_TRUE(Near(At(picture, {540, 490}, fit), {0, 255, 0}, 30));
  const Rgb cutRed = At(picture, {540, 630}, fit);
  EXPECT_GT(cutRed.r, cutRed.g + 60);
  EXPECT_TRUE(Near(At(picture, {540, 160}, fit), {0, 0, 255}));
}

TEST_F(UiRendererTest, LevelLabelIsDrawnWhereItsWorldPositionProjects) {
  GameObject* eye = GameObject::Create("Main Camera");
  auto* camera = eye->AddComponent<Camera>();
  camera->aspect = static_cast<float>(WIDTH) / HEIGHT;
  GameObject* unit = GameObject::Create("unit");
  unit->transform().SetPosition({0, 0, 5});
  auto* label = unit->AddComponent<TextLabel3D>();
  label->text = "7";
  label->fontSize = 1.5f;
  label->color = {1, 1, 1, 1};
  // Behind the camera: projected it would land on the far side of the picture; it is left out.
  GameObject* behind = GameObject::Create("unit behind");
  behind->transform().SetPosition({1.5f, 1.5f, -5});
  auto* hiddenLabel = behind->AddComponent<TextLabel3D>();
  hiddenLabel->text = "8";
  hiddenLabel->fontSize = 1.5f;

  const Image picture = Draw({WIDTH, HEIGHT}, camera, "label3d");
  int whiteNearCentre = 0, whiteFarAway = 0;
  for (int y = 0; y < HEIGHT; y += 2) {
    for (int x = 0; x < WIDTH; x += 2) {
      const Color32 c = picture.Pixel(x, y);
      if (c.r < 200 || c.g < 200) continue;
      const bool near = std::abs(x - WIDTH / 2) < 60 && std::abs(y - HEIGHT / 2) < 80;
      (near ? whiteNearCentre : whiteFarAway)++;
    }
  }
  EXPECT_GT(whiteNearCentre, 20);
  EXPECT_EQ(whiteFarAway, 0);
}

TEST_F(UiRendererTest, SlicedSpriteKeepsItsBorderUnstretched) {
  // 64 x 64: a 16-pixel red frame around white.
  Image frame(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool edge = x < 16 || y < 16 || x >= 48 || y >= 48;
      frame.SetPixel(x, y, edge ? Color32{255, 0, 0, 255} : Color32{255, 255, 255, 255});
    }
  }
  const TexturePtr sprite = Texture::FromPixels(std::move(frame), "frame");
  GameObject* panel = Element("bg", canvas_, {800, 400}, {0, 0});
  auto* image = panel->AddComponent<UIImage>(Color{1, 1, 1, 1}, sprite);
  image->type = UIImage::Type::Sliced;
  image->sliceBorder = {16, 16, 16, 16};
  image->pixelsPerUnit = 0.4f;  // a 40-unit frame; stretched it would be 200 units wide

  const Image picture = Draw({WIDTH, HEIGHT}, nullptr, "sliced");
  const CanvasFit fit = Canvas::DefaultFit();
  EXPECT_TRUE(Near(At(picture, {160, 960}, fit), {255, 0, 0}, 30));  // in the frame
  EXPECT_TRUE(
      Near(At(picture, {240, 960}, fit), {255, 255, 255}, 30));  // stretched it would be red
  EXPECT_TRUE(Near(At(picture, {540, 1140}, fit), {255, 0, 0}, 30));
  EXPECT_TRUE(Near(At(picture, {540, 960}, fit), {255, 255, 255}, 30));
}

TEST_F(UiRendererTest, PressedButtonIsDrawnDarker) {
  GameObject* buttonObject = Element("meleeBtn", canvas_, {600, 300}, {0, 0});
  buttonObject->AddComponent<UIImage>(Color{1, 1, 1, 1});
  buttonObject->AddComponent<Button>();
  // The fit follows the screen, so the screen's size comes first.
  Screen::SetSize(WIDTH, HEIGHT);
  const CanvasFit fit = Canvas::DefaultFit();
  const Vector2 centre = fit.ToScreen({540, 960});
  Input::InjectDown(centre);
  world_.Frame(0.016);
  const Image pressed = Draw({WIDTH, HEIGHT}, nullptr, "pressed");
  Input::InjectUp(centre);
  world_.Frame(0.016);
  const Image released = Draw({WIDTH, HEIGHT});
  EXPECT_LT(At(pressed, {540, 960}, fit).r, 215);
  EXPECT_GT(At(released, {540, 960}, fit).r, 250);
  // Drawn at 0.95 of its size: its edge pulls in while held.
  EXPECT_TRUE(Near(At(pressed, {247, 960}, fit), {0, 0, 255}));
  EXPECT_TRUE(Near(At(released, {247, 960}, fit), {255, 255, 255}));
}

// The glyph texture holds only the page's rows in use and grows as glyphs fill it: what was drawn
// before it grew is drawn the same after, from the copy.
TEST_F(UiRendererTest, TextStaysTheSameWhenTheGlyphTextureGrowsUnderIt) {
  std::string error;
  std::unique_ptr<UiRenderer> ui = UiRenderer::Create(&error);
  ASSERT_NE(ui, nullptr) << error;
  auto draw = [&] {
    Screen::SetSize(WIDTH, HEIGHT);
    auto target = RenderTarget::Create({WIDTH, HEIGHT});
    renderer_->Clear(*target, BACKGROUND);
    ui->Draw(*renderer_, *target, nullptr);
    return target->ReadPixels();
  };
  GameObject* label = Element("label", canvas_, {1000, 300}, {0, 200});
  auto* text = label->AddComponent<Text>("Wx 42", 160.0f, Color{1, 1, 1, 1});
  text->effect = Text::Effect::Outline;
  text->effectSize = 10;
  const Image before = draw();
  // Far below the picture, and yet their glyphs take the page's next several hundred rows.
  for (float size : {400.0f, 440.0f, 480.0f}) {
    Element("filler", canvas_, {20000, 700}, {0, -8000})
        ->AddComponent<Text>("@MWQ#gjy0123456789ABCDEFGHIJKLNOPRSTUVXZabcdefhiklmnopqrstuvwxz",
                             size);
  }
  const Image after = draw();
  int lit = 0, changed = 0;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const Color32 a = before.Pixel(x, y);
      const Color32 b = after.Pixel(x, y);
      lit += a.r > 200 && a.g > 200;
      changed += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  }
  EXPECT_GT(lit, 100);
  EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace engine
