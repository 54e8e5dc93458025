/*
 * Checks the ways a picture comes to be: loaded from a file, wrapped around given pixels, or made
 * by a drawing function that may run ahead on a worker or wait until Pixels() is called. The icon
 * factory's pictures, colour tweens on UI components and the cursor's flag are checked too.
 * Drawing ahead and cursor visibility are static state shared by the tests, so a test that
 * switches one off switches it on again.
 */
#include "engine/ui/texture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/log.h"
#include "engine/ui/cursor.h"
#include "engine/ui/icon_factory.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "tests/support/scratch_folder.h"

namespace engine {
namespace {

TEST(TextureTest, MissingFileLogsAndGivesNoTextureAndAnEmptyPictureBecomesOneWhitePixel) {
  // The capture has to exist before the load, or the message would be missed.
  LogCapture log;
  EXPECT_EQ(Texture::Load("/nonexistent/coin.png"), nullptr);
  EXPECT_TRUE(log.Contains("coin.png"));
  const TexturePtr empty = Texture::FromPixels(Image());
  ASSERT_EQ(empty->Width(), 1);
  EXPECT_EQ(empty->Pixels().Pixel(0, 0), (Color32{255, 255, 255, 255}));
  EXPECT_NE(empty->Id(), Texture::FromPixels(Image(2, 2))->Id());
}

// A picture drawn on a worker is the picture the drawing made, whenever it is asked for; one that
// comes out of another size or throws is logged and one white pixel stands in.
TEST(TextureTest, ADrawnPictureIsWhatItsDrawingMadeAndABadDrawingFallsBackToWhite) {
  // Red follows the column (0, 40, 80) and green the row, so the six pixels all differ and a
  // flipped or shifted copy cannot pass.
  auto gradient = [] {
    Image image(3, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        image.SetPixel(x, y,
                       {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y), 7, 255});
      }
    }
    return image;
  };
  const TexturePtr drawn = Texture::Drawn(3, 2, gradient, "gradient");
  EXPECT_EQ(drawn->Width(), 3);
  EXPECT_EQ(drawn->Height(), 2);
  const Image expected = gradient();
  ASSERT_EQ(drawn->Pixels().Width(), 3);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(drawn->Pixels().Pixel(x, y), expected.Pixel(x, y));
  }

  LogCapture log;
  const TexturePtr wrongSize = Texture::Drawn(4, 4, gradient, "squarish");
  const TexturePtr throwing = Texture::Drawn(
      8, 8, []() -> Image { throw std::runtime_error("out of ink"); }, "broken");
  for (const TexturePtr& bad : {wrongSize, throwing}) {
    ASSERT_EQ(bad->Pixels().Width(), 1);
    EXPECT_EQ(bad->Pixels().Pixel(0, 0), (Color32{255, 255, 255, 255}));
  }
  // Checked after the loop because the drawing may run on a worker: asking for Pixels() above
  // ensures that it has finished and logged its failure.
  EXPECT_TRUE(log.Contains("picture squarish came out 3x2 instead of 4x4"));
  EXPECT_TRUE(log.Contains("picture broken could not be drawn: out of ink"));
}

