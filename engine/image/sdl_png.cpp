#include "engine/image/sdl_png.h"

#include <cstring>
#include <system_error>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

// SDL has no growing memory stream; this one appends whatever the encoder writes to a vector.
size_t AppendToVector(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  auto* bytes = static_cast<std::vector<std::byte>*>(stream->hidden.unknown.data1);
  const auto* first = static_cast<const std::byte*>(data);
  bytes->insert(bytes->end(), first, first + size * count);
  return count;
}

// Only "where am I" is answered: the encoder writes front to back.
Sint64 TellOnly(SDL_RWops* stream, Sint64 offset, int whence) {
  auto* bytes = static_cast<std::vector<std::byte>*>(stream->hidden.unknown.data1);
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) {
    return static_cast<Sint64>(bytes->size());
  }
  return -1;
}

Sint64 UnknownSize(SDL_RWops*) {
  return -1;
}

size_t ReadNothing(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}

int CloseStream(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}

}  // namespace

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
  SDL_FreeSurface(surface);
  if (!written) {
    Log::Error("png: cannot write {}: {}", file.string(), IMG_GetError());
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Log::Error("png: cannot replace {}: {}", file.string(), ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::vector<std::byte> SdlPng::Encode(const Image& image) {
  std::vector<std::byte> bytes;
  if (image.Empty()) {
    Log::Error("png: nothing to encode");
    return bytes;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.Data()), image.Width(),
                                         image.Height(), 32, image.Pitch(), SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* stream = surface ? SDL_AllocRW() : nullptr;
  if (!stream) {
    Log::Error("png: cannot prepare the encoding: {}", SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return bytes;
  }
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &bytes;
  stream->write = AppendToVector;
  stream->seek = TellOnly;
  stream->size = UnknownSize;
  stream->read = ReadNothing;
  stream->close = CloseStream;
  bool encoded = IMG_SavePNG_RW(surface, stream, 1) == 0;
  SDL_FreeSurface(surface);
  if (!encoded) {
    Log::Error("png: cannot encode the picture: {}", IMG_GetError());
    bytes.clear();
  }
  return bytes;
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
