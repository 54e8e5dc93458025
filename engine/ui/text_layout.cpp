/*
 * Turns UTF-8 text into measured lines and glyph positions. Layout and Measure take the same path:
 * pick a pixel size, get the font, decode, replace missing glyphs, break into lines, then add up
 * font metrics scaled back to canvas units. Because they share these steps and the same height
 * formula, a change to one must be made in the other, or text will be placed differently from how
 * it was measured.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/utf8.h"
#include "engine/ui/font.h"

namespace engine {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

struct Line {
  std::u32string glyphs;
  float width = 0;  // canvas units
};

// Everything is measured at the pixel size the text is drawn at, then brought to canvas units.
struct Metrics {
  const Font* font = nullptr;
  float toCanvas = 1.0f;

  // A previous of 0 marks the start of a line, where there is nothing to kern against.
  float Advance(char32_t previous, char32_t c) const {
    const Font::GlyphMetrics m = font->Metrics(c);
    const int kerning = previous ? font->Kerning(previous, c) : 0;
    return static_cast<float>(m.advance + kerning) * toCanvas;
  }
  float Width(const std::u32string& s) const {
    float w = 0;
    char32_t previous = 0;
    for (char32_t c : s) {
      w += Advance(previous, c);
      previous = c;
    }
    return w;
  }
};

// A glyph the face lacks is shown as the replacement mark rather than skipped, so a missing
// character is noticed.
std::u32string Printable(std::u32string text, const Font& font) {
  // Newlines are left alone because BreakLines still has to split on them.
  for (char32_t& c : text) {
    if (c != U'\n' && !font.Metrics(c).present)
      c = font.Metrics(REPLACEMENT).present ? REPLACEMENT : U'?';
  }
  return text;
}

// Gives at least one line, even an empty one, which lets the callers compute lines.size() - 1
// without wrapping round. A newline at the end of the text adds an empty last line.
std::vector<Line> BreakLines(const std::u32string& text, const Metrics& metrics, bool wrap,
                             float maxWidth) {
  std::vector<Line> lines;
  std::u32string paragraph;
  auto flushParagraph = [&] {
    if (!wrap || maxWidth <= 0) {
      lines.push_back({paragraph, metrics.Width(paragraph)});
      return;
    }
    // Greedy: words join a line while they fit; a word wider than the line stands alone.
    std::u32string current;
    std::size_t start = 0;
    // Tells the first word from a later one; current cannot, since it may be empty after a leading
    // space.
    bool any = false;
    // The <= lets an empty paragraph pass once and give an empty line, and turns a trailing space
    // into a last empty word, so the space is kept. The loop ends because the last word sets start
    // to size + 1.
    while (start <= paragraph.size()) {
      std::size_t end = paragraph.find(U' ', start);
      if (end == std::u32string::npos) end = paragraph.size();
      const std::u32string word = paragraph.substr(start, end - start);
      const std::u32string joined = any ? current + U' ' + word : word;
      // With maxWidth 100, if "aa bb" measures 90 and "aa bb cc" 140, "aa bb" is pushed and "cc"
      // opens the next line. The space at the break is dropped. The joined text is measured whole
      // so that kerning around the space counts.
      if (any && metrics.Width(joined) > maxWidth) {
        lines.push_back({current, metrics.Width(current)});
        current = word;
      } else {
        current = joined;
      }
      any = true;
      start = end + 1;
    }
    lines.push_back({current, metrics.Width(current)});
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      flushParagraph();
      paragraph.clear();
    } else {
      paragraph.push_back(c);
    }
  }
  // The last paragraph has no newline after it to flush it.
  flushParagraph();
  return lines;
}

// Column and Row rely on TextAnchor being numbered row by row, three to a row: value 5 gives
// column 2 and row 1, the right end of the middle row.
int Column(TextAnchor a) {
  return static_cast<int>(a) % 3;
}
int Row(TextAnchor a) {
  return static_cast<int>(a) / 3;  // 0 upper, 1 middle, 2 lower
}

}  // namespace

std::u32string TextLayout::Decode(std::string_view text) {
  const std::string clean = Utf8::Decode(Utf8::BytesOf(text));
  std::u32string out;
  for (std::size_t i = 0; i < clean.size();) {
    const auto b = static_cast<unsigned char>(clean[i]);
    // The length comes from the lead byte alone, so this relies on clean being well-formed UTF-8.
    // The bytes E2 82 AC start as 0x2, become 0x82 and end as 0x20AC.
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < length && i + k < clean.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(clean[i + k]) & 0x3F);
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

int TextLayout::PixelSizeFor(const TextSettings& settings) {
  const float wanted = settings.fontSize * std::max(settings.pixelScale, 0.0f);
  // Written as a negation so that a NaN size takes this branch too and stays out of the logarithm.
  if (!(wanted > EXACT_PIXEL_SIZES)) return Font::ClampPixelSize(wanted);
  // Large sizes snap to steps a few percent apart: a popup growing over a dozen frames then reuses
  // a few rasterized sizes instead of filling the atlas with one per frame.
  const float step = std::round(std::log(wanted) / std::log(PIXEL_SIZE_STEP));
  // A wanted size of 40 lies 63.3 steps up, rounds to 63 and gives about 39.3 before clamping.
  return Font::ClampPixelSize(std::pow(PIXEL_SIZE_STEP, step));
}

float TextLayout::UnitsPerPixel(const TextSettings& settings) {
  // Divides by the size really opened, not the one wanted, so snapping does not change the text's
  // size on the canvas: fontSize 20 at scale 2 wants 40 pixels, and if 39 are opened each counts
  // as 20 / 39 units.
  return settings.fontSize / static_cast<float>(PixelSizeFor(settings));
}

std::vector<TextLayout::PlacedGlyph> TextLayout::Layout(std::string_view text,
                                                        const TextSettings& settings,
                                                        Vector2 rectSize) {
  std::vector<PlacedGlyph> placed;
  const Font* font = Font::Get(settings.bold, PixelSizeFor(settings));
  if (!font || text.empty() || settings.pixelScale <= 0) return placed;
  const Metrics metrics{font, UnitsPerPixel(settings)};
  const std::vector<Line> lines =
      BreakLines(Printable(Decode(text), *font), metrics, settings.wrap, rectSize.x);
  const float lineHeight =
      static_cast<float>(font->LineSkip()) * metrics.toCanvas * settings.lineSpacing;
  const float ascent = static_cast<float>(font->Ascent()) * metrics.toCanvas;
  // SDL_ttf gives the descent as a negative offset from the baseline; the sign is turned to make
  // it a height.
  const float descent = static_cast<float>(-font->Descent()) * metrics.toCanvas;
  // The block spans from the first line's ascent to the last line's descent.
  const float blockHeight = ascent + descent + lineHeight * static_cast<float>(lines.size() - 1);
  const int row = Row(settings.alignment);
  // y grows upwards from the bottom edge. A block 128 high centred in 200 has its top at 164,
  // leaving 36 above and below.
  const float top = row == 0   ? rectSize.y
                    : row == 1 ? (rectSize.y + blockHeight) * 0.5f
                               : blockHeight;
  float baseline = top - ascent;
  for (const Line& line : lines) {
    const int column = Column(settings.alignment);
    // A line wider than the rectangle is not clipped: centred, it starts at a negative x and
    // sticks out equally on both sides.
    float x = column == 0   ? 0.0f
              : column == 1 ? (rectSize.x - line.width) * 0.5f
                            : rectSize.x - line.width;
    char32_t previous = 0;
    for (char32_t c : line.glyphs) {
      // Kerning moves the pen before the glyph is placed, the advance after it. The sum must match
      // Metrics::Width, which gave the line.width used for alignment.
      if (previous) x += static_cast<float>(font->Kerning(previous, c)) * metrics.toCanvas;
      placed.push_back({c, {x, baseline}});
      x += static_cast<float>(font->Metrics(c).advance) * metrics.toCanvas;
      previous = c;
    }
    baseline -= lineHeight;
  }
  return placed;
}

Vector2 TextLayout::Measure(std::string_view text, const TextSettings& settings, float maxWidth) {
  const Font* font = Font::Get(settings.bold, PixelSizeFor(settings));
  // Without a font, text or a positive scale the size is zero, as Layout then places no glyphs.
  if (!font || text.empty() || settings.pixelScale <= 0) return {0, 0};
  const Metrics metrics{font, UnitsPerPixel(settings)};
  const std::vector<Line> lines =
      BreakLines(Printable(Decode(text), *font), metrics, settings.wrap, maxWidth);
  float width = 0;
  for (const Line& line : lines) width = std::max(width, line.width);
  const float lineHeight =
      static_cast<float>(font->LineSkip()) * metrics.toCanvas * settings.lineSpacing;
  const float height = static_cast<float>(font->Ascent() - font->Descent()) * metrics.toCanvas +
                       lineHeight * static_cast<float>(lines.size() - 1);
  return {width, height};
}

}  // namespace engine
