/*
 * Converts between Image and PNG data through SDL2_image. Write and Encode wrap the pixels in a
 * surface and encode it into memory through a custom SDL stream; Write passes the bytes on to the
 * file only once encoding has succeeded. Read goes the other way, converting whatever was loaded
 * to RGBA bytes.
 */
#include "engine/image/sdl_png.h"

#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/image/image_library.h"
#include "engine/platform/file_writer.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// SDL has no growing memory stream; this one appends whatever the encoder writes to a vector.
size_t AppendToVector(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  auto* bytes = static_cast<std::vector<std::byte>*>(stream->hidden.unknown.data1);
  const auto* first = static_cast<const std::byte*>(data);
  // The encoder asks for count items of size bytes each, and SDL expects the number of items back,
  // not bytes.
  bytes->insert(bytes->end(), first, first + size * count);
  return count;
}

// Only "where am I" is answered: the encoder writes front to back.
Sint64 TellOnly(SDL_RWops* stream, Sint64 offset, int whence) {
  auto* bytes = static_cast<std::vector<std::byte>*>(stream->hidden.unknown.data1);
  // Data is only appended, so the current position and the end are both the vector's size; other
  // seeks report failure.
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
  // Frees only the stream object; the vector belongs to EncodeSurface.
  SDL_FreeRW(stream);
  return 0;
}

// SDL_PIXELFORMAT_RGBA32 names the byte order R, G, B, A whatever the machine's endianness.
SDL_Surface* WrapImage(const Image& image) {
  // The surface borrows the image's pixels without copying, so the image must outlive it;
  // SDL_FreeSurface leaves them alone. The cast is needed because SDL takes a non-const pointer.
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.Data()), image.Width(),
                                            image.Height(), 32, image.Pitch(),
                                            SDL_PIXELFORMAT_RGBA32);
}

// The PNG bytes of the surface; empty (logged) when it cannot be encoded.
std::vector<std::byte> EncodeSurface(SDL_Surface* surface) {
  std::vector<std::byte> bytes;
  const ImageLibrary* images = ImageLibrary::Get();
  if (!images) {
    Log::Error("png: cannot encode the picture: {}", ImageLibrary::Problem());
    return bytes;
  }
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) {
    Log::Error("png: cannot prepare the encoding: {}", SDL_GetError());
    return bytes;
  }
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &bytes;
  stream->write = AppendToVector;
  stream->seek = TellOnly;
  stream->size = UnknownSize;
  stream->read = ReadNothing;
  stream->close = CloseStream;
  // The final 1 hands the stream over: SDL_image closes it through CloseStream, so freeing it here
  // as well would be a double free.
  if (images->savePngRw(surface, stream, 1) != 0) {
    Log::Error("png: cannot encode the picture: {}", SDL_GetError());
    // Drops partial output, since callers read an empty result as failure.
    bytes.clear();
  }
  return bytes;
}

}  // namespace

bool SdlPng::Write(const std::filesystem::path& file, const Image& image) {
  if (image.Empty()) {
    Log::Error("png: nothing to write to {}", file.string());
    return false;
  }
  SDL_Surface* surface = WrapImage(image);
  if (!surface) {
    Log::Error("png: cannot wrap the picture for {}: {}", file.string(), SDL_GetError());
    return false;
  }
  std::vector<std::byte> png = EncodeSurface(surface);
  SDL_FreeSurface(surface);
  // EncodeSurface has already logged the reason.
  if (png.empty()) return false;
  // An empty string means the file was written.
  std::string error = FileWriter::Write(file, png);
  if (!error.empty()) {
    Log::Error("png: {}", error);
    return false;
  }
  return true;
}

std::vector<std::byte> SdlPng::Encode(const Image& image) {
  if (image.Empty()) {
    Log::Error("png: nothing to encode");
    return {};
  }
  SDL_Surface* surface = WrapImage(image);
  if (!surface) {
    Log::Error("png: cannot wrap the picture: {}", SDL_GetError());
    return {};
  }
  std::vector<std::byte> bytes = EncodeSurface(surface);
  SDL_FreeSurface(surface);
  return bytes;
}

std::optional<Image> SdlPng::Read(const std::filesystem::path& file) {
  const ImageLibrary* images = ImageLibrary::Get();
  if (!images) {
    Log::Error("png: cannot read {}: {}", file.string(), ImageLibrary::Problem());
    return std::nullopt;
  }
  SDL_Surface* loaded = images->load(file.string().c_str());
  if (!loaded) {
    Log::Warning("png: cannot read {}: {}", file.string(), SDL_GetError());
    return std::nullopt;
  }
  // The decoded surface may be paletted or have no alpha; the copy below needs exactly four bytes
  // per pixel in R, G, B, A order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Warning("png: cannot convert {}: {}", file.string(), SDL_GetError());
    return std::nullopt;
  }
  Image image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Copied row by row because SDL may pad its rows, while Image packs them at width * 4 bytes.
    std::memcpy(image.Data() + y * image.Pitch(),
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(image.Pitch()));
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace engine
