/*
 * Opens the regular and bold font files on demand and serves metrics, kerning and glyph bitmaps
 * for a weight and pixel size. Font::Get is the way in: it starts SDL_ttf, opens the face and
 * caches the Font. All sizes of a weight share one face, so a Font fetches its handle through
 * Sized before each use, which sets the size back if another Font changed it. The cache and the
 * face sizes are shared without a lock, so calls must not overlap.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/platform/log.h"
#include "engine/ui/ttf_library.h"

namespace engine {
namespace {

// One open face of a file (regular, bold) and the size it is set to.
struct Face {
  TTF_Font* handle = nullptr;
  int size = 0;
};

// The arrays are indexed by the bold flag: 0 regular, 1 bold. Entries of fonts are never erased,
// so a pointer from Font::Get lasts as long as the cache.
struct FontCache {
  bool initialised = false;
  bool initFailed = false;
  bool missingReported[2] = {false, false};
  Face faces[2];
  std::map<std::pair<bool, int>, std::unique_ptr<Font>> fonts;

  ~FontCache() {
    // Faces live until the process ends; by then SDL_ttf may already be shut down.
    const TtfLibrary* ttf = TtfLibrary::Get();
    if (!ttf || !ttf->wasInit()) return;
    for (const Face& face : faces) {
      if (face.handle) ttf->closeFont(face.handle);
    }
  }
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

// Both outcomes are remembered: a failure is logged once, and later calls return false without
// another try.
bool EnsureTtf() {
  FontCache& cache = Cache();
  if (cache.initialised) return true;
  if (cache.initFailed) return false;
  const TtfLibrary* ttf = TtfLibrary::Get();
  if (!ttf) {
    Log::Error("text cannot be drawn: {}", TtfLibrary::Problem());
    cache.initFailed = true;
    return false;
  }
  if (ttf->wasInit() == 0 && ttf->init() != 0) {
    Log::Error("text cannot be drawn: SDL_ttf did not start: {}", SDL_GetError());
    cache.initFailed = true;
    return false;
  }
  cache.initialised = true;
  return true;
}

// Coverage of one rendered glyph surface, cropped to the pixels that carry any ink.
Font::GlyphBitmap Crop(SDL_Surface* surface, int left, int top) {
  Font::GlyphBitmap out;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return out;
  SDL_LockSurface(rgba);
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  // The bounds start inverted, so a picture without ink leaves x1 at -1 and skips the copy below.
  int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
  for (int y = 0; y < rgba->h; ++y) {
    for (int x = 0; x < rgba->w; ++x) {
      // Rows are pitch bytes apart, which may exceed w * 4; byte 3 of each RGBA32 pixel is its
      // alpha.
      if (pixels[y * rgba->pitch + x * 4 + 3] == 0) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 >= x0) {
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    out.left = left + x0;
    // Rows count down while top counts up from the baseline: with top 22 and the first ink in row
    // 5, the result is 17.
    out.top = top - y0;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        out.coverage[static_cast<std::size_t>(y) * out.width + x] =
            pixels[(y0 + y) * rgba->pitch + (x0 + x) * 4 + 3];
      }
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace

int Font::ClampPixelSize(float pixelSize) {
  // lround has no usable result for NaN or infinity, so these are caught before it.
  if (!std::isfinite(pixelSize)) return MIN_PIXEL_SIZE;
  return std::clamp(static_cast<int>(std::lround(pixelSize)), MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
}

Font* Font::Get(bool bold, int pixelSize) {
  // Clamped before the key is built, so sizes beyond a limit share that limit's entry.
  pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
  FontCache& cache = Cache();
  const auto key = std::make_pair(bold, pixelSize);
  if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second.get();
  if (cache.missingReported[bold] || !EnsureTtf()) return nullptr;
  const TtfLibrary& ttf = *TtfLibrary::Get();
  Face& face = cache.faces[bold];
  if (!face.handle) {
    const std::string file = std::string(FONT_FOLDER) + (bold ? BOLD_FILE : REGULAR_FILE);
    face.handle = ttf.openFont(file.c_str(), pixelSize);
    if (!face.handle) {
      Log::Error("font {} cannot be opened ({}); texts are not drawn (install fonts-dejavu-core)",
                 file, SDL_GetError());
      cache.missingReported[bold] = true;
      return nullptr;
    }
    face.size = pixelSize;
    // The hinting meant for screens keeps small numbers crisp.
    ttf.setFontHinting(face.handle, TTF_HINTING_LIGHT);
  }
  auto font = std::unique_ptr<Font>(new Font(bold, pixelSize));
  TTF_Font* sized = font->Sized();
  if (!sized) {
    Log::Error("font size {} cannot be set ({}); texts of that size are not drawn", pixelSize,
               SDL_GetError());
    // The Font is dropped uncached, so the next request for this size tries again.
    return nullptr;
  }
  // Read while the face is surely at this size; the accessors then need no resize.
  font->ascent_ = ttf.fontAscent(sized);
  font->descent_ = ttf.fontDescent(sized);
  font->lineSkip_ = ttf.fontLineSkip(sized);
  return cache.fonts.emplace(key, std::move(font)).first->second.get();
}

TTF_Font* Font::Sized() const {
  Face& face = Cache().faces[bold_];
  // Drawing at 24, then 32, then 24 again sets the size each time it changes; repeated use of one
  // size costs only this comparison.
  if (face.size != pixelSize_) {
    if (TtfLibrary::Get()->setFontSize(face.handle, pixelSize_) != 0) return nullptr;
    face.size = pixelSize_;
  }
  return face.handle;
}

int Font::Ascent() const {
  return ascent_;
}

int Font::Descent() const {
  return descent_;
}

int Font::LineSkip() const {
  return lineSkip_;
}

Font::GlyphMetrics Font::Metrics(char32_t codepoint) const {
  if (auto it = metrics_.find(codepoint); it != metrics_.end()) return it->second;
  GlyphMetrics m;
  if (TTF_Font* font = Sized()) {
    const TtfLibrary& ttf = *TtfLibrary::Get();
    m.present = ttf.glyphIsProvided32(font, codepoint) != 0;
    // A codepoint the face lacks keeps the default metrics and is cached as well, so it is looked
    // up once.
    if (m.present) {
      ttf.glyphMetrics32(font, codepoint, &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance);
    }
  }
  metrics_.emplace(codepoint, m);
  return m;
}

int Font::Kerning(char32_t previous, char32_t next) const {
  // The order matters: "AV" and "VA" are separate entries.
  const auto key = std::make_pair(previous, next);
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  TTF_Font* font = Sized();
  const int kerning = font ? TtfLibrary::Get()->kerningSizeGlyphs32(font, previous, next) : 0;
  kerning_.emplace(key, kerning);
  return kerning;
}

Font::GlyphBitmap Font::Rasterize(char32_t codepoint, int outline) const {
  const TtfLibrary& ttf = *TtfLibrary::Get();
  TTF_Font* font = Sized();
  if (!font) return {};
  outline = std::max(0, outline);
  // Set for this glyph only: metrics and plain glyphs are measured without it.
  if (outline > 0) ttf.setFontOutline(font, outline);
  // Opaque white leaves the glyph's coverage in the alpha channel, the only one Crop reads.
  SDL_Surface* surface = ttf.renderGlyph32Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
  // The outline belongs to the shared face, so leaving it set would alter the measurements and
  // glyphs of every size of this weight.
  if (outline > 0) ttf.setFontOutline(font, 0);
  if (!surface) return {};
  // The surface's top row is the ascent line and its first column the pen; an outline grows the
  // picture by its width on every side.
  GlyphBitmap bitmap = Crop(surface, -outline, ascent_ + outline);
  SDL_FreeSurface(surface);
  return bitmap;
}

}  // namespace engine
