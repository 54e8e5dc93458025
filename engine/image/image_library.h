// SDL2_image's functions, through a table. On the desktop the library is opened the first time a
// picture is read or written (the window's icon, a screenshot): Debian's build of it brings the
// TIFF, WebP, JPEG and JBIG decoders and theirs, which a headless run, drawing nothing, would map
// for nothing. The browser's build links it and fills the table at once.
#pragma once

#include <SDL_image.h>

#include <string>

namespace engine {

struct ImageLibrary {
  // Opened once for the process, on whichever thread asks first; null when it cannot be (see
  // Problem()).
  static const ImageLibrary* Get();
  // Why Get() gave null; empty while it has not.
  static const std::string& Problem();

  decltype(&IMG_Load) load = nullptr;
  decltype(&IMG_SavePNG_RW) savePngRw = nullptr;
};

}  // namespace engine
