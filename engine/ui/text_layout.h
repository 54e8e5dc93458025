// Lays a text out in a rectangle: lines (split at '\n' and, when wrapping, at spaces), each glyph's
// pen position, the alignment. Pure, on the font's metrics, so measuring needs no GPU. Sizes are
// canvas units; pixelScale is how many pixels one canvas unit covers (metrics come from the font at
// the pixel size the text will be drawn at, so what is measured is what is drawn).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_anchor.h"

namespace engine {

struct TextSettings {
  float fontSize = 36.0f;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = false;
  float lineSpacing = 1.0f;
  float pixelScale = 1.0f;
};

class TextLayout {
 public:
  struct PlacedGlyph {
    char32_t codepoint;
    Vector2 pen;  // on the baseline, canvas units from the rectangle's bottom-left corner
  };

  // Every glyph, in reading order, placed in a rectangle of that size.
  static std::vector<PlacedGlyph> Layout(std::string_view text, const TextSettings& settings,
                                         Vector2 rectSize);
  // The size the text takes unwrapped (or wrapped to maxWidth when given and settings.wrap).
  static Vector2 Measure(std::string_view text, const TextSettings& settings,
                         float maxWidth = 0.0f);
  // Up to this many pixels a text is rasterized at its exact size; above, at steps of this ratio.
  static constexpr float EXACT_PIXEL_SIZES = 32.0f;
  static constexpr float PIXEL_SIZE_STEP = 1.06f;

  // The pixel size the font is opened at for these settings.
  static int PixelSizeFor(const TextSettings& settings);
  // Canvas units per pixel of that font: metrics and glyph pictures are scaled by this.
  static float UnitsPerPixel(const TextSettings& settings);
  // UTF-8 to code points; malformed bytes become U+FFFD.
  static std::u32string Decode(std::string_view text);
};

}  // namespace engine
