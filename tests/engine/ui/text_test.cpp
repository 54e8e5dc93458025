/*
 * Checks how text is measured and placed, using numbers alone: no window is made and nothing is
 * drawn. At() builds the settings, TextLayout::Measure gives a size and TextLayout::Layout gives
 * one pen position per glyph. Most checks compare two measurements instead of fixed sizes, so they
 * lean on proportions and not on the exact metrics of the font.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"

namespace engine {
namespace {

TextSettings At(float size, bool bold = false) {
  TextSettings s;
  s.fontSize = size;
  s.bold = bold;
  return s;
}

TEST(TextTest, MeasuresWithoutAWindowAndGrowsWithTheText) {
  ASSERT_NE(Font::Get(false, 36), nullptr) << "fonts-dejavu-core is needed";
  const Vector2 one = TextLayout::Measure("8", At(40));
  const Vector2 four = TextLayout::Measure("8888", At(40));
  EXPECT_GT(one.x, 10);
  // The same digit four times advances four times as far; the 2 units of slack leave room for
  // rounding.
  EXPECT_NEAR(four.x, one.x * 4, 2);
  EXPECT_NEAR(four.y, one.y, 1e-3f);
  // Twice the size, about twice the width and height.
  const Vector2 large = TextLayout::Measure("8888", At(80));
  EXPECT_NEAR(large.x / four.x, 2.0f, 0.1f);
  EXPECT_NEAR(large.y / four.y, 2.0f, 0.1f);
  EXPECT_GT(TextLayout::Measure("WWW", At(40)).x, TextLayout::Measure("iii", At(40)).x);
  EXPECT_GT(TextLayout::Measure("LEVEL 12", At(40, true)).x,
            TextLayout::Measure("LEVEL 12", At(40)).x);
  EXPECT_EQ(TextLayout::Measure("", At(40)), Vector2(0, 0));
  // Two lines: taller, as wide as the longer one.
  const Vector2 twoLines = TextLayout::Measure("FREE\n8", At(40));
  EXPECT_GT(twoLines.y, one.y * 1.8f);
  EXPECT_NEAR(twoLines.x, TextLayout::Measure("FREE", At(40)).x, 1e-3f);
  // Measured at the drawing scale, the size in canvas units barely moves.
  TextSettings half = At(40);
  half.pixelScale = 0.5f;
  EXPECT_NEAR(TextLayout::Measure("8888", half).x, four.x, four.x * 0.08f);
}

TEST(TextTest, AlignmentPlacesTheLineInItsRect) {
  const Vector2 rect(600, 100);
  const float width = TextLayout::Measure("+450", At(40)).x;
  struct Case {
    TextAnchor alignment;
    float firstPen;
  } cases[] = {
      {TextAnchor::MiddleLeft, 0},
      {TextAnchor::MiddleCenter, (600 - width) / 2},
      {TextAnchor::MiddleRight, 600 - width},
  };
  for (const Case& c : cases) {
    TextSettings s = At(40);
    s.alignment = c.alignment;
    const auto glyphs = TextLayout::Layout("+450", s, rect);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_NEAR(glyphs.front().pen.x, c.firstPen, 0.5f);
  }
  TextSettings upper = At(40), lower = At(40);
  upper.alignment = TextAnchor::UpperCenter;
  lower.alignment = TextAnchor::LowerCenter;
  // y grows upwards, so the upper line has the larger pen y.
  EXPECT_GT(TextLayout::Layout("8", upper, rect)[0].pen.y,
            TextLayout::Layout("8", lower, rect)[0].pen.y + 40);
}

TEST(TextTest, WrapBreaksAtSpacesAndShrinkToFitKeepsTheTextInItsRect) {
  TextSettings wrapped = At(40);
  wrapped.wrap = true;
  const float width = TextLayout::Measure("REWARD VIDEO", At(40)).x;
  // One unit more than "REWARD VIDEO" needs, so those two words fit on a line but the whole text
  // cannot.
  const Vector2 size = TextLayout::Measure("REWARD VIDEO NOT AVAILABLE", wrapped, width + 1);
  EXPECT_LE(size.x, width + 1);
  EXPECT_GT(size.y, TextLayout::Measure("REWARD", At(40)).y * 1.8f);

  Text text("REWARD VIDEO NOT AVAILABLE", 60);
  text.shrinkToFit = true;
  const TextSettings fitted = text.SettingsFor({300, 80}, 1.0f);
  EXPECT_LT(fitted.fontSize, 60);
  const Vector2 fittedSize = TextLayout::Measure(text.text, fitted);
  EXPECT_LE(fittedSize.x, 300);
  text.shrinkToFit = false;
  // Fitting changes only the settings handed back: with the flag off, the same rect gives the full
  // 60 again.
  EXPECT_EQ(text.SettingsFor({300, 80}, 1.0f).fontSize, 60);
}

TEST(TextTest, MalformedBytesAndMissingGlyphsStillLayOut) {
  // 0xC3 opens a two-byte UTF-8 sequence, but no continuation byte follows, so it counts as one
  // glyph by itself. The last four bytes form one code point: 2 + 1 + 1 = 4 glyphs.
  const std::string broken = std::string("LV") + char(0xC3) + "\xF0\x9F\x98\x80";
  const auto glyphs = TextLayout::Layout(broken, At(40), {400, 100});
  EXPECT_EQ(glyphs.size(), 4u);
  EXPECT_GT(TextLayout::Measure("M\xe1\xbb\x97i AC", At(40)).x, 0);
}

}  // namespace
}  // namespace engine
