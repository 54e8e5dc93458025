/*
 * Builds the table of SDL2_image functions on first use; Get and Problem share one function-local
 * static, so either may come first.
 */
#include "engine/image/image_library.h"

#include "engine/platform/shared_library.h"

namespace engine {
namespace {

bool Bind(SharedLibrary& l, ImageLibrary& t) {
  bool bound = l.Bind("IMG_Load", t.load);
  // Unlike &&, &= still tries this name after the first failed.
  bound &= l.Bind("IMG_SavePNG_RW", t.savePngRw);
  return bound;
}

const LibraryTable<ImageLibrary>& Once() {
  // Never freed, as the library is never closed.
  static const auto* opened = new LibraryTable<ImageLibrary>("libSDL2_image-2.0.so.0", Bind);
  return *opened;
}

}  // namespace

const ImageLibrary* ImageLibrary::Get() {
  return Once().Get();
}

const std::string& ImageLibrary::Problem() {
  return Once().Problem();
}

}  // namespace engine
