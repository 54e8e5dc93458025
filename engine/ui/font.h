// The game's typeface (DejaVu Sans, regular and bold, from the fonts-dejavu-core package) opened
// through SDL2_ttf at a pixel size. Works without a window or GPU, so headless runs can measure
// text. A missing font file logs one error and every text then measures as nothing and is not
// drawn.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/image/image.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font {
 public:
  static constexpr const char* FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";
  static constexpr const char* REGULAR_FILE = "DejaVuSans.ttf";
  static constexpr const char* BOLD_FILE = "DejaVuSans-Bold.ttf";
  // Sizes are clamped to this range, so a wild font size cannot ask for a huge raster.
  static constexpr int MIN_PIXEL_SIZE = 4;
  static constexpr int MAX_PIXEL_SIZE = 512;

  struct GlyphMetrics {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // box around the baseline origin, y up
    int advance = 0;
    bool present = false;  // the face has this character
  };
  // One glyph's coverage (0..255), rows from the top; (left, top) is where its top-left pixel sits
  // relative to the pen on the baseline, y up.
  struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
  };

  // The face at that pixel size, opened on first use and kept; nullptr when the file is missing.
  static Font* Get(bool bold, int pixelSize);
  static int ClampPixelSize(float pixelSize);

  int PixelSize() const { return pixelSize_; }
  int Ascent() const;
  int Descent() const;  // negative, below the baseline
  int LineSkip() const;
  GlyphMetrics Metrics(char32_t codepoint) const;
  int Kerning(char32_t previous, char32_t next) const;
  // The glyph rasterized, with an outline of that many pixels around it when outline > 0.
  GlyphBitmap Rasterize(char32_t codepoint, int outline) const;

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  Font(bool bold, int pixelSize) : bold_(bold), pixelSize_(pixelSize) {}
  // The face's one handle, set to this size.
  TTF_Font* Sized() const;

  // Every size of a face, plain or outlined, shares one SDL_ttf handle, set to the size asked for
  // before each use: a handle holds FreeType's face and HarfBuzz's tables copied from the file
  // (about 200 KB), and the board alone uses four sizes. A change of size or outline empties
  // SDL_ttf's glyph cache, so what the layout asks for every frame is kept here, and the glyph
  // atlas rasterizes each glyph once.
  bool bold_;
  int pixelSize_;
  int ascent_ = 0;
  int descent_ = 0;
  int lineSkip_ = 0;
  mutable std::unordered_map<char32_t, GlyphMetrics> metrics_;
  mutable std::map<std::pair<char32_t, char32_t>, int> kerning_;
};

}  // namespace engine