// Without drawing ahead (headless) a picture nobody asks for is never drawn, and one asked for
// is drawn then, on the asking thread, the same as ahead.
TEST(TextureTest, WithoutDrawingAheadAPictureIsDrawnOnlyWhenAskedFor) {
  // Atomic because the drawing function may be called from a worker thread. It is declared before
  // the textures and so outlives them, which matters as the lambda holds a reference to it.
  std::atomic<int> drawings{0};
  auto draw = [&drawings] {
    ++drawings;
    Image image(2, 2);
    image.SetPixel(1, 1, {9, 8, 7, 255});
    return image;
  };
  Texture::SetDrawingAhead(false);
  const TexturePtr unseen = Texture::Drawn(2, 2, draw, "unseen");
  const TexturePtr seen = Texture::Drawn(2, 2, draw, "seen");
  // Both pictures were made while the switch was off and stay undrawn after it is back on: the
  // count below is still 0.
  Texture::SetDrawingAhead(true);
  EXPECT_EQ(drawings, 0);
  EXPECT_EQ(seen->Pixels().Pixel(1, 1), (Color32{9, 8, 7, 255}));
  // Asking again must reuse the first result; a second drawing would make the count 2.
  EXPECT_EQ(seen->Pixels().Pixel(1, 1), (Color32{9, 8, 7, 255}));
  EXPECT_EQ(drawings, 1) << "drawn once, and only the one asked for";

  // A loaded picture is decoded when asked for, with the size its file's header gives; a file that
  // is no picture is refused at once, as with drawing ahead.
  const std::filesystem::path folder = ScratchFolder("mf_texture_load_");
  Image picture(5, 3);
  // The far corner shows that the full 5 x 3 survives. Colour with an alpha of only 4 also shows
  // that it is not multiplied by alpha on the way, which would bring 3 * 4 / 255 down to 0.
  picture.SetPixel(4, 2, {1, 2, 3, 4});
  ASSERT_TRUE(SdlPng::Write(folder / "picture.png", picture));
  // The unnamed stream closes at the end of this statement, so the text is on disk before the load
  // below.
  std::ofstream(folder / "not_a_picture.png") << "plain text";
  Texture::SetDrawingAhead(false);
  const TexturePtr lazy = Texture::Load(folder / "picture.png");
  const TexturePtr notAPicture = Texture::Load(folder / "not_a_picture.png");
  Texture::SetDrawingAhead(true);
  ASSERT_NE(lazy, nullptr);
  EXPECT_EQ(notAPicture, nullptr);
  EXPECT_EQ(lazy->Width(), 5);
  EXPECT_EQ(lazy->Height(), 3);
  ASSERT_EQ(lazy->Pixels().Width(), 5);
  EXPECT_EQ(lazy->Pixels().Pixel(4, 2), (Color32{1, 2, 3, 4}));
  std::filesystem::remove_all(folder);
}

TEST(TextureTest, EveryIconIsDrawnWithInkAndClearSpaceAndSharedPerSize) {
  struct Case {
    const char* name;
    TexturePtr (*make)(int);
  } cases[] = {
      {"coin", IconFactory::Coin},         {"video", IconFactory::Video},
      {"settings", IconFactory::Settings}, {"collection", IconFactory::Collection},
      {"hand", IconFactory::Hand},         {"drag hint", IconFactory::DragHint},
      {"check", IconFactory::Check},       {"cross", IconFactory::Cross},
      {"lock", IconFactory::Lock},         {"star", IconFactory::Star},
      {"arrow", IconFactory::Arrow},       {"circle", IconFactory::Circle},
  };
  for (const Case& c : cases) {
    const TexturePtr icon = c.make(64);
    ASSERT_EQ(icon->Width(), 64) << c.name;
    ASSERT_EQ(icon->Height(), 64) << c.name;
    int opaque = 0, clear = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const std::uint8_t a = icon->Pixels().Pixel(x, y).a;
        // Each comparison adds 0 or 1; half-covered edge pixels count for neither side.
        opaque += a == 255;
        clear += a == 0;
      }
    }
    // Of 4096 pixels, more than 204 must be solid and more than 409 fully clear, which rules out
    // both an empty picture and a filled square.
    EXPECT_GT(opaque, 64 * 64 / 20) << c.name;
    EXPECT_GT(clear, 64 * 64 / 10) << c.name;
    // This compares pointers, not pixels: a second request for the same size must give the same
    // texture object.
    EXPECT_EQ(c.make(64), icon) << c.name;
  }
  // The coin is gold, not a white shape to tint.
  const Color32 middle = IconFactory::Coin(64)->Pixels().Pixel(20, 32);
  // White or grey has equal red and blue and would fail here.
  EXPECT_GT(middle.r, middle.b + 80);
}

TEST(TextureTest, ImagesAndTextsTakeColourAndAlphaTweensAndTheCursorRemembersItsState) {
  World world;
  GameObject* toast = GameObject::Create("toastText");
  auto* text = toast->AddComponent<Text>("REWARD VIDEO NOT AVAILABLE");
  text->color = {1, 1, 1, 0};
  auto* image = toast->AddComponent<UIImage>(Color{0, 0, 0, 1});
  Tween::Tint(*text, {1, 1, 1, 1}, 0.3f);
  Tween::Fade(*image, 0.5f, 0.3f);
  // 30 frames of 0.02 s make 0.6 s, twice the tweens' 0.3 s, so both have ended and must rest
  // exactly on their targets without overshooting.
  for (int i = 0; i < 30; ++i) world.Frame(0.02);
  EXPECT_FLOAT_EQ(text->color.a, 1.0f);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);

  Cursor::SetVisible(false);
  EXPECT_FALSE(Cursor::IsVisible());
  Cursor::SetVisible(true);
  EXPECT_TRUE(Cursor::IsVisible());
}

}  // namespace
}  // namespace engine
