#include "engine/image/image_library.h"

#include "engine/platform/shared_library.h"

namespace engine {
namespace {

struct Loaded {
  SharedLibrary library{"libSDL2_image-2.0.so.0"};
  ImageLibrary table;
  bool ok = false;
};

const Loaded& Once() {
  static const Loaded* loaded = [] {
    auto* l = new Loaded;  // never freed, as the library is never closed
    bool bound = l->library.Bind("IMG_Load", l->table.load);
    bound &= l->library.Bind("IMG_SavePNG_RW", l->table.savePngRw);
    l->ok = l->library.IsOpen() && bound;
    return l;
  }();
  return *loaded;
}

}  // namespace

const ImageLibrary* ImageLibrary::Get() {
  const Loaded& loaded = Once();
  return loaded.ok ? &loaded.table : nullptr;
}

const std::string& ImageLibrary::Problem() {
  return Once().library.Problem();
}

}  // namespace engine
