// The portrait capture: placed in a scene with unit models and a camera, it steps every unit
// through every level its rigs can show and writes one transparent PNG of each, seen by the main
// camera at the screen's size. Nothing else in the game calls it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"

namespace engine {
class Camera;
}  // namespace engine

class Monster;

class Photographer : public engine::Component {
 public:
  static constexpr const char* FILE_FORMAT = "{0}/{1}_{2}.png";

  // Appended to the data folder's path, so it begins with a separator.
  std::string folder = "/Game/Screenshots";
  // Seconds before the first capture.
  float delay = 0;
  std::vector<engine::Ref<Monster>> monsters;

  // Renders cam once into a width x height picture on transparent black and writes it as PNG.
  // The camera's target and clear mode and the active render target are as before afterwards.
  // False, logged, when nothing can render (headless) or the file cannot be written.
  static bool TakeTransparentScreenshot(engine::Camera& cam, int width, int height,
                                        const std::filesystem::path& savePath);

  // The output folder: the data folder followed by `folder`.
  std::filesystem::path OutputDir() const;

  // The capture task has run to its end, and whether it stopped on an error.
  bool Finished() const { return finished_; }
  bool Failed() const { return failed_; }
  int FilesWritten() const { return filesWritten_; }

  void Start() override;

 private:
  engine::Task Capture();
  // Shows this unit alone among `monsters`.
  void ShowOnly(const Monster* unit);
  bool Shoot(const Monster& unit, int level, const std::filesystem::path& dir);

  bool finished_ = false;
  bool failed_ = false;
  int filesWritten_ = 0;
};
