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

namespace engine {
namespace {

struct FontCache {
  bool initialised = false;
  bool initFailed = false;
  bool missingReported[2] = {false, false};
  std::map<std::pair<bool, int>, std::unique_ptr<Font>> fonts;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

bool EnsureTtf() {
  FontCache& cache = Cache();
  if (cache.initialised) return true;
  if (cache.initFailed) return false;
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Log::Error("text cannot be drawn: SDL_ttf did not start: {}", TTF_GetError());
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
  int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
  for (int y = 0; y < rgba->h; ++y) {
    for (int x = 0; x < rgba->w; ++x) {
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
  if (!std::isfinite(pixelSize)) return MIN_PIXEL_SIZE;
  return std::clamp(static_cast<int>(std::lround(pixelSize)), MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
}

Font* Font::Get(bool bold, int pixelSize) {
  pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
  FontCache& cache = Cache();
  const auto key = std::make_pair(bold, pixelSize);
  if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second.get();
  if (cache.missingReported[bold] || !EnsureTtf()) return nullptr;
  const std::string file = std::string(FONT_FOLDER) + (bold ? BOLD_FILE : REGULAR_FILE);
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  TTF_Font* outlined = font ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
  if (!font || !outlined) {
    Log::Error("font {} cannot be opened ({}); texts are not drawn (install fonts-dejavu-core)",
               file, TTF_GetError());
    if (font) TTF_CloseFont(font);
    cache.missingReported[bold] = true;
    return nullptr;
  }
  // The hinting meant for screens keeps small numbers crisp.
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  TTF_SetFontHinting(outlined, TTF_HINTING_LIGHT);
  auto [it, inserted] =
      cache.fonts.emplace(key, std::unique_ptr<Font>(new Font(font, outlined, pixelSize)));
  return it->second.get();
}

Font::~Font() {
  // Fonts live until the process ends; by then SDL_ttf may already be shut down.
  if (TTF_WasInit()) {
    TTF_CloseFont(font_);
    TTF_CloseFont(outlined_);
  }
}

int Font::Ascent() const {
  return TTF_FontAscent(font_);
}

int Font::Descent() const {
  return TTF_FontDescent(font_);
}

int Font::LineSkip() const {
  return TTF_FontLineSkip(font_);
}

Font::GlyphMetrics Font::Metrics(char32_t codepoint) const {
  GlyphMetrics m;
  m.present = TTF_GlyphIsProvided32(font_, codepoint) != 0;
  if (!m.present) return m;
  TTF_GlyphMetrics32(font_, codepoint, &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance);
  return m;
}

int Font::Kerning(char32_t previous, char32_t next) const {
  return TTF_GetFontKerningSizeGlyphs32(font_, previous, next);
}

Font::GlyphBitmap Font::Rasterize(char32_t codepoint, int outline) const {
  outline = std::max(0, outline);
  TTF_Font* face = font_;
  if (outline > 0) {
    if (TTF_GetFontOutline(outlined_) != outline) TTF_SetFontOutline(outlined_, outline);
    face = outlined_;
  }
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(face, codepoint, SDL_Color{255, 255, 255, 255});
  if (!surface) return {};
  // The surface's top row is the ascent line and its first column the pen; an outline grows the
  // picture by its width on every side.
  GlyphBitmap bitmap = Crop(surface, -outline, TTF_FontAscent(font_) + outline);
  SDL_FreeSurface(surface);
  return bitmap;
}

}  // namespace engine
