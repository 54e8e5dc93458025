/*
 * Finds the box around a capture's visible pixels, widens it to a square with a margin and
 * averages the source under each output pixel. CropFolder feeds Crop one PNG at a time and writes
 * each result before reading the next. A file that fails adds an error and the rest go on, while a
 * source folder that cannot be opened ends the run at once.
 */
#include "tools/portraits/portrait_cropper.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/image/sdl_png.h"

namespace {

struct Box {
  int left, top, right, bottom;  // inclusive
};

// The box starts inside out, so the first visible pixel sets all four sides. If there is none,
// right stays -1, below left, and the result is false.
bool FindFigure(const engine::Image& image, Box& box) {
  box = {image.Width(), image.Height(), -1, -1};
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (image.Pixel(x, y).a <= PortraitCropper::ALPHA_THRESHOLD) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box.right >= box.left;
}

}  // namespace

engine::Image PortraitCropper::Crop(const engine::Image& capture, int size) {
  Box box;
  if (size <= 0 || !FindFigure(capture, box)) return {};
  const double width = box.right - box.left + 1;
  const double height = box.bottom - box.top + 1;
  // The margin is added on both sides: a figure 100 wide and 200 high gives a side of 200 * 1.12 =
  // 224.
  const double side = std::max(width, height) * (1.0 + 2.0 * MARGIN);
  // May be negative when the figure is near an edge: left 10 and width 100 with side 224 give 10 +
  // 50 - 112 = -52.
  const double originX = box.left + width / 2.0 - side / 2.0;
  const double originY = box.top + height / 2.0 - side / 2.0;
  // Source pixels per output pixel; 2.5 leads to 3 samples each way, and anything up to 1 to a
  // single sample.
  const double step = side / size;
  // Enough samples per output pixel that every source pixel under it counts.
  const int samples = std::max(1, static_cast<int>(std::ceil(step)));

  engine::Image portrait(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The capture was drawn over transparent black, so its colours come weighted by coverage:
      // averaging them as they are and dividing by the mean alpha gives clean edges.
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          // floor comes before the cast because a cast rounds towards zero: -0.3 would become
          // column 0 and smear the edge pixel outwards.
          int px = static_cast<int>(std::floor(originX + (x + (sx + 0.5) / samples) * step));
          int py = static_cast<int>(std::floor(originY + (y + (sy + 0.5) / samples) * step));
          // Samples outside the capture add nothing but still count in n, so they act as
          // transparent.
          if (px < 0 || py < 0 || px >= capture.Width() || py >= capture.Height()) continue;
          engine::Color32 c = capture.Pixel(px, py);
          r += c.r;
          g += c.g;
          b += c.b;
          a += c.a;
        }
      }
      const double n = static_cast<double>(samples) * samples;
      // Called only when a is above 0. If two of four samples have red 128 and alpha 128, red is
      // 256 * 255 / 256 = 255 and alpha 256 / 4 = 64.
      auto channel = [&](double sum) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(sum * 255.0 / a), 0L, 255L));
      };
      if (a <= 0) {
        portrait.SetPixel(x, y, {0, 0, 0, 0});
      } else {
        portrait.SetPixel(
            x, y,
            {channel(r), channel(g), channel(b), static_cast<std::uint8_t>(std::lround(a / n))});
      }
    }
  }
  return portrait;
}

std::vector<std::string> PortraitCropper::CropFolder(const std::filesystem::path& from,
                                                     const std::filesystem::path& to,
                                                     std::vector<std::string>& errors) {
  std::vector<std::string> written;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  // When the folder cannot be opened the loop runs zero times, so ec is what tells this from an
  // empty folder.
  if (ec) {
    errors.push_back("cannot read the folder " + from.string() + ": " + ec.message());
    return written;
  }
  // Directory order is unspecified; sorting keeps the names and errors in the same order on each
  // run.
  std::sort(files.begin(), files.end());
  std::filesystem::create_directories(to, ec);
  for (const std::filesystem::path& file : files) {
    std::optional<engine::Image> capture = engine::SdlPng::Read(file);
    if (!capture) {
      errors.push_back("cannot read " + file.string());
      continue;
    }
    engine::Image portrait = Crop(*capture);
    if (portrait.Empty()) {
      errors.push_back(file.string() + " shows no figure");
      continue;
    }
    if (!engine::SdlPng::Write(to / file.filename(), portrait)) {
      errors.push_back("cannot write " + (to / file.filename()).string());
      continue;
    }
    written.push_back(file.filename().string());
  }
  return written;
}
