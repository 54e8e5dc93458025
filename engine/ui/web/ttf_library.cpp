#include "engine/ui/ttf_library.h"

namespace engine {

// The browser's SDL2_ttf is linked into the page: every function is there from the start.
const TtfLibrary* TtfLibrary::Get() {
  static const TtfLibrary table{
      .wasInit = &TTF_WasInit,
      .init = &TTF_Init,
      .openFont = &TTF_OpenFont,
      .closeFont = &TTF_CloseFont,
      .setFontHinting = &TTF_SetFontHinting,
      .setFontSize = &TTF_SetFontSize,
      .fontAscent = &TTF_FontAscent,
      .fontDescent = &TTF_FontDescent,
      .fontLineSkip = &TTF_FontLineSkip,
      .glyphIsProvided32 = &TTF_GlyphIsProvided32,
      .glyphMetrics32 = &TTF_GlyphMetrics32,
      .kerningSizeGlyphs32 = &TTF_GetFontKerningSizeGlyphs32,
      .setFontOutline = &TTF_SetFontOutline,
      .renderGlyph32Blended = &TTF_RenderGlyph32_Blended,
  };
  return &table;
}

const std::string& TtfLibrary::Problem() {
  static const std::string none;
  return none;
}

}  // namespace engine
