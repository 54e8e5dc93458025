/*
 * Fills the table of SDL2_ttf functions from the shared library. Get() and Problem() both go
 * through one LibraryTable, made on the first call to either.
 */
#include "engine/ui/ttf_library.h"

#include "engine/platform/shared_library.h"

namespace engine {
namespace {

// Uses &= rather than && so that every name is still looked up after one is missing; the result is
// true only if all were bound.
bool Bind(SharedLibrary& l, TtfLibrary& t) {
  bool bound = l.Bind("TTF_WasInit", t.wasInit);
  bound &= l.Bind("TTF_Init", t.init);
  bound &= l.Bind("TTF_OpenFont", t.openFont);
  bound &= l.Bind("TTF_CloseFont", t.closeFont);
  bound &= l.Bind("TTF_SetFontHinting", t.setFontHinting);
  bound &= l.Bind("TTF_SetFontSize", t.setFontSize);
  bound &= l.Bind("TTF_FontAscent", t.fontAscent);
  bound &= l.Bind("TTF_FontDescent", t.fontDescent);
  bound &= l.Bind("TTF_FontLineSkip", t.fontLineSkip);
  bound &= l.Bind("TTF_GlyphIsProvided32", t.glyphIsProvided32);
  bound &= l.Bind("TTF_GlyphMetrics32", t.glyphMetrics32);
  bound &= l.Bind("TTF_GetFontKerningSizeGlyphs32", t.kerningSizeGlyphs32);
  bound &= l.Bind("TTF_SetFontOutline", t.setFontOutline);
  bound &= l.Bind("TTF_RenderGlyph32_Blended", t.renderGlyph32Blended);
  return bound;
}

// The local static is initialised once, so every caller sees the same table and the same problem
// text.
const LibraryTable<TtfLibrary>& Once() {
  // Never freed: fonts are closed during exit.
  static const auto* opened = new LibraryTable<TtfLibrary>("libSDL2_ttf-2.0.so.0", Bind);
  return *opened;
}

}  // namespace

const TtfLibrary* TtfLibrary::Get() {
  return Once().Get();
}

const std::string& TtfLibrary::Problem() {
  return Once().Problem();
}

}  // namespace engine
