/*
 * Moves RGBA pictures between memory and PNG files by way of SDL surfaces. Write lends the image's
 * pixels to a surface, saves that under a temporary name and renames the result over the target,
 * so a failed save leaves an earlier picture whole. Read converts whatever the file holds to the
 * same byte order and copies it into an Image.
 */
#include "engine/platform/sdl_png.h"

#include <cstring>
#include <system_error>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/platform/log.h"

namespace engine {

bool SdlPng::Write(const std::filesystem::path& file, const Image& image) {
  if (image.Empty()) {
    Log::Error("png: nothing to write to {}", file.string());
    return false;
  }
  // SDL_PIXELFORMAT_RGBA32 names the byte order R, G, B, A whatever the machine's endianness.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.Data()), image.Width(),
                                         image.Height(), 32, image.Pitch(), SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error("png: cannot wrap the picture for {}: {}", file.string(), SDL_GetError());
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".tmp";
  bool written = IMG_SavePNG(surface, temp.string().c_str()) == 0;
  // The surface only borrowed the pixels, so freeing it leaves the image's own data alone.
  SDL_FreeSurface(surface);
  if (!written) {
    Log::Error("png: cannot write {}: {}", file.string(), IMG_GetError());
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Log::Error("png: cannot replace {}: {}", file.string(), ec.message());
    // The rename's message is logged before this call, which overwrites ec.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::optional<Image> SdlPng::Read(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) {
    Log::Warning("png: cannot read {}: {}", file.string(), IMG_GetError());
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Warning("png: cannot convert {}: {}", file.string(), SDL_GetError());
    return std::nullopt;
  }
  Image image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row, because SDL may pad its rows and the two pitches can then differ.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.Data() + y * image.Pitch(),
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(image.Pitch()));
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace engine
