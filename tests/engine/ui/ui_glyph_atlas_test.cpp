// The glyph page is kept only in the texture, so what each new glyph hands over must be enough to
// draw it: also on a page started afresh, where the last page's glyphs still lie in the texture.
#include "engine/render/ui_glyph_atlas.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/font.h"

namespace engine {
namespace {

constexpr int PAGE = UiGlyphAtlas::PAGE_SIZE;
constexpr std::string_view LETTERS =
    "@MWQ#gjy0123456789ABCDEFGHIJKLNOPRSTUVXZabcdefhiklmnopqrstuvwxz";

// Fills the page with large glyphs until the atlas turns one away; false when it never does.
bool FillPage(UiGlyphAtlas& atlas) {
  for (int size = 120; size < 240; ++size) {
    for (char c : LETTERS) {
      if (!atlas.Find(false, size, 0, static_cast<char32_t>(c))) return true;
    }
  }
  return false;
}

void Apply(const UiGlyphAtlas::Upload& upload, std::vector<std::uint8_t>& texture) {
  ASSERT_GE(upload.x, 0);
  ASSERT_GE(upload.y, 0);
  ASSERT_LE(upload.x + upload.width, PAGE);
  ASSERT_LE(upload.y + upload.height, PAGE);
  ASSERT_EQ(upload.coverage.size(), static_cast<std::size_t>(upload.width) * upload.height);
  for (int row = 0; row < upload.height; ++row) {
    for (int column = 0; column < upload.width; ++column) {
      texture[static_cast<std::size_t>(upload.y + row) * PAGE + upload.x + column] =
          upload.coverage[static_cast<std::size_t>(row) * upload.width + column];
    }
  }
}

struct Wanted {
  bool bold;
  int size;
  int outline;
  char32_t codepoint;
};

TEST(UiGlyphAtlasTest, ANewGlyphGoesUpOnceWithItsCoverageAndAClearBorderOverTheLastPage) {
  ASSERT_NE(Font::Get(false, 40), nullptr) << "the game's font is missing";
  UiGlyphAtlas atlas;
  ASSERT_TRUE(FillPage(atlas));
  // Whatever the full page left in the texture, it is not zero.
  std::vector<std::uint8_t> texture(static_cast<std::size_t>(PAGE) * PAGE, 0xAB);
  atlas.TakeUploads();
  atlas.BeginFrame();
  EXPECT_EQ(atlas.GlyphCount(), 0u);

  const Wanted wanted[] = {
      {false, 40, 0, U'W'}, {false, 40, 0, U'g'}, {true, 33, 3, U'X'},
      {false, 17, 0, U'i'}, {true, 40, 0, U' '},  {false, 90, 2, U'@'},
  };
  std::vector<const UiGlyphAtlas::Entry*> entries;
  for (const Wanted& w : wanted) {
    entries.push_back(atlas.Find(w.bold, w.size, w.outline, w.codepoint));
    ASSERT_NE(entries.back(), nullptr);
  }
  const std::vector<UiGlyphAtlas::Upload> uploads = atlas.TakeUploads();
  // One upload a glyph with pixels; the space has none.
  ASSERT_EQ(uploads.size(), std::size(wanted) - 1);
  for (const UiGlyphAtlas::Upload& upload : uploads) {
    // The texture need hold no more rows than the atlas says are in use.
    EXPECT_LE(upload.y + upload.height, atlas.RowsInUse());
    Apply(upload, texture);
  }

  for (std::size_t i = 0; i < std::size(wanted); ++i) {
    const Wanted& w = wanted[i];
    const UiGlyphAtlas::Entry& e = *entries[i];
    const Font::GlyphBitmap bitmap = Font::Get(w.bold, w.size)->Rasterize(w.codepoint, w.outline);
    ASSERT_EQ(e.width, bitmap.width);
    ASSERT_EQ(e.height, bitmap.height);
    EXPECT_EQ(e.left, bitmap.left);
    EXPECT_EQ(e.top, bitmap.top);
    if (e.width == 0) continue;
    // Every texel a filtered lookup inside the glyph's rectangle can reach: the glyph's own
    // coverage, and zero in the ring around it (outside the page the edge texel is repeated).
    int wrong = 0;
    for (int y = std::max(e.y - 1, 0); y <= std::min(e.y + e.height, PAGE - 1); ++y) {
      for (int x = std::max(e.x - 1, 0); x <= std::min(e.x + e.width, PAGE - 1); ++x) {
        const bool inside = x >= e.x && x < e.x + e.width && y >= e.y && y < e.y + e.height;
        const std::uint8_t expected =
            inside ? bitmap.coverage[static_cast<std::size_t>(y - e.y) * e.width + (x - e.x)] : 0;
        wrong += texture[static_cast<std::size_t>(y) * PAGE + x] != expected;
      }
    }
    EXPECT_EQ(wrong, 0) << "glyph " << i;
  }

  // Found again, a glyph keeps its place and goes up no second time.
  EXPECT_EQ(atlas.Find(false, 40, 0, U'W'), entries[0]);
  EXPECT_TRUE(atlas.TakeUploads().empty());
}

TEST(UiGlyphAtlasTest, UploadsNotTakenBeforeThePageStartsAfreshAreDropped) {
  UiGlyphAtlas atlas;
  ASSERT_TRUE(FillPage(atlas));
  atlas.BeginFrame();
  // The old page's glyphs would land on places the new page hands out again.
  EXPECT_TRUE(atlas.TakeUploads().empty());
  ASSERT_NE(atlas.Find(false, 40, 0, U'W'), nullptr);
  EXPECT_EQ(atlas.TakeUploads().size(), 1u);
}

}  // namespace
}  // namespace engine
