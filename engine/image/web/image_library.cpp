#include "engine/image/image_library.h"

namespace engine {

// The browser's SDL2_image is linked into the page: every function is there from the start.
const ImageLibrary* ImageLibrary::Get() {
  static const ImageLibrary table{.load = &IMG_Load, .savePngRw = &IMG_SavePNG_RW};
  return &table;
}

const std::string& ImageLibrary::Problem() {
  static const std::string none;
  return none;
}

}  // namespace engine
