// SDL2_ttf's functions, through a table. On the desktop the library is opened the first time a text
// is measured or drawn: Debian's build of it brings HarfBuzz, GLib and FreeType's own helpers,
// which a headless run, drawing no text, would map for nothing. The browser's build links it and
// fills the table at once.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine {

struct TtfLibrary {
  // Opened once for the process, on the main thread; null when it cannot be (see Problem()).
  static const TtfLibrary* Get();
  // Why Get() gave null; empty while it has not.
  static const std::string& Problem();

  decltype(&TTF_WasInit) wasInit = nullptr;
  decltype(&TTF_Init) init = nullptr;
  decltype(&TTF_OpenFont) openFont = nullptr;
  decltype(&TTF_CloseFont) closeFont = nullptr;
  decltype(&TTF_SetFontHinting) setFontHinting = nullptr;
  decltype(&TTF_SetFontSize) setFontSize = nullptr;
  decltype(&TTF_FontAscent) fontAscent = nullptr;
  decltype(&TTF_FontDescent) fontDescent = nullptr;
  decltype(&TTF_FontLineSkip) fontLineSkip = nullptr;
  decltype(&TTF_GlyphIsProvided32) glyphIsProvided32 = nullptr;
  decltype(&TTF_GlyphMetrics32) glyphMetrics32 = nullptr;
  decltype(&TTF_GetFontKerningSizeGlyphs32) kerningSizeGlyphs32 = nullptr;
  decltype(&TTF_SetFontOutline) setFontOutline = nullptr;
  decltype(&TTF_RenderGlyph32_Blended) renderGlyph32Blended = nullptr;
};

}  // namespace engine
