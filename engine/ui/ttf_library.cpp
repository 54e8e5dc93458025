#include "engine/ui/ttf_library.h"

#include "engine/platform/shared_library.h"

namespace engine {
namespace {

struct Loaded {
  SharedLibrary library{"libSDL2_ttf-2.0.so.0"};
  TtfLibrary table;
  bool ok = false;
};

const Loaded& Once() {
  static Loaded* loaded = [] {
    auto* l = new Loaded;  // never freed: fonts are closed during exit
    SharedLibrary& s = l->library;
    TtfLibrary& t = l->table;
    bool bound = s.Bind("TTF_WasInit", t.wasInit);
    bound &= s.Bind("TTF_Init", t.init);
    bound &= s.Bind("TTF_OpenFont", t.openFont);
    bound &= s.Bind("TTF_CloseFont", t.closeFont);
    bound &= s.Bind("TTF_SetFontHinting", t.setFontHinting);
    bound &= s.Bind("TTF_FontAscent", t.fontAscent);
    bound &= s.Bind("TTF_FontDescent", t.fontDescent);
    bound &= s.Bind("TTF_FontLineSkip", t.fontLineSkip);
    bound &= s.Bind("TTF_GlyphIsProvided32", t.glyphIsProvided32);
    bound &= s.Bind("TTF_GlyphMetrics32", t.glyphMetrics32);
    bound &= s.Bind("TTF_GetFontKerningSizeGlyphs32", t.kerningSizeGlyphs32);
    bound &= s.Bind("TTF_GetFontOutline", t.getFontOutline);
    bound &= s.Bind("TTF_SetFontOutline", t.setFontOutline);
    bound &= s.Bind("TTF_RenderGlyph32_Blended", t.renderGlyph32Blended);
    l->ok = s.IsOpen() && bound;
    return l;
  }();
  return *loaded;
}

}  // namespace

const TtfLibrary* TtfLibrary::Get() {
  const Loaded& loaded = Once();
  return loaded.ok ? &loaded.table : nullptr;
}

const std::string& TtfLibrary::Problem() {
  return Once().library.Problem();
}

}  // namespace engine
