// Turns the studio's screen-sized transparent captures into the square portraits the hero cards
// and the shop show: the figure cut to its own outline, centred with a small margin and scaled
// down with an area filter. The same code makes the shipped pictures and checks them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/image.h"

class PortraitCropper {
 public:
  // The side of a shipped portrait in pixels (the card shows it at up to 180 canvas units).
  static constexpr int SIZE = 256;
  // Pixels at or below this alpha are background when finding the figure's outline.
  static constexpr int ALPHA_THRESHOLD = 8;
  // Room left around the figure, as a share of its larger side.
  static constexpr float MARGIN = 0.06f;

  // The square portrait of one capture; an empty image when the capture shows nothing.
  static engine::Image Crop(const engine::Image& capture, int size = SIZE);

  // Crops every PNG of `from` into the same file name in `to` (made if missing). Returns the
  // names written; problems are appended to `errors`.
  static std::vector<std::string> CropFolder(const std::filesystem::path& from,
                                             const std::filesystem::path& to,
                                             std::vector<std::string>& errors);
};
